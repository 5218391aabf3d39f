// Program-level tests: run a real executable in a fresh temporary working
// directory and collect what it printed, its exit status and the files it
// left behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace progtest {

struct Result {
    std::string out;
    std::string err;
    int status = -1;       // exit status; 128 + signal number when killed
    bool timed_out = false;
};

// A fresh, empty working directory, removed again with its files.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    void write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Names of the regular files in the directory, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path path_;
};

// Makes `dir` the working directory for its lifetime (in-process tests of
// routines that use fixed file names).
class InDirectory {
public:
    explicit InDirectory(const WorkDir& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path old_;
};

struct Options {
    std::string stdin_text;
    std::vector<std::string> path_prepend;  // directories put first on PATH
    std::chrono::seconds timeout{1200};  // sanitizer builds run the long jobs slowly
    // When set, standard output goes to this file (e.g. "/dev/full") instead
    // of being collected.
    std::string stdout_path;
    // Standard output appended to stdout_path (as by the shell's ">>")
    // instead of written from the file's start.
    bool stdout_append = false;
    // When set, standard input comes from this file instead of stdin_text: a
    // name relative to the working directory (a file the test put there) or
    // an absolute one (e.g. "/dev/zero").
    std::string stdin_path;
    // Standard descriptors (0, 1, 2) the program is started without, as by
    // the shell's "<&-", ">&-" and "2>&-".
    std::vector<int> closed;
    // Run without root's privileges when the tests run as root, so that the
    // permissions of files and directories apply to the program
    // (become_unprivileged).
    bool unprivileged = false;
};

// In a forked child: when running as root, gives up every capability, for
// this process and whatever it executes, so that the permissions of files
// and directories apply (root may write any file). The user id stays, so
// the program still reaches the build and the checkout wherever they were
// made, a private folder too, and root's own files answer to their owner's
// permission bits. Any other user is left as it is: the permissions apply
// already. False when the capabilities cannot be given up.
bool become_unprivileged();

// Empty when become_unprivileged works here and, when `program` is given,
// leaves it executable; else why not, for a test to skip with. Found out in
// a child process.
std::string unprivileged_unavailable(const std::filesystem::path& program = {});

// Runs `exe` with no arguments in `dir`.
Result run(const std::string& exe, const WorkDir& dir, const Options& options = {});

// Reads a whole file; empty when missing.
std::string slurp(const std::filesystem::path& file);

// The records of a text, without their line ends.
std::vector<std::string> lines_of(std::string_view text);

}  // namespace progtest
