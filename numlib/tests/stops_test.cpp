// The paths that pause or end the run, through the driver program: each
// run has a fresh working directory, standard input that is no terminal,
// every pause answered with SIGTERM, and a time limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "subprocess.hpp"

using numlib::test::DriverRun;
using numlib::test::pause_text;
using numlib::test::run_driver;

namespace {

const std::string kResumed = "Execution resumes after PAUSE.\n";

// Builds the whole standard error text expected from a run that pauses once for each entry of
// texts, in that order. The process number comes from the run itself because it differs each time.
// Callers compare for equality, so a missing, extra or reordered pause fails too.
std::string pauses(const DriverRun& r, const std::vector<std::string>& texts) {
    std::string s;
    for (const auto& t : texts) s += pause_text(t, r.pid) + kResumed;
    return s;
}

// Splits driver output at white space and converts each token with strtod, which also accepts the
// spellings of infinity and NaN. A token that is no number becomes 0 and still counts, so the size
// checks in the tests count tokens.
std::vector<double> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> v;
    std::string tok;
    while (in >> tok) v.push_back(std::strtod(tok.c_str(), nullptr));
    return v;
}

// ---- refusals: one line on standard output, exit status 1 -------------

struct Refusal {
    // Passed to the driver as its only argument; it also supplies the test's name.
    const char* scenario;
    // The expected output without its line end, which the test adds.
    const char* line;
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, OneLineAndStatusOne) {
    const Refusal c = GetParam();
    const DriverRun r = run_driver({c.scenario});
    // Checked first and fatally: a run killed at its time limit has incomplete output and a signal
    // status, so the later comparisons would only add noise.
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(c.line) + "\n");
    EXPECT_EQ(r.err, "");
    // A refused call must leave no file behind in the working directory.
    EXPECT_TRUE(r.files.empty());
}

