// Runs the numlib test driver as a child process in a fresh working
// directory, with standard input not a terminal, answering every pause's
// "kill -15 <pid>" request with SIGTERM, and killing it when it overruns
// its time.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace numlib::test {

struct DriverRun {
    std::string out;
    std::string err;
    int status = -1;         // exit status; 128 + signal when killed
    bool timed_out = false;
    int pauses_answered = 0;
    int pid = 0;
    std::map<std::string, std::string> files;  // files left in the working directory
};

DriverRun run_driver(const std::vector<std::string>& args,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The text a pause writes on standard error before it waits, with the
// process number of the run.
std::string pause_text(const std::string& message, int pid);

}  // namespace numlib::test
