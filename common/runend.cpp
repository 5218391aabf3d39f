#include "common/runend.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "common/layout.hpp"
#include "common/units.hpp"

extern char** environ;

namespace rio {

namespace {

std::function<void(int)>& end_hook() {
    static std::function<void(int)> hook;
    return hook;
}

volatile sig_atomic_t g_child = 0;        // running shell command, 0 if none
volatile sig_atomic_t g_pausing = 0;      // a pause waits for SIGTERM
volatile sig_atomic_t g_resume = 0;
bool g_error_at_stop = false;             // the silent stop ends with status 1

void say(const char* text) noexcept {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t k = ::write(2, text, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += k;
        n -= static_cast<std::size_t>(k);
    }
}

void say_number(long n) noexcept {
    char digits[24];
    char* p = digits + sizeof digits;
    *--p = '\0';
    const bool negative = n < 0;
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) *--p = '-';
    say(p);
}

// The failure report line, written piece by piece so that the signal
// handlers can use it too.
void say_report(const char* operation, int unit, const char* file, const Place& place, const char* cause) noexcept {
    say(operation);
    say(" failed: ");
    if (unit == kInternal) {
        say("internal record: ");
    } else if (unit == kNoUnit) {
        say("file \"");
        say(file);
        say("\": ");
    } else if (unit != kNothing) {
        say("unit ");
        say_number(unit);
        if (file[0] != '\0') {
            say(", file \"");
            say(file);
            say("\"");
        }
        if (place.record > 0) {
            say(", record ");
            say_number(place.record);
        }
        if (place.first_col > 0 && place.last_col >= place.first_col) {
            say(place.last_col > place.first_col ? ", columns " : ", column ");
            say_number(static_cast<long>(place.first_col));
            if (place.last_col > place.first_col) {
                say("-");
                say_number(static_cast<long>(place.last_col));
            }
        }
        say(": ");
    }
    say(cause);
    say("\n");
}

void say_exit_failure(const char* operation, int unit, const char* file, int err) noexcept {
    const char* cause = strerrordesc_np(err);
    say_report(operation, unit, file, Place{0, 0, 0}, cause != nullptr ? cause : "unknown error");
}

// How long the processes of an interrupted shell command get to end before
// they are killed outright.
constexpr long kCommandGraceMs = 3000;

// Waits until no process of the command's process group is left. The shell
// is our child, and every process it started becomes ours when its parent
// ends (we are their subreaper), so none of them outlives the program.
void reap_command(pid_t group) noexcept {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool killed = false;
    while (true) {
        int status = 0;
        pid_t r = waitpid(-group, &status, killed ? 0 : WNOHANG);
        if (r > 0) continue;
        if (r < 0) {
            if (errno == EINTR) continue;
            return;  // none left
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsed_ms = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed_ms >= kCommandGraceMs) {
            kill(-group, SIGKILL);
            killed = true;
            continue;
        }
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

void end_by_signal(int sig) {
    // A shell command started for us ends with us, all of it: the engine
    // or copy its shell started must not go on writing into the directory.
    const pid_t group = static_cast<pid_t>(g_child);
    if (group > 0) kill(-group, sig);
    say(sig == SIGINT ? "Interrupt\n" : "Killed\n");
    if (group > 0) reap_command(group);
    const bool ok = units::close_all_for_exit(say_exit_failure);
    _exit(ok ? 1 : 2);
}

extern "C" void on_signal(int sig) {
    if (sig == SIGTERM && g_pausing) {
        g_resume = 1;
        return;
    }
    if (units::defer_signal(sig)) return;
    end_by_signal(sig);
}

void install_handlers() {
    units::set_signal_action(end_by_signal);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// A standard descriptor the program was started without (`prog >&-`) is
// taken by a placeholder that can be neither read nor written. Otherwise the
// first file the program opens would become its standard output or error,
// and a table or a failure report would be written into it; with the
// placeholder, reading or writing the stream fails as it would on the
// closed descriptor. Shell commands inherit the placeholder as well.
bool occupy_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lower descriptors are open, so this one is the lowest free.
        if (::open("/dev/null", O_PATH) != fd) return false;
    }
    return true;
}

// Standard output that goes to the regular file standard input comes from
// (`prog < f >> f`) would be read back as input, and its records would be
// mixed into the file.
bool output_is_input() {
    struct stat in {}, out {};
    return fstat(0, &in) == 0 && fstat(1, &out) == 0 && S_ISREG(in.st_mode) && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

[[noreturn]] void end_run(int status) {
    units::block_signals();
    // Records that cannot be written at the end are lost: a failure.
    if (!units::close_all_for_exit(say_exit_failure)) status = 2;
    units::unblock_signals();
    if (end_hook()) {
        end_hook()(status);
    }
    std::_Exit(status);
}

}  // namespace

void program(const std::function<void()>& body) {
    // Without the placeholders no failure could be reported safely.
    if (!occupy_closed_standard_descriptors()) std::_Exit(2);
    if (output_is_input()) fail("open", 6, "standard output", "same file as standard input");
    install_handlers();
    try {
        body();
    } catch (const LayoutError& e) {
        // A layout the layer cannot use ends the run like any other
        // failure of the layer: buffered records are written, not lost.
        fail("parse", kNothing, "", e.what());
    }
    stop();
}

void stop() { end_run(g_error_at_stop ? 1 : 0); }

void mark_error_stop() { g_error_at_stop = true; }

void error_stop() { end_run(1); }

void fail(std::string_view operation, int unit, std::string_view file, std::string_view cause) {
    fail(operation, unit, file, Place{0, 0, 0}, cause);
}

void fail(std::string_view operation, int unit, std::string_view file, const Place& place, std::string_view cause) {
    say_report(std::string(operation).c_str(), unit, std::string(file).c_str(), place, std::string(cause).c_str());
    end_run(2);
}

void pause(std::string_view text) {
    // The termination signal resumes a pause only through our handler.
    install_handlers();
    std::string line = "PAUSE ";
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    line += " statement executed\n";
    say(line.c_str());
    if (isatty(0)) {
        say("To resume execution, type go.  Other input will terminate the job.\n");
        if (units::stdin_char() != 'g' || units::stdin_char() != 'o' || units::stdin_char() != '\n') {
            say("STOP\n");
            stop();
        }
    } else {
        std::string msg = "To resume execution, execute a   kill -" + std::to_string(SIGTERM) + " " +
                          std::to_string(getpid()) + "   command\n";
        // The termination signal now resumes the run instead of ending it.
        sigset_t term, old;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, &old);
        g_resume = 0;
        g_pausing = 1;
        say(msg.c_str());
        sigset_t wait_mask = old;
        sigdelset(&wait_mask, SIGTERM);
        while (!g_resume) sigsuspend(&wait_mask);
        g_pausing = 0;
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    say("Execution resumes after PAUSE.\n");
}

int shell(std::string_view command) {
    std::string cmd(command);
    char arg0[] = "sh";
    char arg1[] = "-c";
    char* argv[] = {arg0, arg1, cmd.data(), nullptr};
    // The child starts with default dispositions so that it can be
    // interrupted like any command run from a shell.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // A process group of its own, so that a signal reaches every process
    // the command starts (the shell forks even a single command).
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    // The program's own input (the box file of the drivers) is not the
    // command's to read.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);

    // Processes the command leaves behind become ours, so that an
    // interrupted command can be waited for to its last process.
    static const bool subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)subreaper;

    units::block_signals();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/bin/sh", &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        units::unblock_signals();
        return 127;  // as a shell reports a command it cannot run
    }
    g_child = pid;
    units::unblock_signals();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    // Processes of the command that have ended since their shell did.
    int other = 0;
    while (waitpid(-pid, &other, WNOHANG) > 0) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void set_end_hook(std::function<void(int)> hook) { end_hook() = std::move(hook); }

}  // namespace rio
