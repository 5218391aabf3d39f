/*
 * Checks the number editing routines in both directions: numbers written into fixed-width or
 * list-directed text, and text read back as double, float or integer. Tables of hand-worked cases
 * pin the edges (ties, carries, signs of zero, overflowing fields), and seeded random loops
 * compare the writers with printf. The writers append to a string, so small wrappers give them an
 * empty one and return the field alone. The readers return an optional, empty for malformed text,
 * and a shared helper compares it with the expected value, including the sign of zero.
 */
#include "common/edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exact decimal expansion of the double nearest to 0.1.
constexpr const char* kExactTenth = "1000000000000000055511151231257827021181583404541015625";

// One output case: value, field width w, decimals d and scale factor k, with the whole expected
// field including its leading blanks. The failure messages print it in format notation, such as 1P
// E10.3.
struct RealCase {
  double value;
  int w, d, k;
  std::string expected;
};

// The editor appends, so starting from an empty string makes the result exactly one field. The
// next two wrappers do the same for the E and G forms.
std::string run_f(double v, int w, int d, int k) {
  std::string s;
  rio::edit_f(s, v, w, d, k);
  return s;
}
std::string run_e(double v, int w, int d, int k) {
  std::string s;
  rio::edit_e(s, v, w, d, k);
  return s;
}
std::string run_g(double v, int w, int d, int k) {
  std::string s;
  rio::edit_g(s, v, w, d, k);
  return s;
}

