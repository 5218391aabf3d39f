// In-process tests of routines that may end the run: a scratch working
// directory, the run end turned into an exception, and standard output
// captured.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "common/testing/progtest.hpp"

namespace progtest {

struct EndRun {
    int status;
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        rio::set_end_hook([](int status) { throw EndRun{status}; });
    }
    void TearDown() override {
        stdout_text();
        rio::set_end_hook({});
    }
    // What the code under test wrote on standard output since recapture().
    std::string stdout_text() {
        if (!capturing_) return {};
        rio::flush(6);
        std::string s = testing::internal::GetCapturedStdout();
        capturing_ = false;
        return s;
    }
    void recapture() {
        if (!capturing_) testing::internal::CaptureStdout();
        capturing_ = true;
    }
    // Runs f, returning the exit status of the run end it met (-1: none).
    int run_end(const std::function<void()>& f) {
        try {
            f();
        } catch (const EndRun& e) {
            return e.status;
        }
        return -1;
    }
    std::string file(const char* name) const { return dir_.read(name); }
    bool exists(const char* name) const { return dir_.exists(name); }

    WorkDir dir_;
    InDirectory in_dir_{dir_};
    bool capturing_ = false;
};

}  // namespace progtest
