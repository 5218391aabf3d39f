// An in-process test that reached a pause would wait for SIGTERM for ever:
// every test gets a time limit after which SIGALRM ends the test program.
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { alarm(20); }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

}  // namespace