TEST(EditF, FixedPointFields) {
  // Fields are right-justified and become asterisks when too narrow: 10.0 with four decimals is
  // "10.0000", seven columns, so width 6 overflows. The zero before the point is never dropped
  // here, which is why 0.5 does not fit width 4 with three decimals. A value that rounds to zero
  // loses its minus sign, as -0.0001 shows.
  const std::vector<RealCase> cases = {
      {0.5, 8, 3, 0, "   0.500"},
      {-0.5, 8, 3, 0, "  -0.500"},
      {-0.0001, 8, 3, 0, "   0.000"},
      {-0.0, 8, 3, 0, "   0.000"},
      {-0.004, 5, 2, 0, " 0.00"},
      // double(-0.005) lies just beyond -0.005, so it rounds away from zero.
      {-0.005, 5, 2, 0, "-0.01"},
      {4250.0, 7, 0, 0, "  4250."},
      {4250.0, 6, 0, 0, " 4250."},
      {4250.0, 4, 0, 0, "****"},
      {0.4, 6, 0, 0, "    0."},
      {5000.123, 10, 3, 0, "  5000.123"},
      {10.0, 6, 4, 0, "******"},
      {1.8, 13, 2, 0, "         1.80"},
      {-1.5, 5, 2, 0, "-1.50"},
      {-1.5, 4, 2, 0, "****"},
      {0.5, 4, 3, 0, "****"},
      // Exact binary ties go to the even digit.
      {0.125, 5, 2, 0, " 0.12"},
      {0.375, 5, 2, 0, " 0.38"},
      {2.5, 3, 0, 0, " 2."},
      {3.5, 3, 0, 0, " 4."},
      // 2.675 and 1.005 are stored slightly below the decimal tie.
      {2.675, 5, 2, 0, " 2.67"},
      {1.005, 5, 2, 0, " 1.00"},
      {0.1, 25, 20, 0, "   0.10000000000000000555"},
      {1e23, 26, 0, 0, "  99999999999999991611392."},
      {1e22, 25, 1, 0, "10000000000000000000000.0"},
      {99.96, 6, 1, 0, " 100.0"},
      {99.96, 4, 1, 0, "****"},
      {1e308, 10, 2, 0, "**********"},
      {5e-324, 6, 3, 0, " 0.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_f(c.value, c.w, c.d, c.k), c.expected)
        << "F" << c.w << "." << c.d << " of " << c.value;
  }
}

TEST(EditF, ScaleFactorShiftsTheExactValue) {
  // The printed number is the value times 10^k, rounded once from its exact form. With k = -3 and
  // one decimal, 1250 becomes the tie 1.25 and goes to the even 1.2, 1350 becomes 1.35 and goes to
  // 1.4, and 1250.0001 is past the tie and gives 1.3.
  const std::vector<RealCase> cases = {
      {1.25, 8, 3, 1, "  12.500"},
      {0.125, 8, 2, 2, "   12.50"},
      {0.5, 8, 3, -2, "   0.005"},
      // 0.25 * 10^-2 is the exact tie 0.0025: even digit, although the double
      // product 0.25 * 0.01 lies above the tie.
      {0.25, 8, 3, -2, "   0.002"},
      {1234.56, 10, 1, 3, " 1234560.0"},
      // Scale beyond the decimals: rounding happens left of the units.
      {1250.0, 8, 1, -3, "     1.2"},
      {1350.0, 8, 1, -3, "     1.4"},
      {1250.0001, 8, 1, -3, "     1.3"},
      {999999.0, 8, 1, -3, "  1000.0"},
      {49.0, 8, 1, -3, "     0.0"},
      {50.0, 8, 1, -3, "     0.0"},
      {50.5, 8, 1, -3, "     0.1"},
      {150.0, 8, 1, -3, "     0.2"},
      {-150.0, 8, 1, -3, "    -0.2"},
      {-49.0, 8, 1, -3, "     0.0"},
      {0.7, 8, 1, -3, "     0.0"},
      {1e23, 24, 1, -3, "  99999999999999991611.4"},
      {4250.0, 6, 0, -2, "   42."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_f(c.value, c.w, c.d, c.k), c.expected)
        << c.k << "P F" << c.w << "." << c.d << " of " << c.value;
  }
}

TEST(EditF, VeryWideFieldKeepsEveryExactDigit) {
  std::string digits = kExactTenth;
  // The 55 digits of the exact expansion are followed by zeros up to 350 decimals. With "0." that
  // makes 352 columns, leaving 48 blanks in a field of 400, or 47 when a minus sign is added.
  digits.resize(350, '0');
  const std::string expected = std::string(48, ' ') + "0." + digits;
  EXPECT_EQ(run_f(0.1, 400, 350, 0), expected);
  EXPECT_EQ(run_f(-0.1, 400, 350, 0), std::string(47, ' ') + "-0." + digits);
}

// printf's %#.*f is an independent reference for scale 0 whenever the value
// does not round to a negative zero.
TEST(EditF, AgreesWithPrintfOnRandomValues) {
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-8, 16);
  std::uniform_int_distribution<int> dec(0, 12);
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(rng) * std::pow(10.0, ex(rng));
    const int d = dec(rng);
    // Magnitudes stay below about 1e17 and decimals at 12 or fewer, so sign, digits and point fit
    // the buffer easily.
    char ref[128];
    std::snprintf(ref, sizeof ref, "%#.*f", d, v);
    std::string expected = ref;
    // printf keeps the sign of a value that rounds to zero, as in "-0.00", while edit_f drops it.
    // A text made up of nothing but minus, zeros and point therefore loses its first character.
    if (expected[0] == '-' && expected.find_first_not_of("-0.") == std::string::npos) {
      expected.erase(0, 1);
    }
    // Two columns more than needed must show as two leading blanks; w - 3 is one column too few
    // and must give asterisks. The # flag keeps the point even with no decimals, so the shortest
    // text, "0.", still leaves a width of 1 for the second check.
    const int w = static_cast<int>(expected.size()) + 2;
    ASSERT_EQ(run_f(v, w, d, 0), "  " + expected) << v << " d=" << d;
    ASSERT_EQ(run_f(v, w - 3, d, 0), std::string(static_cast<std::size_t>(w - 3), '*'));
  }
}

