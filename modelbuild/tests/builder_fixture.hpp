// In-process builder tests: a scratch working directory, the run end turned
// into an exception, and standard output captured.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "common/testing/progtest.hpp"

struct EndRun {
    int status;
};

class BuilderTest : public ::testing::Test {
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

    progtest::WorkDir dir_;
    progtest::InDirectory in_dir_{dir_};
    bool capturing_ = false;
};

// A grid file of the test grid directory, with a modification time of its
// own so that an index of an earlier content is never taken for it.
inline void write_test_grid(const char* code, const std::string& content) {
    static long stamp = 1000000;
    std::string path = std::string(CA_TEST_GRID_DIR) + code;
    std::filesystem::remove(path);
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    timespec times[2] = {{++stamp, 0}, {stamp, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline void remove_test_grid(const char* code) {
    std::filesystem::remove(std::string(CA_TEST_GRID_DIR) + code);
}
