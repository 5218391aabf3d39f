// Tick intervals for axis ranges. Each expected pair is worked out by hand: an eighth of
// the width, rounded up to 1, 2 or 5 times a power of ten, is the major interval; the minor
// one is a quarter of a major 2 and a fifth of a major 1 or 5.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "findtic.hpp"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

TEST(Findtic, RoundIntervalsForRanges) {
  struct Case {
    double lo, hi, major, minor;
  };
  const Case cases[] = {
      {0.0, 10.0, 2.0, 0.5},              // 1.25 -> 2: five intervals
      {10.0, 0.0, 2.0, 0.5},              // decreasing: the same
      {5000.0, 5010.0, 2.0, 0.5},         // a wavelength range
      {5010.0, 5000.0, 2.0, 0.5},         // a wavenumber range, stored high to low
      {0.0, 1.0, 0.2, 0.05},              // 0.125 -> 0.2
      {0.0, 0.8, 0.1, 0.02},              // exactly 8 intervals of 0.1
      {0.7, 1.1, 0.05, 0.01},             // exactly 8 intervals of 0.05
      {0.0, 16.0, 2.0, 0.5},              // exactly 8 intervals of 2
      {0.0, 16.5, 5.0, 1.0},              // 2.06 -> 5
      {-7.0, 13.0, 5.0, 1.0},             // 2.5 -> 5: four intervals
      {-0.05, 0.05, 0.02, 0.005},         // the narrowest O-C axis
      {-0.15, 0.15, 0.05, 0.01},
      {-0.3, 0.3, 0.1, 0.02},             // the widest O-C axis
      {1.0e-10, 1.5e-10, 1.0e-11, 2.0e-12},  // tiny
      {-2.0e-300, -1.0e-300, 2.0e-301, 5.0e-302},
      {1.0e20, 5.0e20, 5.0e19, 1.0e19},      // huge
      {-1.0e308, 1.0e308, 5.0e307, 1.0e307},  // a width that does not fit a double
  };
  for (const Case& c : cases) {
    double major = -1.0;
    double minor = -1.0;
    findtic(c.lo, c.hi, major, minor);
    EXPECT_DOUBLE_EQ(major, c.major) << c.lo << " .. " << c.hi;
    EXPECT_DOUBLE_EQ(minor, c.minor) << c.lo << " .. " << c.hi;
    // Between about 3 and 8 major intervals.
    const double intervals = std::fabs(c.hi / major - c.lo / major);
    EXPECT_LE(intervals, 8.0 + 1e-9) << c.lo << " .. " << c.hi;
    EXPECT_GT(intervals, 3.2) << c.lo << " .. " << c.hi;
  }
}

TEST(Findtic, EmptyOrUndefinedRangesGiveZeros) {
  const double ranges[][2] = {{3.0, 3.0}, {0.0, 0.0}, {-0.0, 0.0}, {kNaN, 1.0}, {1.0, kNaN},
                              {0.0, kInf}, {-kInf, 0.0}, {kInf, kInf}};
  for (const auto& r : ranges) {
    double major = -1.0;
    double minor = -1.0;
    findtic(r[0], r[1], major, minor);
    EXPECT_EQ(major, 0.0) << r[0] << " .. " << r[1];
    EXPECT_EQ(minor, 0.0) << r[0] << " .. " << r[1];
  }
}

}  // namespace