TEST(EditE, ExponentFields) {
  // The zero before the point is optional in this form: -0.5 with three decimals takes ten
  // columns, drops the zero at nine and overflows at eight. An exponent of three digits takes the
  // place of the letter E, so 1e100 is written 0.100+101 in the same width. Rounding may raise the
  // exponent: 9.9996 becomes 0.100E+02.
  const std::vector<RealCase> cases = {
      {3.0e-4, 15, 8, 0, " 0.30000000E-03"},
      {-0.5, 10, 3, 0, "-0.500E+00"},
      {-0.5, 9, 3, 0, "-.500E+00"},
      {-0.5, 8, 3, 0, "********"},
      {0.5, 8, 3, 0, ".500E+00"},
      {0.0, 10, 3, 0, " 0.000E+00"},
      {-0.0, 10, 3, 0, " 0.000E+00"},
      {0.125, 9, 2, 0, " 0.12E+00"},
      {9.9996, 10, 3, 0, " 0.100E+02"},
      {1e-100, 10, 3, 0, " 0.100E-99"},
      {1e100, 10, 3, 0, " 0.100+101"},
      {5e-324, 10, 3, 0, " 0.494-323"},
      {1.7976931348623157e308, 12, 5, 0, " 0.17977+309"},
      // 1P: one digit before the point, d after.
      {1.5e5, 10, 3, 1, " 1.500E+05"},
      {2.0e11, 10, 3, 1, " 2.000E+11"},
      {2.0e3, 10, 3, 1, " 2.000E+03"},
      {1.0e-2, 10, 3, 1, " 1.000E-02"},
      {1e-100, 10, 3, 1, " 1.000-100"},
      {-1e300, 10, 3, 1, "-1.000+300"},
      {0.0, 10, 3, 1, " 0.000E+00"},
      {9.9996, 10, 3, 1, " 1.000E+01"},
      {-1.5e5, 9, 3, 1, "*********"},
      // Other kP: d+1 significant digits for k > 0, d+k for k <= 0.
      {1234.5, 10, 3, 2, " 12.34E+02"},
      {1234.5, 10, 3, 4, " 1234.E+00"},
      {1234.5, 10, 3, -1, " 0.012E+05"},
      {1234.5, 10, 3, 5, "**********"},
      {1234.5, 10, 3, -3, "**********"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_e(c.value, c.w, c.d, c.k), c.expected)
        << c.k << "P E" << c.w << "." << c.d << " of " << c.value;
  }
}

TEST(EditE, VeryManyDigitsKeepTheExactExpansion) {
  // The width adds up as 4 blanks, "0.", 550 digits and the four characters of "E+00", 560 in
  // total.
  std::string digits = kExactTenth;
  digits.resize(550, '0');
  EXPECT_EQ(run_e(0.1, 560, 550, 0), std::string(4, ' ') + "0." + digits + "E+00");
}

// With 1P the body is printf's %.*E; only the three-digit exponent differs
// (its letter is dropped).
TEST(EditE, OnePAgreesWithPrintfOnRandomValues) {
  // Random bit patterns reach both signs, subnormal numbers and the whole exponent range, which a
  // uniform distribution over values would hardly touch.
  std::mt19937_64 rng(777);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> dec(1, 15);
  for (int i = 0; i < 20000; ++i) {
    double v;
    const std::uint64_t b = bits(rng);
    // Copies the bits into a double unchanged; patterns that turn out as NaN or infinity are
    // skipped, having their own test.
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    const int d = dec(rng);
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.*E", d, v);
    std::string expected = ref;
    const auto epos = expected.find('E');
    // Counted from the E, "E+05" has four characters and "E+100" five. In the second case the
    // letter is removed, so "1.5E+100" is expected as "1.5+100".
    if (expected.size() - epos == 5) expected.erase(epos, 1);
    const int w = static_cast<int>(expected.size()) + 1;
    ASSERT_EQ(run_e(v, w, d, 1), " " + expected) << v << " d=" << d;
  }
}

