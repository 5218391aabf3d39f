/*
 * Runs the driver as a child process in its own temporary directory and collects its output, exit
 * status and leftover files. One poll loop reads both pipes and sends SIGTERM whenever a complete
 * resume request has arrived on standard error. The loop normally ends when both pipes reach end
 * of file, or at the deadline with a SIGKILL. Only then is the child reaped, its files read and
 * the directory removed.
 */
#include "subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace numlib::test {

namespace {

// Serves both to build the expected text and to recognise a request in the output, so it must
// match the driver's wording blank for blank.
constexpr const char* kResumeRequest = "To resume execution, execute a   kill -15 ";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string pause_text(const std::string& message, int pid) {
    std::string t = "PAUSE ";
    if (!message.empty()) t += " " + message;
    t += " statement executed\n";
    t += kResumeRequest + std::to_string(pid) + "   command\n";
    return t;
}

DriverRun run_driver(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
    std::string templ = (fs::temp_directory_path() / "numlibtest.XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = templ;

    int outp[2], errp[2];
    if (pipe(outp) != 0 || pipe(errp) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv_s;
    argv_s.push_back(NUMLIB_DRIVER);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv_s, which must not grow or change from here
    // until execv.
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // An ignored signal would stay ignored across execv, so the default is restored first.
        signal(SIGTERM, SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in < 0) _exit(126);
        dup2(in, 0);
        dup2(outp[1], 1);
        dup2(errp[1], 2);
        close(outp[0]);
        close(errp[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held these write ends open, the pipes could not reach end of file and the
    // loop would run until the deadline.
    close(outp[1]);
    close(errp[1]);

    DriverRun run;
    run.pid = static_cast<int>(pid);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t scanned = 0;  // stderr before this offset has been answered
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[2] = {{outp[0], POLLIN, 0}, {errp[0], POLLIN, 0}};
        const int rc = poll(fds, 2, static_cast<int>(left.count()));
        if (rc < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buf[4096];
        // A closed pipe with nothing left to read may report only POLLHUP; read then returns 0 and
        // marks the stream as finished.
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) {
            const ssize_t k = read(outp[0], buf, sizeof buf);
            if (k <= 0) out_open = false;
            else run.out.append(buf, static_cast<std::size_t>(k));
        }
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t k = read(errp[0], buf, sizeof buf);
            if (k <= 0) err_open = false;
            else run.err.append(buf, static_cast<std::size_t>(k));
            // Each complete request line is answered once.
            while (true) {
                // The search covers the accumulated text, so a request split between two reads is
                // found once its line end arrives.
                const std::size_t at = run.err.find(kResumeRequest, scanned);
                if (at == std::string::npos) break;
                const std::size_t eol = run.err.find('\n', at);
                if (eol == std::string::npos) break;
                kill(pid, SIGTERM);
                ++run.pauses_answered;
                scanned = eol + 1;
            }
        }
    }
    close(outp[0]);
    close(errp[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run killed at the deadline gives 128 + 9 = 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) run.files[e.path().filename().string()] = slurp(e.path());
    // With an error code, a failed removal does not throw and lose the result.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

}  // namespace numlib::test
