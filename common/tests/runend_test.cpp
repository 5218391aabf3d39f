// How runs end: the three kinds of stop, signals during a shell command and
// the pause, each shown by running a small program on the layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "common/testing/progtest.hpp"

namespace {

// The path comes from the RIO_PROBE macro. Running and pause_on_terminal change into the work
// directory before they execute it, so a relative path containing a slash would be looked up from
// there and not from where the tests were started.
const std::string kProbe = RIO_PROBE;

TEST(RunEnd, StopsAndTheirExitStatus) {
    struct Case {
        const char* scenario;
        int status;
        const char* out;
        const char* err;
    };
    // The three ways to end differ in status: rio::stop() gives 0, rio::error_stop() gives 1, and
    // a failure inside the layer gives 2 with its report on standard error. The "fail" case
    // triggers the last one by opening a file that does not exist with Status::old.
    const Case cases[] = {
        {"stop", 0, "out\n", ""},
        {"error", 1, "ERROR: TEMPERATURE IS OUT OF BOUNDS\n", ""},
        {"fail", 2, "out\n", "open failed: unit 11, file \"missing\": file does not exist\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        // The earlier content has to be longer than the "kept" record. If the unit were closed
        // without cutting the file, the tail of the old text would remain and the comparison below
        // would fail.
        dir.write("data", "an older and longer content\nline 2\n");
        progtest::Options opts;
        opts.stdin_text = std::string(c.scenario) + "\n";
        auto r = progtest::run(kProbe, dir, opts);
        EXPECT_EQ(r.status, c.status) << c.scenario;
        EXPECT_EQ(r.out, c.out) << c.scenario;
        EXPECT_EQ(r.err, c.err) << c.scenario;
        // Status 1 belongs to the "error" scenario alone, which never opens unit 10 and so leaves
        // the old content in place.
        if (c.status != 1) {
            EXPECT_EQ(dir.read("data"), "kept\n") << c.scenario;  // cut at the stop
        }
    }
}

// The scenario ends with the same rio::stop() that gives status 0 in the test above, so the 1 here
// can only come from the limit reported earlier in the run. The "after" record shows that the
// report itself does not end the program.
TEST(RunEnd, AReportedLimitMakesTheSilentStopEndWithStatusOne) {
    progtest::WorkDir dir;
    progtest::Options opts;
    opts.stdin_text = "limit\n";
    auto r = progtest::run(kProbe, dir, opts);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "out\nafter\n");
    EXPECT_EQ(r.err, "probe: limit of 3 rows reached, input left unprocessed\n");
}

TEST(RunEnd, AShellCommandGivesTheShellsStatus) {
    progtest::WorkDir dir;
    progtest::Options opts;
    opts.stdin_text = "status\n";
    auto r = progtest::run(kProbe, dir, opts);
    EXPECT_EQ(r.status, 0) << r.err;
    // A shell ended by the termination signal: 128 + 15.
    EXPECT_EQ(r.out, " 0 3 143\n");
}

TEST(RunEnd, RecordsThatCannotBeWrittenAtTheEndAreAFailure) {
    struct Case {
        const char* scenario;
        const char* stdout_path;  // "": collected
        const char* err;
    };
    // Linux fails every write to /dev/full with "No space left on device", which makes the failure
    // repeatable without filling a disk.
    const std::string full = "write failed: unit 6, file \"standard output\": No space left on device\n";
    // The order matters: the failed open is reported first, and the loss on unit 6 appears only
    // when the units are closed at the end of the run.
    const std::string open_failed =
        "open failed: unit 11, file \"missing\": file does not exist\n" + full;
    // The table holds bare pointers into the two strings above, so these must be named objects
    // that outlive the loop. The write failure outranks the normal ending: "stop" would give 0 and
    // "error" 1, yet all cases here expect 2.
    const Case cases[] = {
        {"stop", "/dev/full", full.c_str()},
        {"error", "/dev/full", full.c_str()},
        {"fail", "/dev/full", open_failed.c_str()},
        // a file unit whose last records never reach the disk
        {"full", "", "write failed: unit 12, file \"/dev/full\": No space left on device\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        progtest::Options opts;
        opts.stdin_text = std::string(c.scenario) + "\n";
        opts.stdout_path = c.stdout_path;
        auto r = progtest::run(kProbe, dir, opts);
        EXPECT_EQ(r.status, 2) << c.scenario;
        EXPECT_EQ(r.err, c.err) << c.scenario;
        // The "error" scenario creates no data file, and the status cannot single it out here
        // because each case expects 2.
        if (std::string(c.scenario) != "error") {
            EXPECT_EQ(dir.read("data"), "kept\n") << c.scenario;  // the other units still close
        }
    }
}

TEST(RunEnd, ALayoutThatCannotBeParsedIsAFailureReport) {
    struct Case {
        const char* layout;
        const char* err;
    };
    // Columns count from 1. "(I5" has three characters, so the missing parenthesis is reported at
    // column 4, just past the end. The nested layout asks for 100 * 100 * 100 = 1,000,000
    // descriptors against a limit of 100,000, and is reported at its last parenthesis, column 19.
    const Case cases[] = {
        {"(I5", "parse failed: layout \"(I5\": missing ')' at column 4\n"},
        // a million steps: the expansion is refused
        {"(100(100(100(I5))))",
         "parse failed: layout \"(100(100(100(I5))))\": expands to more than 100000 descriptors at column 19\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        progtest::Options opts;
        // The scenario reads two records: its own name, then the layout text to be parsed.
        opts.stdin_text = std::string("layout\n") + c.layout + "\n";
        auto r = progtest::run(kProbe, dir, opts);
        EXPECT_EQ(r.status, 2) << c.layout;
        EXPECT_EQ(r.err, c.err) << c.layout;
        // Records written before are not lost.
        EXPECT_EQ(r.out, "out\n") << c.layout;
        EXPECT_EQ(dir.read("data"), "kept\n") << c.layout;
    }
}

TEST(RunEnd, ShellCommandsReadNothingOfTheProgramsInput) {
    // More input than the layer reads ahead, so that a command reading
    // standard input would take the rest.
    progtest::WorkDir dir;
    progtest::Options opts;
    opts.stdin_text = "stdin\n";
    // Each record is 13 bytes, so this makes 260,000 bytes of input.
    for (int k = 0; k < 20000; ++k) opts.stdin_text += "a box record\n";
    auto r = progtest::run(kProbe, dir, opts);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, " 20000\n");
    // The file must exist for its emptiness to mean anything: the shell creates it when it starts
    // the command, so this proves that cat did run.
    EXPECT_TRUE(dir.exists("swallowed"));
    EXPECT_EQ(dir.read("swallowed").size(), 0u);
}

// With no input supplied, the very first read, the one for the scenario name, meets the end of
// file.
TEST(RunEnd, MissingInputIsAFailureReport) {
    progtest::WorkDir dir;
    auto r = progtest::run(kProbe, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\": end of file\n");
}

// A probe started in the background, its standard error on a pipe.
struct Running {
    // Also marks ownership: -1 means there is no child left to kill or reap. wait_status sets it
    // back to -1 once the child is reaped, so take a copy if the number is needed afterwards.
    pid_t pid = -1;
    int err_fd = -1;

    Running(const progtest::WorkDir& dir, const std::string& input, const char* stdout_path = "/dev/null") {
        std::string in = (dir.path() / ".stdin").string();
        {
            // Input goes through a file written in full before the fork, so the child reads all of
            // it and then meets end of file, with no writer needed in the parent.
            int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ssize_t n = ::write(fd, input.data(), input.size());
            (void)n;
            ::close(fd);
        }
        int p[2];
        if (pipe(p) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            // The probe gets a process group of its own, so that a signal sent to the group
            // reaches it and its commands but not the test program. Parent and child both make
            // this call because either may run first after the fork.
            setpgid(0, 0);
            // An ignored signal stays ignored across exec. Without these resets, a test run
            // started with SIGINT or SIGTERM ignored would hand that on to the probe.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            int fd = ::open(in.c_str(), O_RDONLY);
            dup2(fd, 0);
            int out = ::open(stdout_path, O_WRONLY);
            dup2(out, 1);
            dup2(p[1], 2);
            ::close(p[0]);
            // Reached only after the directory change. The exit codes 126 and 127 tell a failed
            // chdir from a failed exec, and neither is a status the tests expect.
            execl(kProbe.c_str(), kProbe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(p[1]);
        err_fd = p[0];
        setpgid(pid, pid);
    }
    ~Running() {
        if (pid > 0) {
            // The negative number addresses the whole group, which cleans up when an assertion
            // leaves the test early. The probe must be declared after its WorkDir, so that it is
            // destroyed first, while the directory still exists.
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (err_fd >= 0) ::close(err_fd);
    }
    // Reads standard error until it contains `what` (or times out).
    std::string read_err_until(const std::string& what, std::string sofar = {}) {
        // Bytes taken from the pipe cannot be read again, so a caller waiting for a second text
        // passes the earlier result as `sofar`. The result may hold more than `what`, or less if
        // the pipe ends or ten seconds pass.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sofar.find(what) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd pf{err_fd, POLLIN, 0};
            // The short timeout lets the loop look at its deadline again even when nothing
            // arrives.
            if (poll(&pf, 1, 100) > 0) {
                char buf[512];
                ssize_t n = ::read(err_fd, buf, sizeof buf);
                if (n <= 0) break;
                sofar.append(buf, static_cast<std::size_t>(n));
            }
        }
        return sofar;
    }
    int wait_status() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            // On a timeout the pid is kept, so the destructor still kills and reaps the child.
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid = -1;
        // Death by a signal is mapped as a shell does it, for example SIGTERM to 128 + 15 = 143. A
        // probe killed outright is thus distinct from one that handled the signal and ended with
        // status 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

bool wait_for_file(const progtest::WorkDir& dir, const char* name) {
    // Up to 2000 waits of 5 ms, about ten seconds in all.
    for (int i = 0; i < 2000 && !dir.exists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return dir.exists(name);
}

// Whether process `pid` is gone (or dead and only waiting to be reaped).
bool process_gone(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the process exists. An error other than
    // ESRCH, such as a missing permission, means that it is still there.
    if (kill(pid, 0) != 0) return errno == ESRCH;
    std::string stat = progtest::slurp("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the command name, which stands in parentheses and may itself
    // contain some, hence the search from the end. In "123 (sleep) Z 1" the last ')' is at index
    // 10 and the state at index 12; Z marks a zombie.
    std::size_t p = stat.rfind(')');
    return p != std::string::npos && p + 2 < stat.size() && stat[p + 2] == 'Z';
}

TEST(RunEnd, ASignalDuringAShellCommandEndsTheProgramAndTheCommand) {
    struct Case {
        const char* scenario;
        int sig;
        bool to_group;  // Ctrl-C reaches the whole process group
        const char* stdout_path;
        const char* said;
        int status;
    };
    const Case cases[] = {
        {"shell", SIGINT, true, "/dev/null", "Interrupt\n", 1},
        {"shell", SIGTERM, false, "/dev/null", "Killed\n", 1},
        // records on standard output that cannot be written are reported
        {"shell", SIGTERM, false, "/dev/full",
         "Killed\nwrite failed: unit 6, file \"standard output\": No space left on device\n", 2},
        // a command that ignores the signal is killed after a grace
        {"stubborn", SIGTERM, false, "/dev/null", "Killed\n", 1},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        Running probe(dir, std::string(c.scenario) + "\n", c.stdout_path);
        ASSERT_TRUE(wait_for_file(dir, "started"));
        // The command's own process, started by the command's shell.
        ASSERT_TRUE(wait_for_file(dir, "command.pid"));
        pid_t command = 0;
        // The shell creates the file before echo fills it, so it may exist and still be empty.
        // That reads as 0, and the loop tries again.
        for (int i = 0; i < 2000 && command == 0; ++i) {
            command = static_cast<pid_t>(std::atol(dir.read("command.pid").c_str()));
            if (command == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A zero must not get past this point: kill would take it as the test's own process group.
        ASSERT_GT(command, 0);
        // A negative number signals the whole group, as a terminal does on Ctrl-C; a positive one
        // reaches the probe alone, which must then end the command itself.
        kill(c.to_group ? -probe.pid : probe.pid, c.sig);
        // The command sleeps for 30 seconds, longer than the ten allowed here, so a probe that
        // merely waited for it would give -1.
        int status = probe.wait_status();
        EXPECT_EQ(status, c.status) << c.said;
        EXPECT_EQ(probe.read_err_until(c.said), c.said);
        // The record written before the command was saved, and the one after it was never reached.
        EXPECT_EQ(dir.read("data"), "before\n");
        EXPECT_FALSE(dir.exists("finished"));
        // Nothing of the command outlives the program.
        EXPECT_TRUE(process_gone(command)) << c.said;
        if (!process_gone(command)) kill(command, SIGKILL);
    }
}

TEST(RunEnd, PauseOffATerminalWaitsForTheTerminationSignal) {
    progtest::WorkDir dir;
    Running probe(dir, "pause\n");
    std::string pid = std::to_string(probe.pid);
    // Waiting for the whole prompt makes sure the pause has begun before the signal is sent.
    std::string err = probe.read_err_until("command\n");
    EXPECT_EQ(err,
              "PAUSE  Singular matrix statement executed\n"
              "To resume execution, execute a   kill -15 " + pid + "   command\n");
    kill(probe.pid, SIGTERM);
    // Here SIGTERM resumes the run, which then reaches its normal end with status 0.
    EXPECT_EQ(probe.wait_status(), 0);
    err = probe.read_err_until("PAUSE.\n", err);
    EXPECT_NE(err.find("command\nExecution resumes after PAUSE.\n"), std::string::npos) << err;
}

// Runs the probe on a pseudo-terminal, typing `typed` after the pause
// prompt; returns everything the terminal showed and the exit status.
std::pair<std::string, int> pause_on_terminal(const char* scenario, const char* typed) {
    progtest::WorkDir dir;
    int master = -1;
    // The child's three standard streams are all the terminal, so `shown` mixes both outputs with
    // the echo of what is typed, and lines may end in "\r\n". Callers therefore search for
    // fragments instead of comparing the whole text.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(kProbe.c_str(), kProbe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    auto read_until = [&](const std::string& what) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (shown.find(what) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd pf{master, POLLIN, 0};
            if (poll(&pf, 1, 100) > 0) {
                char buf[512];
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0) break;
                shown.append(buf, static_cast<std::size_t>(n));
            }
        }
    };
    std::string first = std::string(scenario) + "\n";
    ssize_t w = ::write(master, first.data(), first.size());
    // The answer is typed only once the prompt is complete.
    read_until("terminate the job.");
    w = ::write(master, typed, std::strlen(typed));
    (void)w;
    // Not the encoding of a normal exit, so a probe that never ends within the deadline is
    // returned as -1.
    int status = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) != pid) {
        // Output is drained while waiting, since a full terminal buffer could block the probe and
        // keep it from ending.
        pollfd pf{master, POLLIN, 0};
        if (poll(&pf, 1, 20) > 0) {
            char buf[512];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
        }
    }
    // The program has ended: what it wrote is all in the terminal's buffer.
    while (true) {
        pollfd pf{master, POLLIN, 0};
        if (poll(&pf, 1, 0) <= 0) break;
        char buf[512];
        ssize_t n = ::read(master, buf, sizeof buf);
        // Once the other side is closed, Linux reports an error on the master instead of an end of
        // file; both end the loop.
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);
    return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(RunEnd, PauseOnATerminal) {
    auto [go, go_status] = pause_on_terminal("emptypause", "go\n");
    EXPECT_EQ(go_status, 0);
    EXPECT_NE(go.find("PAUSE  statement executed"), std::string::npos) << go;
    EXPECT_NE(go.find("To resume execution, type go.  Other input will terminate the job."), std::string::npos);
    EXPECT_NE(go.find("Execution resumes after PAUSE."), std::string::npos) << go;
    EXPECT_NE(go.find("after"), std::string::npos) << go;

    // Input that starts like "go" but differs must end the run: STOP is shown, the status is 0,
    // and the record after the pause is never written.
    auto [no, no_status] = pause_on_terminal("pause", "gx\n");
    EXPECT_EQ(no_status, 0);
    EXPECT_NE(no.find("STOP"), std::string::npos) << no;
    EXPECT_EQ(no.find("Execution resumes"), std::string::npos) << no;
    EXPECT_EQ(no.find("after"), std::string::npos) << no;
}

}  // namespace