TEST(EditG, FixedOrExponentByMagnitude) {
  // The largest double below 0.1. With four significant digits it rounds up to 0.1000, so it must
  // get the fixed form although it lies under the limit itself.
  const double below_tenth = std::nextafter(0.1, 0.0);
  // The fixed form uses the first w - 4 columns and leaves four blanks where an exponent would
  // stand. Digits before the point are taken from the decimals so that d significant ones remain:
  // 12.345678 with d = 8 has two before and six after, right-justified in 11 of the 15 columns.
  // The exponent form uses the full width.
  const std::vector<RealCase> cases = {
      {0.0, 15, 8, 0, "  0.0000000    "},
      {-0.0, 15, 8, 0, "  0.0000000    "},
      {12.345678, 15, 8, 0, "  12.345678    "},
      {0.5, 13, 6, 0, " 0.500000    "},
      {-12.5, 10, 3, 0, " -12.5    "},
      {0.125, 9, 2, 0, " 0.12    "},
      {0.1, 12, 4, 0, "  0.1000    "},
      {3.0e-4, 15, 8, 0, " 0.30000000E-03"},
      {1.0e6, 12, 5, 0, " 0.10000E+07"},
      {1000.0, 10, 3, 0, " 0.100E+04"},
      // The form is chosen on the value rounded to d significant digits: fixed
      // for 0.1 - 0.5*10^-(d+1) <= |x| < 10^d - 0.5, exponent form outside.
      {999.9, 10, 3, 0, " 0.100E+04"},
      {-999.9, 10, 3, 0, "-0.100E+04"},
      {99999.7, 12, 5, 0, " 0.10000E+06"},
      {-99999.7, 12, 5, 0, "-0.10000E+06"},
      {0.09999, 10, 3, 0, " 0.100    "},
      {-0.09999, 10, 3, 0, "-0.100    "},
      {999.4, 10, 3, 0, "  999.    "},
      {-999.4, 10, 3, 0, " -999.    "},
      {0.09994, 10, 3, 0, " 0.999E-01"},
      {-0.09994, 10, 3, 0, "-0.999E-01"},
      {below_tenth, 12, 4, 0, "  0.1000    "},
      {-below_tenth, 12, 4, 0, " -0.1000    "},
      // 999.5 is exact and lies on the upper edge, which belongs to the
      // exponent form; 998.5, a tie inside the range, rounds to even.
      {999.5, 10, 3, 0, " 0.100E+04"},
      {-999.5, 10, 3, 0, "-0.100E+04"},
      {998.5, 10, 3, 0, "  998.    "},
      {9.5, 8, 1, 0, " 0.1E+02"},
      // The decision uses the exact binary value: double(0.95) is
      // 0.94999999999999995559..., below 1 - 0.5*10^-1, so it keeps one decimal.
      {0.95, 8, 1, 0, " 0.9    "},
      {-0.95, 8, 1, 0, "-0.9    "},
      // Rounding to d significant digits that carries into a new leading digit
      // leaves one decimal fewer, so that d digits still show.
      {0.999998, 12, 5, 0, "  1.0000    "},
      {-0.999998, 12, 5, 0, " -1.0000    "},
      {9.99996, 12, 5, 0, "  10.000    "},
      {-0.9999999, 13, 6, 0, " -1.00000    "},
      {0.9999949, 12, 5, 0, " 0.99999    "},
      {99.96, 10, 3, 0, "  100.    "},
      {-99.96, 10, 3, 0, " -100.    "},
      // A carry out of the last place that has no decimal left to give goes to
      // the exponent form, in every width.
      {99999999.7, 15, 8, 0, " 0.10000000E+09"},
      {99999999.7, 14, 8, 0, "0.10000000E+09"},
      {99999999.7, 13, 8, 0, ".10000000E+09"},
      {-99999999.7, 14, 8, 0, "-.10000000E+09"},
      {-99999999.7, 13, 8, 0, "*************"},
      // The scale factor applies to the exponent form only.
      {1.5, 12, 4, 1, "   1.500    "},
      {1.5e6, 12, 4, 1, "  1.5000E+06"},
      {1e30, 32, 25, 0, " 0.1000000000000000019884625E+31"},
      {1e23, 30, 25, 0, "99999999999999991611392.00    "},
      // A fixed form that does not fit its w-4 columns fills the whole field
      // with asterisks, the 4 trailing columns included.
      {0.5, 5, 1, 0, "*****"},
      {-0.5, 5, 1, 0, "*****"},
      {0.0, 5, 1, 0, "*****"},
      {12.0, 6, 2, 0, "******"},
      {12.0, 7, 2, 0, "12.    "},
      {-12.0, 7, 2, 0, "*******"},
      {-12.0, 8, 2, 0, "-12.    "},
      {999.4, 7, 3, 0, "*******"},
      {-999.4, 8, 3, 0, "********"},
      {-999.4, 9, 3, 0, "-999.    "},
      // The 0 before the point is kept, so 0.5 needs three columns.
      {0.5, 6, 1, 0, "******"},
      {0.5, 7, 1, 0, "0.5    "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_g(c.value, c.w, c.d, c.k), c.expected)
        << c.k << "P G" << c.w << "." << c.d << " of " << c.value;
  }
}

