/*
 * Checks polyfit against stored reference cases and small hand-made inputs, then checks the
 * helpers fixlst, guessa, fixsig and minmax on their own. The parameterised test fits the same
 * data through the short call and through the call that also returns covariance and abscissa
 * range, and requires identical results. Several buffers start as NaN or marker numbers, so that
 * an element left unset or written past the end fails an expectation.
 */
#include "numlib/polyfit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fixture.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_case;

namespace {

// Leading dimension of the covariance buffer: element (i, j) lies at i + j * 50 whatever m is,
// while the reference matrix is packed with m rows per column.
constexpr int kLd = 50;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class PolyfitFixture : public ::testing::TestWithParam<const char*> {};

// The final coefficients and chi-square are those of the last step of the
// reference sequence; the covariance matrix is the inverse of the final
// curvature matrix.
TEST_P(PolyfitFixture, EndsWhereTheReferenceSequenceEnds) {
    const Case c = load_case("levmar.txt", GetParam());
    const int n = c.integer("n"), m = c.integer("m"), steps = c.integer("steps");
    std::vector<double> a(static_cast<std::size_t>(m), kNaN), cov(kLd * kLd, kNaN);
    double chi2, xmin, xmax;
    polyfit(c["x"].data(), c["y"].data(), c["sig"].data(), m, a.data(), chi2, n);
    const auto& coefs = c["coefs"];
    for (int i = 0; i < m; ++i) {
        // The reference stores m coefficients per step, one step after another: with m = 3 and
        // steps = 4 the last step starts at index 9.
        const double want = coefs[static_cast<std::size_t>(i + (steps - 1) * m)];
        EXPECT_NEAR(a[static_cast<std::size_t>(i)], want, 1e-10 * (1 + std::fabs(want))) << i;
    }
    const double want_chi2 = c["chi2s"][static_cast<std::size_t>(steps - 1)];
    EXPECT_NEAR(chi2, want_chi2, 1e-9 * want_chi2 + 1e-18);

    std::vector<double> b(static_cast<std::size_t>(m));
    double chi2b;
    polyfit(c["x"].data(), c["y"].data(), c["sig"].data(), m, b.data(), chi2b, n, cov.data(), xmin, xmax);
    // Exact equality is meant: b went in as zeros and a as NaN, so this also shows that the
    // incoming coefficients have no influence.
    EXPECT_EQ(b, a);
    EXPECT_EQ(chi2b, chi2);
    const auto& want = c["cov"];
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            const double w = want[static_cast<std::size_t>(i + j * m)];
            EXPECT_NEAR(cov[static_cast<std::size_t>(i + j * kLd)], w, 1e-8 * std::fabs(w) + 1e-12);
        }
    double lo = c["x"][0], hi = c["x"][0];
    for (double v : c["x"]) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_EQ(xmin, lo);
    EXPECT_EQ(xmax, hi);
}

INSTANTIATE_TEST_SUITE_P(Fits, PolyfitFixture, ::testing::Values("line", "quadratic", "near_start"));

TEST(Polyfit, StraightLineAsDescribed) {
    const double x[] = {0, 1, 2, 3, 4}, y[] = {1, 3, 5, 7, 9}, sig[] = {1, 1, 1, 1, 1};
    double a[2], chi2;
    polyfit(x, y, sig, 2, a, chi2, 5);
    // The data are exactly 1 + 2x, but the iteration stops just short of that line, so the
    // expected values are its stopping point and not 1 and 2.
    EXPECT_NEAR(a[0], 1.0002, 5e-5);
    EXPECT_NEAR(a[1], 1.99992, 5e-6);
    EXPECT_NEAR(chi2, 7.4e-8, 0.05e-8);
}

TEST(Polyfit, CloseToTheExactLeastSquaresSolution) {
    const Case c = load_case("levmar.txt", "quadratic");
    double a[3], chi2;
    polyfit(c["x"].data(), c["y"].data(), c["sig"].data(), 3, a, chi2, c.integer("n"));
    // Convergence is declared on a chi-square change of 0.05.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], c["lstsq"][static_cast<std::size_t>(i)], 0.02) << i;
}

TEST(Polyfit, ChiSquareThatIsNeverFiniteStopsAfterAllSteps) {
    // The middle point has sigma 0, and the start coefficient 1 misses its y = 3 by 2, so its
    // chi-square term is not finite.
    const double x[] = {0, 1, 2}, y[] = {1, 3, 5}, sig[] = {1, 0, 1};
    double a[1] = {kNaN}, chi2, xmin, xmax;
    std::vector<double> cov(kLd * kLd, 5.0);
    polyfit(x, y, sig, 1, a, chi2, 3, cov.data(), xmin, xmax);
    EXPECT_EQ(a[0], 1.0);  // the start coefficient: no step accepted
    EXPECT_FALSE(std::isfinite(chi2));
    EXPECT_TRUE(std::isnan(cov[0]));  // no covariance after an unfinished fit
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 2.0);
}

TEST(Helpers, Fixlst) {
    int lista[5] = {9, 9, 9, 9, 9}, nfit = 0;
    fixlst(lista, 4, nfit);
    EXPECT_EQ(nfit, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lista[i], i + 1);
    EXPECT_EQ(lista[4], 9);
}

TEST(Helpers, Guessa) {
    double a[4] = {7, 7, 7, 7};
    guessa(a, 3);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(a[2], 0.0);
    EXPECT_EQ(a[3], 7.0);
    double b[2] = {7, 7};
    guessa(b, 1);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], 7.0);
}

TEST(Helpers, Fixsig) {
    double s[3] = {1, 2, 3};
    fixsig(s, 2);
    EXPECT_EQ(s[0], 100.0);
    EXPECT_EQ(s[1], 100.0);
    EXPECT_EQ(s[2], 3.0);
    fixsig(s + 2, 0);
    EXPECT_EQ(s[2], 3.0);
}

TEST(Helpers, Minmax) {
    const double x[] = {3, -1, 7, 7, -1};
    double lo, hi;
    minmax(x, 5, lo, hi);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 7.0);
    // A NaN after the first element loses every comparison and is passed over; a NaN in first
    // place, as in z below, stays as both results.
    const double y[] = {2, kNaN, -4};
    minmax(y, 3, lo, hi);
    EXPECT_EQ(lo, -4.0);
    EXPECT_EQ(hi, 2.0);
    const double z[] = {kNaN, 1, 2};
    minmax(z, 3, lo, hi);
    EXPECT_TRUE(std::isnan(lo));
    EXPECT_TRUE(std::isnan(hi));
}

}  // namespace
