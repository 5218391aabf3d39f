#pragma once

// Test support for the routines linked into the engine: the engine's records set to a
// byte pattern, small fixtures of documented inputs, a unit that collects the printed
// tables, and the end of a run caught in-process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "enginelink/engine_records.hpp"

namespace enginetest {

// The end of a run (rio::error_stop or the failure report), thrown by the end hook.
struct RunEnded {
  int status;
};

// Every byte of every record the routines may touch.
std::vector<unsigned char> snapshot();
void fill_records(unsigned char byte);

// Records filled with a byte pattern, the printed tables collected from unit kPrintUnit
// in a scratch directory, the end of a run turned into RunEnded.
class LinkedRoutines : public ::testing::Test {
 protected:
  static constexpr int kPrintUnit = 20;
  void SetUp() override;
  void TearDown() override;
  // What the routines printed on unit kPrintUnit so far (the unit is closed).
  std::string printed();
  // Runs f, which must end the run; returns its status and what it wrote on standard
  // error.
  template <class F>
  std::pair<int, std::string> ended_run(F f) {
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      f();
    } catch (const RunEnded& e) {
      status = e.status;
    }
    return {status, testing::internal::GetCapturedStderr()};
  }
  // Runs f and returns what it wrote on standard error.
  template <class F>
  std::string standard_error_of(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }

 private:
  progtest::WorkDir dir_;
  progtest::InDirectory in_dir_{dir_};
};

// The Fe I line 5232.94 A of the fixture in three layers (4000, 6000 and 20000 K), with
// its element's row 26 of `upart`, jref 2 and linex.linetab(1, 2) = 0.123; print level 1,
// special broadening on, no molecular equilibrium, no isotopes.
void iron_line_fixture();
// Line i of `strong` as a copy of line 1 with another code and stage.
void copy_line(int i, double code, double ionst);

// The two layers of the broadening recipes (4500 and 5800 K) with Doppler widths set,
// and strong line 1 with the given wavelength, code, mass and C6.
void recipe_fixture(double wave, double code, double amass, double c6);

// Relative difference, for expected values computed independently.
double relative(double value, double expected);

}  // namespace enginetest