TEST(EditNonFinite, RightJustifiedOrStars) {
  struct Case {
    char kind;
    double value;
    int w;
    std::string expected;
  };
  // "NaN" needs three columns, "Infinity" eight and "-Infinity" nine; a narrower field is filled
  // with asterisks. The words are not shortened to fit, so positive infinity at width 7 overflows.
  // A NaN is written without a sign, even when negated.
  const std::vector<Case> cases = {
      {'F', kNaN, 8, "     NaN"},   {'F', -kInf, 9, "-Infinity"}, {'F', -kInf, 8, "********"},
      {'F', kNaN, 2, "**"},         {'E', kInf, 10, "  Infinity"}, {'E', -kNaN, 4, " NaN"},
      {'G', kInf, 12, "    Infinity"}, {'G', kNaN, 5, "  NaN"},  {'G', kInf, 8, "Infinity"},
      {'G', kInf, 7, "*******"},
  };
  for (const auto& c : cases) {
    std::string s;
    // The kind letter picks the editor, and a letter other than these three would leave the string
    // empty and fail the comparison.
    if (c.kind == 'F') rio::edit_f(s, c.value, c.w, 2);
    if (c.kind == 'E') rio::edit_e(s, c.value, c.w, 2);
    if (c.kind == 'G') rio::edit_g(s, c.value, c.w, 2);
    EXPECT_EQ(s, c.expected) << c.kind << c.w << " of " << c.value;
  }
}

// The calls share one string, so a routine that cleared it or added a separator of its own would
// shift what follows. The five blanks before 42 are the four trailing ones of the G field plus one
// of padding in the three-column integer field.
TEST(EditOutput, AppendsExactlyTheField) {
  std::string s = "ab";
  rio::edit_f(s, 1.5, 6, 1);
  rio::edit_e(s, 1.5, 10, 3);
  rio::edit_g(s, 1.5, 10, 3);
  rio::edit_i(s, 42, 3);
  rio::list_int(s, 7);
  rio::list_real(s, 2.5);
  EXPECT_EQ(s, "ab   1.5 0.150E+01  1.50     42 7  2.5");
}

