// The routines the engine offers the routines linked into it: sunder and ucalc.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lte_blocks.hpp"
#include "lte_routines.hpp"

namespace {

TEST(Sunder, SplitsTheIntegerPartIntoItsLastTwoDigitsAndTheRest) {
  struct Case {
    double code;
    int i1, i2;
  };
  const Case cases[] = {
      {106.0, 1, 6},  {606.0, 6, 6},   {822.0, 8, 22},    {108.00112, 1, 8}, {10108.0, 101, 8},
      {26.0, 0, 26},  {-106.0, 0, 0},  {NAN, 0, 0},       {1e12, 0, 0},      {std::numeric_limits<double>::infinity(), 0, 0},
  };
  for (const Case& c : cases) {
    int i1 = -7;
    int i2 = -7;
    sunder(c.code, i1, i2);
    EXPECT_EQ(i1, c.i1) << c.code;
    EXPECT_EQ(i2, c.i2) << c.code;
  }
}

class Ucalc : public ::testing::Test {
 protected:
  void SetUp() override {
    atmos.nlayer = 3;
    atmos.t[0] = 3000.0;
    atmos.t[1] = 5000.0;
    atmos.t[2] = 10000.0;
  }
};

TEST_F(Ucalc, PartitionFunctionAtTheTemperatureOfALayer) {
  // Barklem & Collet, Fe_I at 3000, 5000 and 10000 K: 21.9554, 27.7940, 59.6627.
  const double table[] = {21.9554, 27.7940, 59.6627};
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(ucalc(26.0, j) / table[j - 1], 1.0, 0.01) << "layer " << j;
  // Ca II as the engine hands the code over (20.1 in single precision, widened).
  EXPECT_EQ(ucalc(20.100000381469727, 2), ucalc(20.1, 2));
  EXPECT_GT(ucalc(26.1, 2), ucalc(26.2, 2));
}

TEST_F(Ucalc, SecondArgumentAbove500IsATemperatureInKelvin) {
  EXPECT_EQ(ucalc(26.0, 5000), ucalc(26.0, 2));
  // Between the table's 12.0678 (500 K) and 13.7716 (700 K), linear in ln Q and ln T:
  // exp(ln 12.0678 + ln(501/500) / ln(700/500) ln(13.7716/12.0678)) = 12.0772.
  EXPECT_NEAR(ucalc(26.0, 501), 12.0772, 1e-4);
}

TEST_F(Ucalc, StagesBeyondTheTablesTakeNoShare) {
  EXPECT_EQ(ucalc(26.3, 2), 0.0);  // Fe IV: the tables and the balance end at stage III
  EXPECT_EQ(ucalc(1.3, 2), 0.0);
  EXPECT_EQ(ucalc(1.2, 2), 1.0);   // H III does not exist: the bare nucleus's value
  EXPECT_EQ(ucalc(1.1, 2), 1.0);   // H II, a bare proton, from the tables
}

TEST_F(Ucalc, SpeciesOrLayersOutsideTheDataEndTheRun) {
  struct Case {
    double code;
    int j;
    const char* message;
  };
  const Case cases[] = {
      {93.0, 2, "ucalc: no partition function for species 93: element 93 is not in the atomic data"},
      {26.4, 2, "ucalc: no partition function for species 26.4: stage 5 lies beyond the 4 stages"},
      {0.5, 2, "ucalc: species code 0.5 names no element 1 to 95"},
      {96.0, 600, "ucalc: species code 96 names no element 1 to 95"},
      {NAN, 2, "ucalc: species code nan names no element"},
      {26.0, 0, "ucalc: layer 0 outside 1 to 3 of the model atmosphere"},
      {26.0, 4, "ucalc: layer 4 outside 1 to 3 of the model atmosphere"},
      {26.0, 500, "ucalc: layer 500 outside 1 to 3"},
  };
  for (const Case& c : cases) EXPECT_EXIT(ucalc(c.code, c.j), ::testing::ExitedWithCode(1), c.message) << c.code;
}

}  // namespace
