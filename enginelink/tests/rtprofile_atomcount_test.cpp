// The macroturbulence profile and atom counting. Expected values: the profile's listed
// rows and worked examples; the profile formula M(x) = (2 / sqrt(pi)) (exp(-x^2) -
// sqrt(pi) x erfc(x)) evaluated here with std::erfc; atom counts worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "enginelink/atomcount.hpp"
#include "enginelink/rtprofile.hpp"

namespace {

double profile_formula(double x) {
  const double sqrt_pi = std::sqrt(M_PI);
  return 2.0 / sqrt_pi * (std::exp(-x * x) - sqrt_pi * x * std::erfc(x));
}

// Table abscissa of row i as held: the single-precision value of the four-decimal number.
double row_x(int i) { return static_cast<float>(0.0001 + 0.01 * (i - 1)); }

TEST(Rtprofile, ListedRowsAreHeldAsGiven) {
  struct Row {
    int i;
    float y;
  };
  const Row rows[] = {{1, 1.12838f},   {2, 1.12679f},   {3, 1.08879f},   {7, 1.01272f},  {19, 0.80596f},
                      {47, 0.438813f}, {53, 0.382276f}, {66, 0.273786f}, {67, 0.266697f}};
  for (const Row& r : rows) EXPECT_EQ(rtprofile(row_x(r.i)), static_cast<double>(r.y)) << "row " << r.i;
  EXPECT_EQ(row_x(1), 9.999999747378752e-05);
}

TEST(Rtprofile, WorkedValues) {
  struct Case {
    double x, value, tolerance;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0},
      {0.00005, 0.0, 0.0},  // below the first row
      {-0.5, 0.0, 0.0},
      {0.0001, 1.1283799409862316, 0.0},
      {0.005, 1.1276009, 5e-8},
      // Rows 51-52 and 100-101 of the original table lie below M by up to 3.5e-5 and
      // 0.57e-5; this table holds M itself there.
      {0.5, 0.3992560, 3.5e-5},  // segment (51, 52), extrapolated from 0.5001
      {1.0, 0.1005030, 1e-5},
      {2.4899, 0.00015218, 5e-9},
      {2.4901, 0.0, 0.0},  // the double 2.4901 lies above the last row
      {3.0, 0.0, 0.0},
      {std::numeric_limits<double>::infinity(), 0.0, 0.0},
      {std::nan(""), 0.0, 0.0},
      // From 2.49 (100 x 2.49 is 249.00000000000003) to the last row, 2.4900999069213867,
      // the last segment (249, 250) serves: rows 0.000161 (M at 2.4801 to six decimals) and
      // 0.000152, interpolated in numpy.
      {2.49, 0.00015208990966790453, 1e-15},
      {2.49005, 0.0001520449095733753, 1e-15},
  };
  for (const Case& c : cases) {
    if (c.tolerance == 0.0)
      EXPECT_EQ(rtprofile(c.x), c.value) << c.x;
    else
      EXPECT_NEAR(rtprofile(c.x), c.value, c.tolerance) << c.x;
  }
  // 0.29 x 100 is 28.999999999999996: the segment (29, 30), which holds 0.29.
  const double at = rtprofile(0.29);
  EXPECT_LT(at, rtprofile(row_x(29)));
  EXPECT_GT(at, rtprofile(row_x(30)));
}

TEST(Rtprofile, FollowsTheProfileAwayFromTheListedRows) {
  const std::set<int> listed = {1, 2, 3, 7, 19, 47, 53, 66, 67};
  int checked = 0;
  for (double x = 0.0001; x < 2.49; x += 0.000731) {
    const int i = static_cast<int>(100.0 * x) + 1;  // the segment (i, i + 1) in use
    if (listed.count(i) || listed.count(i + 1)) continue;
    EXPECT_NEAR(rtprofile(x), profile_formula(x), 4e-5) << x;
    ++checked;
  }
  EXPECT_GT(checked, 3000);
  // The profile is normalised to 1/2 over x >= 0; beyond 2.49 lies about 1e-5 of it.
  double area = 0.0;
  const double step = 1e-4;
  for (int k = 0; k < 24900; ++k) area += 0.5 * (rtprofile(k * step) + rtprofile((k + 1) * step)) * step;
  EXPECT_NEAR(area, 0.5, 1e-3);
}

TEST(Atomcount, GroupsEqualToTheAtomicNumber) {
  struct Case {
    double code;
    int z, count;
  };
  const Case cases[] = {
      {10108.0, 1, 2},       // 01 01 08: two hydrogen atoms
      {10108.0, 8, 1},
      {606.0, 6, 2},
      {106.00113, 1, 1},     // the isotope part is dropped
      {26.1, 26, 1},
      {106.0, 0, 3},         // the three empty leading groups count as atomic number 0
      {0.0, 0, 5},
      {2147483647.0, 47, 2},  // 21 47 48 36 47: the largest code that fits
      {2147483647.0, 21, 1},
      {2147483647.9, 47, 2},
      {2121212121.0, 21, 5},
      {2147483648.0, 21, 0},  // 2^31 and above: no atoms
      {1e300, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0},
      // A negative code is read by the same steps: -106 gives the groups
      // 0, 0, 0, -1, -6, and -0.5 truncates to 0.
      {-106.0, 1, 0},
      {-106.0, 0, 3},
      {-106.0, -1, 1},
      {-106.0, -6, 1},
      {-0.5, 0, 5},
      {-2147483648.9, -48, 2},  // -21 -47 -48 -36 -48: the lowest code that fits
      {-2147483648.9, -21, 1},
      {-2147483649.0, 0, 0},    // below -2^31: no atoms
      {-1e300, 0, 0},
      {-std::numeric_limits<double>::infinity(), 0, 0},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    atomcount(c.code, c.z, count);
    EXPECT_EQ(count, c.count) << c.code << " z " << c.z;
  }
}

}  // namespace
