/*
 * Runs a program under test in a forked child and collects what it did. The input text is written
 * to a file first, the child sets up its directory, descriptors, privileges and PATH and then
 * executes the program, and the parent polls until the child ends or the time limit passes. Output
 * and error text go through files rather than pipes, so a program that prints a lot cannot block
 * while the parent waits. Working directories and stream files come from the same
 * temporary-directory helper and are removed by their users.
 */
#include "common/testing/progtest.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace progtest {

namespace {

// mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
// buffer; the changed string is then returned as the path.
fs::path make_temp_dir(const char* prefix) {
    std::string templ = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return templ;
}

}  // namespace

// A file that cannot be opened yields no characters, so the result is empty, the same as for an
// empty file.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final line end opens no further record: "a\n" gives one line, "a\n\n" gives "a" and an empty
// one, and empty text gives none.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

WorkDir::WorkDir() : path_(make_temp_dir("catest.")) {}

WorkDir::~WorkDir() {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WorkDir::write(std::string_view name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string WorkDir::read(std::string_view name) const { return slurp(path_ / name); }

bool WorkDir::exists(std::string_view name) const { return fs::exists(path_ / name); }

std::vector<std::string> WorkDir::files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The old directory is saved by the initializer before the body changes it. The working directory
// belongs to the whole process, so it changes for other threads too.
InDirectory::InDirectory(const WorkDir& dir) : old_(fs::current_path()) { fs::current_path(dir.path()); }

InDirectory::~InDirectory() { fs::current_path(old_); }

bool become_unprivileged() {
    if (geteuid() != 0) return true;
    // A program executed as root is granted anew every capability of the
    // bounding set: empty that first (which takes CAP_SETPCAP), then this
    // process's own sets.
    for (int cap = 0; prctl(PR_CAPBSET_READ, cap) >= 0; ++cap)
        if (prctl(PR_CAPBSET_DROP, cap) != 0) return false;
    // Version 3 of the interface splits the 64 capability bits over two 32-bit blocks, hence the
    // array. Process id 0 means the caller, and the zeroed blocks clear its effective, permitted
    // and inheritable sets.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &header, none) == 0;
}

std::string unprivileged_unavailable(const fs::path& program) {
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        // The child leaves by _exit so that it neither runs the test program's exit handlers nor
        // flushes its copied output buffers. Its status 0, 1 or 2 selects the answer in the switch
        // below.
        if (!become_unprivileged()) _exit(1);
        _exit(program.empty() || access(program.c_str(), X_OK) == 0 ? 0 : 2);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the probe process failed";
    switch (WEXITSTATUS(status)) {
        case 0: return "";
        case 1: return "root's capabilities cannot be given up here (CAP_SETPCAP is missing)";
        default:
            return "without root's capabilities " + program.string() +
                   " cannot be executed (it lies in a folder of another user?)";
    }
}

Result run(const std::string& exe, const WorkDir& dir, const Options& options) {
    // Streams live outside the working directory so that they never show up
    // among the files the program left.
    fs::path io = make_temp_dir("catest-io.");
    fs::path in = io / "stdin", out = io / "stdout", err = io / "stderr";
    {
        std::ofstream f(in, std::ios::binary);
        f << options.stdin_text;
    }
    std::string path_env;
    // Earlier entries win the search: "/a" and "/b" give "/a:/b:" followed by the inherited PATH.
    for (const auto& p : options.path_prepend) path_env += p + ":";
    const char* old_path = std::getenv("PATH");
    path_env += old_path ? old_path : "/usr/bin:/bin";

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A process group of its own lets the timeout below kill the program together with the
        // children it started in that group.
        setpgid(0, 0);
        // An ignored signal stays ignored across execl, so the defaults are restored in case the
        // test runner ignores these.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        // Opened after chdir, which is what makes a relative stdin_path refer to the working
        // directory.
        int fi = options.stdin_path.empty() ? ::open(in.c_str(), O_RDONLY)
                                            : ::open(options.stdin_path.c_str(), O_RDONLY);
        // A given stdout_path is opened without O_CREAT or O_TRUNC: it must exist already, and old
        // content beyond what the program writes remains.
        int fo = options.stdout_path.empty() ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                             : ::open(options.stdout_path.c_str(), O_WRONLY | (options.stdout_append ? O_APPEND : 0));
        int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fi < 0 || fo < 0 || fe < 0) _exit(126);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        for (int fd : {fi, fo, fe})
            if (fd > 2) ::close(fd);
        // This follows the dup2 calls, which would otherwise open the descriptors again.
        for (int fd : options.closed) ::close(fd);
        // Privileges go after the redirections, so the stream files are opened with the test's own
        // rights.
        if (options.unprivileged && !become_unprivileged()) {
            static const char why[] = "progtest: cannot give up root's capabilities\n";
            (void)!write(2, why, sizeof why - 1);
            _exit(126);
        }
        setenv("PATH", path_env.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails; 127 follows the shell's convention, while 126 above marks a
        // failed setup.
        _exit(127);
    }
    Result r;
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    int status = 0;
    while (true) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            // The negative id addresses the whole group. The blocking wait that follows collects
            // the killed child and its status.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A program killed by SIGKILL, signal 9, is reported as 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    std::error_code ec;
    fs::remove_all(io, ec);
    return r;
}

}  // namespace progtest