TEST(EditI, Integers) {
  struct Case {
    long long value;
    int w;
    std::string expected;
  };
  // A minus sign takes a column, so -1234 does not fit width 4. The smallest long long has no
  // positive counterpart in its type, so the last case catches an editor that simply negates its
  // argument; 19 digits and the sign fill width 20 exactly.
  const std::vector<Case> cases = {
      {7, 5, "    7"},
      {-7, 5, "   -7"},
      {0, 1, "0"},
      {12345, 5, "12345"},
      {12345, 4, "****"},
      {-1234, 4, "****"},
      {std::numeric_limits<long long>::min(), 20, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    std::string s;
    rio::edit_i(s, c.value, c.w);
    EXPECT_EQ(s, c.expected) << "I" << c.w << " of " << c.value;
  }
}

// Integers get one leading blank and no fixed width, and the sign follows directly: -5 is written
// " -5", without the sign column that reals have.
TEST(ListDirected, Integers) {
  std::string s;
  rio::list_int(s, 5);
  rio::list_int(s, -5);
  rio::list_int(s, 0);
  EXPECT_EQ(s, " 5 -5 0");
}

TEST(ListDirected, Reals) {
  struct Case {
    double value;
    std::string expected;
  };
  // A real gets a blank, then a sign column, then at most nine significant digits with trailing
  // zeros removed but the point kept. 123456789 still fits in nine digits and stays fixed, while
  // 1234567890 needs an exponent. The choice follows rounding: 999999999.5 rounds up to ten digits
  // and becomes 1.E+09. At the small end 0.0001 is fixed and 0.00001 is not.
  const std::vector<Case> cases = {
      {5000.123, "  5000.123"},
      {0.0, "  0."},
      {-0.0, "  0."},
      {static_cast<double>(0.1f), "  0.100000001"},
      {1e10, "  1.E+10"},
      {-1.23456789e-5, " -1.23456789E-05"},
      {100.0, "  100."},
      {1.5, "  1.5"},
      {123456789.0, "  123456789."},
      {1234567890.0, "  1.23456789E+09"},
      {static_cast<double>(1e-5f), "  9.99999975E-06"},
      {1e-5, "  1.E-05"},
      {1e-4, "  0.0001"},
      {1e-300, "  1.E-300"},
      {999999999.5, "  1.E+09"},
      {kNaN, "  NaN"},
      {kInf, "  Infinity"},
      {-kInf, " -Infinity"},
  };
  for (const auto& c : cases) {
    std::string s;
    rio::list_real(s, c.value);
    EXPECT_EQ(s, c.expected) << c.value;
  }
}

TEST(ListDirected, RealsAgreeWithPrintf) {
  std::mt19937_64 rng(4242);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> ex(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    double v;
    // Even rounds take raw bit patterns, mostly of extreme magnitude with long digit strings. Odd
    // rounds take numbers with at most six decimals times a moderate power of ten, which exercise
    // the fixed form and the removal of trailing zeros.
    if (i % 2 == 0) {
      const std::uint64_t b = bits(rng);
      std::memcpy(&v, &b, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = std::round(mant(rng) * 1e6) / 1e6 * std::pow(10.0, ex(rng));
    }
    char ref[64];
    // The sign is left out here because list output puts it, or a blank, in a column of its own,
    // added to the expected text below.
    std::snprintf(ref, sizeof ref, "%.9G", std::fabs(v));
    std::string digits = ref;
    // %G drops the point when no decimals remain, but list output keeps it. It goes before the
    // exponent if there is one, else at the end: "1E+10" becomes "1.E+10" and "100" becomes
    // "100.".
    if (digits.find('.') == std::string::npos) {
      const auto e = digits.find('E');
      digits.insert(e == std::string::npos ? digits.size() : e, ".");
    }
    const std::string expected = std::string(" ") + (v < 0 ? "-" : " ") + digits;
    std::string s;
    rio::list_real(s, v);
    ASSERT_EQ(s, expected) << v;
  }
}

// One input case: the text, the decimals d and scale factor k applied to fields, and the value
// expected. An empty expectation means that the text must be rejected.
struct ParseCase {
  std::string text;
  int d, k;
  std::optional<double> expected;
};

// Runs the table through the field reader, or through the token reader, which takes no d or k and
// ignores those columns.
void expect_parse_double(const std::vector<ParseCase>& cases, bool field) {
  for (const auto& c : cases) {
    const auto got = field ? rio::parse_double_field(c.text, c.d, c.k) : rio::parse_double_token(c.text);
    // A mismatch here leaves this helper at once, skipping the remaining cases, so that an empty
    // result is never dereferenced below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (c.expected) {
      EXPECT_EQ(*got, *c.expected) << '"' << c.text << "\" d=" << c.d << " k=" << c.k;
      // Equality treats 0.0 and -0.0 as the same, so the sign is compared separately; "-0" and
      // "-1e-400" depend on it.
      EXPECT_EQ(std::signbit(*got), std::signbit(*c.expected)) << '"' << c.text << '"';
    }
  }
}

TEST(ParseDoubleField, ValidFields) {
  // Without a point the last d digits are decimals: "12345" with d = 3 is 12.345, and "15-4" with
  // d = 1 is 1.5e-4. A written point overrides d. Blanks are skipped wherever they stand, and a
  // blank or empty field is zero. Magnitudes out of range are accepted and become infinity or a
  // signed zero, even when the exponent itself would overflow an int.
  expect_parse_double(
      {
          {"12345", 3, 0, 12.345},
          {"12345E2", 3, 0, 1234.5},
          {"1", 3, 0, 0.001},
          {" 1 2", 0, 0, 12.0},
          {"        ", 3, 0, 0.0},
          {"", 3, 0, 0.0},
          {"12.5", 3, 0, 12.5},
          {"12.", 3, 0, 12.0},
          {".5", 3, 0, 0.5},
          {"1.5+05", 0, 0, 1.5e5},
          {"1.5-3", 0, 0, 1.5e-3},
          {"15-4", 1, 0, 1.5e-4},
          {"1.5D3", 0, 0, 1500.0},
          {"1.5d-3", 0, 0, 1.5e-3},
          {"1.5e+3", 0, 0, 1500.0},
          {" -1 . 5 E 1 ", 0, 0, -15.0},
          {"+2.5", 0, 0, 2.5},
          {"-0", 0, 0, -0.0},
          {"0000000000000000000000000000000000001", 0, 0, 1.0},
          {"0.30000000000000004", 0, 0, 0.30000000000000004},
          // The scale factor divides only values written without exponent.
          {"12345", 3, 2, 0.12345},
          {"1.5", 0, -3, 1500.0},
          {"1.5E2", 0, 2, 150.0},
          {"1e400", 0, 0, kInf},
          {"-1e400", 0, 0, -kInf},
          {"1e-400", 0, 0, 0.0},
          {"-1e-400", 0, 0, -0.0},
          {"9999999999e99999999999999", 0, 0, kInf},
          {"4.9406564584124654e-324", 0, 0, 5e-324},
      },
      true);
}

TEST(ParseDoubleField, NonFiniteWords) {
  // NaN is unequal to itself, so these texts cannot go through the comparing helper. Blanks inside
  // the word are skipped just as they are inside numbers.
  for (const char* text : {"nan", " NaN ", "-NaN", "N a N"}) {
    const auto v = rio::parse_double_field(text, 2);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_TRUE(std::isnan(*v)) << text;
  }
  expect_parse_double({{"Inf", 0, 0, kInf},
                       {"  -infinity", 0, 0, -kInf},
                       {"+INFINITY", 0, 0, kInf},
                       {"infin", 0, 0, std::nullopt},
                       {"nana", 0, 0, std::nullopt},
                       {"infinity1", 0, 0, std::nullopt}},
                      true);
}

TEST(ParseDoubleField, RejectsMalformedFields) {
  std::vector<ParseCase> cases;
  // A field needs at least one mantissa digit, at most one point and one sign, and a complete
  // whole-number exponent if one is begun. A tab does not count as a blank, and hexadecimal
  // notation is not accepted.
  for (const char* text : {"1.2.3", "1.0E", "1.0E+", "abc", "1-", "1+2+3", "--1", "1e5.0", ".", "-",
                           "E5", "+e5", "1.0Q5", "1,5", "1.5e3x", "1.5 x", "0x10", "1e+-5", "\t1"}) {
    cases.push_back({text, 2, 0, std::nullopt});
  }
  expect_parse_double(cases, true);
}

// Correct rounding must see the whole mantissa: 1 + 2^-53 is the exact
// midpoint between 1 and the next double, so it rounds to even (1) unless
// any later digit, however far away, is nonzero.
TEST(ParseDoubleField, LongMantissaRoundsOnEveryDigit) {
  const std::string mid = "1.00000000000000011102230246251565404236316680908203125";
  // The 800 zeros put the deciding 1 far beyond the digits a fixed-size buffer would usually keep;
  // a reader that cut them off would return 1.0 in the third case. In the last case doubles near
  // 10 are about 1.78e-15 apart, and the excess of 1.11e-15 is more than half of that, so the
  // upper neighbour is right.
  expect_parse_double({{mid, 0, 0, 1.0},
                       {mid + std::string(800, '0'), 0, 0, 1.0},
                       {mid + std::string(800, '0') + "1", 0, 0, std::nextafter(1.0, 2.0)},
                       {mid + std::string(800, '0') + "1E1", 0, 0, 10.000000000000002}},
                      true);
}

// Decimal texts just off a float midpoint: going through double lands on the
// midpoint and then ties to even, the wrong side.
TEST(ParseFloat, ConvertsStraightFromDecimal) {
  const float one_up = std::nextafter(1.0f, 2.0f);  // 1 + 2^-23
  struct Case {
    std::string text;
    int d;
    float expected;
  };
  // The second text is the first without its point, restored by d = 30, so both readings must give
  // the same float. The last three cases cover overflow to infinity, underflow to zero and the
  // smallest subnormal number.
  const std::vector<Case> cases = {
      // 1 + 2^-24 plus a hair: nearer to 1 + 2^-23 than to 1.
      {"1.000000059604644775390625000001", 0, one_up},
      {"1000000059604644775390625000001", 30, one_up},
      // 1 + 3 * 2^-24 minus a hair: nearer to 1 + 2^-23 than to 1 + 2^-22.
      {"1.000000178813934326171874999999", 0, one_up},
      {"0.1", 0, 0.1f},
      {"3.5e38", 0, std::numeric_limits<float>::infinity()},
      {"1e-50", 0, 0.0f},
      {"1.4e-45", 0, std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : cases) {
    const auto f = rio::parse_float_field(c.text, c.d);
    ASSERT_TRUE(f.has_value()) << c.text;
    EXPECT_EQ(*f, c.expected) << c.text;
    const auto t = rio::parse_float_token(c.text);
    // The token reader is given no number of decimals, so the text that relies on d = 30 would
    // mean another value there and is not compared.
    if (c.d == 0) {
      ASSERT_TRUE(t.has_value()) << c.text;
      EXPECT_EQ(*t, c.expected) << c.text;
    }
  }
  // The first three really do differ when rounded twice.
  for (std::size_t i = 0; i < 3; ++i) {
    // Guards the test data itself: by way of double the first two texts end at 1 and the third at
    // 1 + 2^-22, so a reader taking that detour would fail the checks above.
    const double via = *rio::parse_double_field(cases[i].text, cases[i].d);
    EXPECT_NE(static_cast<float>(via), cases[i].expected) << cases[i].text;
  }
  EXPECT_FALSE(rio::parse_float_field("1..0", 0).has_value());
}

TEST(ParseIntField, Fields) {
  // Accepted values are limited to the 32-bit range although the result type is wider: 2147483647
  // passes and 2147483648 does not. The limit concerns the value and not the length, so a long run
  // of leading zeros is harmless. Blanks are skipped, even between sign and digits, and a blank
  // field is zero.
  const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
      {"  12", 12},
      {" 1 2", 12},
      {"    ", 0},
      {"", 0},
      {"-7", -7},
      {" - 5", -5},
      {"+4", 4},
      {"2147483647", 2147483647LL},
      {"-2147483648", -2147483648LL},
      {"00000000000000000000000000042", 42},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"-", std::nullopt},
      {"1-", std::nullopt},
      {"+-1", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(rio::parse_int_field(text), expected) << '"' << text << '"';
  }
}

// A token has the same range limit as a field but is stricter about its text: an embedded blank or
// an empty token is rejected, where a field would give 12 for "1 2" and zero for no text.
TEST(ParseIntToken, Tokens) {
  const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
      {"12", 12},
      {"-3", -3},
      {"+4", 4},
      {"12.0", std::nullopt},
      {"1e2", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1 2", std::nullopt},
      {"2147483648", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(rio::parse_int_token(text), expected) << '"' << text << '"';
  }
}

TEST(ParseDoubleToken, Tokens) {
  // The d and k columns are placeholders, since false selects the token reader. Exponents without
  // a letter and with D are accepted as in fields, but blanks inside and empty text are not.
  expect_parse_double(
      {
          {"12", 0, 0, 12.0},
          {"1.5e3", 0, 0, 1500.0},
          {"1.5+3", 0, 0, 1500.0},
          {"-2.5D-1", 0, 0, -0.25},
          {"3.", 0, 0, 3.0},
          {".5", 0, 0, 0.5},
          {"-inf", 0, 0, -kInf},
          {"", 0, 0, std::nullopt},
          {"-", 0, 0, std::nullopt},
          {"1 2", 0, 0, std::nullopt},
          {"1.0E", 0, 0, std::nullopt},
          {"1.2.3", 0, 0, std::nullopt},
      },
      false);
  // Tested apart from the table because a NaN would fail the helper's equality check.
  const auto nan = rio::parse_double_token("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

}  // namespace