// Many of the rows sit one step outside a limit, such as 51 where 50 is allowed, or 200 and -1 for
// the range 0 to 199. Numbers are right-aligned in fixed-width fields, so the runs of blanks are
// part of what is compared.
INSTANTIATE_TEST_SUITE_P(
    Calls, Refused,
    ::testing::Values(
        Refusal{"gaussj-order", " Improper order in gaussj: N =    51, at most 50"},
        Refusal{"gaussj2-order", " Improper order in gaussj2: N =    51, LD =    60, N at most 50 and at most LD"},
        Refusal{"gaussj2-ld", " Improper order in gaussj2: N =     3, LD =     2, N at most 50 and at most LD"},
        Refusal{"cross-m200", "0 DEATH IN CROSSC: HALF-WIDTH OF THE SEARCH M=  200 IS NOT WITHIN 0 TO 199."},
        Refusal{"cross-mneg", "0 DEATH IN CROSSC: HALF-WIDTH OF THE SEARCH M=   -1 IS NOT WITHIN 0 TO 199."},
        Refusal{"cl1-sizes",
                " CL1: IMPROPER SIZES K, L, M, N =     3     0     0     1 FOR KLMD, KLM2D, NKLMD, N2D =     3     5     4     2"},
        Refusal{"cl1-negative",
                " CL1: IMPROPER SIZES K, L, M, N =     3    -1     0     1 FOR KLMD, KLM2D, NKLMD, N2D =     3     5     4     3"},
        Refusal{"cumint-n2", " cumint: at least 3 points needed, N =     2"},
        Refusal{"polylin-m51", " Improper number of coefficients in polylin: M =    51, 1 to 50 allowed"},
        Refusal{"polylin-m0", " Improper number of coefficients in polylin: M =     0, 1 to 50 allowed"},
        Refusal{"mrqmin-m51", " Improper number of coefficients in mrqmin: M =    51, NFIT =    51"},
        Refusal{"mrqmin-nfit", " Improper number of coefficients in mrqmin: M =     2, NFIT =     3"},
        Refusal{"mrqmin-nostart", " No fit under way in mrqmin: the first call needs LAMBDA < 0"},
        Refusal{"mrqmin-step-outside", " Improper coefficient number in LISTA: mrqmin, M =     2"},
        Refusal{"mrqcof-outside", " Improper coefficient number in LISTA: mrqcof, M =     2"},
        Refusal{"covsrt-outside", " Improper coefficient number in LISTA: covsrt, M =     3"},
        Refusal{"covsrt2-ld", " Improper leading dimension in covsrt2: LD =     2, M =     3"},
        Refusal{"polyfit-m51", " Improper number of coefficients in polyfit: M =    51, 1 to 50 allowed"},
        Refusal{"polyfit-m0", " Improper number of coefficients in polyfit: M =     0, 1 to 50 allowed"},
        Refusal{"wrdat-m51", " Improper number of coefficients in wrdat: M =    51, at most 50"}),
    [](const ::testing::TestParamInfo<Refusal>& p) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "cl1-sizes" becomes "cl1_sizes".
        std::string name = p.param.scenario;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

TEST(Stops, ImproperListPausesBeforeTheRefusal) {
    const DriverRun r = run_driver({"mrqmin-outside"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    // The pause does not end the run: SIGTERM lets it go on, and only then does the refusal give
    // the line on standard output and status 1.
    EXPECT_EQ(r.err, pauses(r, {"Improper permutation in LISTA"}));
    EXPECT_EQ(r.out, " Improper coefficient number in LISTA: mrqmin, M =     3\n");
}

TEST(Stops, CrossWithTooFewPixelsWritesItsTwoLinesOnUnitOne) {
    const DriverRun r = run_driver({"cross-bunged"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Fatal because at() below would throw if the file were absent.
    ASSERT_EQ(r.files.count("fort.1"), 1u);
    EXPECT_EQ(r.files.at("fort.1"),
              "0 DEATH IN CROSSC: MAX + MIN OF POINTS TO BE CROSS-CORRELATED ARE BUNGED.\n"
              "  MAX=    3   MIN =    4\n");
    EXPECT_EQ(r.files.count("fort.8"), 0u);  // no lag table
}

// ---- pauses: the run waits for SIGTERM, then goes on -----------------

TEST(Pauses, ZeroPivotPausesOnceAndGoesOnWithInfinities) {
    const DriverRun r = run_driver({"gaussj-singular"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.pauses_answered, 1);
    EXPECT_EQ(r.err, pauses(r, {"Singular matrix"}));
    const auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 6u);  // A by columns, then B
    // Infinities compare equal to themselves, so EXPECT_EQ can check their signs; a NaN in any
    // place would fail.
    const double inf = INFINITY;
    const double want[] = {inf, -inf, -inf, inf, inf, -inf};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], want[i]) << i;
}

TEST(Pauses, ColumnChosenTwicePausesAtEverySearchedRow) {
    // All-zero matrix of order 3: a zero pivot at (3,3); then no element is
    // a number, so column 3 is chosen again and the third search meets it
    // in rows 1, 2 and 3; its pivot is 0 again.
    const DriverRun r = run_driver({"gaussj-zero3"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    // Five pauses: one for the first zero pivot, three from the search in rows 1 to 3, and one for
    // the second zero pivot. The search's message has a leading blank of its own, which tells the
    // two sources apart.
    EXPECT_EQ(r.err, pauses(r, {"Singular matrix", " Singular matrix", " Singular matrix", " Singular matrix",
                                "Singular matrix"}));
    const auto v = numbers(r.out);
    // Nine matrix elements and three right-hand sides; only their number is checked.
    ASSERT_EQ(v.size(), 12u);
}

TEST(Pauses, LinearFitOnTooFewPointsGoesOnAfterThePause) {
    const DriverRun r = run_driver({"polylin-singular"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, pauses(r, {"Singular matrix"}));
    const auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 3u);
    // Infinity and NaN are both accepted here, unlike in the order 2 test, which fixes each value.
    for (double d : v) EXPECT_FALSE(std::isfinite(d));
}

TEST(Pauses, DuplicateInListPausesAndNothingIsWrittenBeyondM) {
    const DriverRun r = run_driver({"mrqmin-duplicate"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, pauses(r, {"Improper permutation in LISTA", "Improper permutation in LISTA"}));
    const auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], -99);  // the element after the list
}

TEST(Pauses, FitWithAnUndeterminedCoefficient) {
    // All abscissae 0: the second coefficient has derivative 0 everywhere.
    // Two rejected steps and the covariance call each meet a zero pivot.
    const DriverRun r = run_driver({"polyfit-singular"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, pauses(r, {"Singular matrix", "Singular matrix", "Singular matrix"}));
    const auto v = numbers(r.out);
    ASSERT_EQ(v.size(), 3u);
    // Both steps were rejected, so the coefficients are still the starting values 1 and 0, the
    // same pattern that guessa gives.
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 3.0);
}

// ---- the fit report ---------------------------------------------------

// A real in free format: blank, sign or blank, 9 significant digits with a
// point (zero as "0.").
std::string list_real(double v) {
    char buf[64];
    // The sign is left out here and placed at the end. %G drops trailing zeros, so 0.25 stays
    // "0.25" and 1 becomes "1", which still lacks its point.
    std::snprintf(buf, sizeof buf, "%.9G", std::fabs(v));
    std::string d = buf;
    if (v == 0) d = "0.";
    if (d.find('.') == std::string::npos) {
        const auto e = d.find('E');
        // Without an exponent the point goes last, 100 giving "100."; otherwise it goes before the
        // E, 1E+10 giving "1.E+10".
        if (e == std::string::npos) d += '.';
        else d.insert(e, ".");
    }
    // A negative zero takes the blank, not the minus sign. Thus -0.5 gives " -0.5" and 1 gives "
    // 1.".
    return std::string(" ") + (std::signbit(v) && v != 0 ? "-" : " ") + d;
}

// Expected curve table: 101 rows in 100 equal steps, the first at xmin and the last at xmax, up to
// rounding. The array has four elements whatever the fit's size, so a shorter fit must pass zeros
// for the rest.
std::string table(const double (&c)[4], double xmin, double xmax) {
    std::string s;
    const double d = xmax - xmin;
    for (int i = 1; i <= 101; ++i) {
        // The order of operations here and in the polynomial fixes how the sums round. The text is
        // compared to nine digits, so rearranging either expression could change a last digit.
        const double x = static_cast<double>(i - 1) * d / 100.0 + xmin;
        const double y = c[1] * x + c[0] + x * x * c[2] + x * x * x * c[3];
        s += list_real(y) + list_real(x) + "\n";
    }
    return s;
}

TEST(Report, ThreeCoefficients) {
    const DriverRun r = run_driver({"wrdat-m3"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // XMIN 1.27 -> 1.2, XMAX 3.14 -> 3.1 + 0.1f; A(4) lies beyond M and
    // counts as 0 in the table.
    const double xmax = 3.1 + static_cast<double>(0.1f);
    // 0.1f widened to double is slightly more than 0.1, which is why the sum is not 3.2.
    EXPECT_EQ(xmax, 3.200000001490116);
    const double c[4] = {1.0, -0.5, 0.25, 0.0};
    // The nine covariance values stand in 12-character fields, four to a line, so the ninth has a
    // line to itself. 0.10000E+06 fills its field completely and therefore touches the -0.25000
    // after it.
    const std::string want = std::string(" A values follow \n") +
                             "  1. -0.5  0.25\n"
                             " chi**2 =   12.346    \n"
                             " covarience matrix follows \n"
                             " 0.50000    -0.25000     0.10000E+06-0.25000    \n"
                             "  2.0000      0.0000     0.10000E+06  0.0000    \n"
                             " 0.12500    \n" +
                             table(c, 1.2, xmax);
    EXPECT_EQ(r.out, want);
}

TEST(Report, FourCoefficientsNegativeRangeAndSmallChiSquare) {
    const DriverRun r = run_driver({"wrdat-m4"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    // -1.27 rounds toward zero to -1.2; XMIN = XMAX gives a range of 0.1f.
    const double c[4] = {2.0, 0.0, -1.0, 0.5};
    // Chi-square 0.001 is below 0.1 and so appears with an exponent, while 12.346 in the test
    // above has fixed form followed by four blanks. Sixteen covariance values fill four complete
    // lines.
    const std::string want = std::string(" A values follow \n") +
                             "  2.  0. -1.  0.5\n"
                             " chi**2 =  0.10000E-02\n"
                             " covarience matrix follows \n"
                             "  1.0000      0.0000      0.0000      0.0000    \n"
                             "  0.0000      2.0000      0.0000      0.0000    \n"
                             "  0.0000      0.0000      3.0000      0.0000    \n"
                             "  0.0000      0.0000      0.0000      4.0000    \n" +
                             table(c, -1.2, -1.2 + static_cast<double>(0.1f));
    EXPECT_EQ(r.out, want);
    // The first and last abscissae of the table.
    EXPECT_NE(r.out.find(" -1.2\n"), std::string::npos);
}

}  // namespace
