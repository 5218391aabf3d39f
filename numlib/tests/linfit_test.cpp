/*
 * Checks polylin, a direct weighted least-squares polynomial fit, and funcs, which supplies the
 * powers of the abscissa. run() wraps the call, filling the 50 x 50 covariance array with a
 * sentinel first so that later checks can tell written cells from untouched ones. Expected results
 * come from the weighted mean, from data lying exactly on a polynomial, from fixture cases and
 * from the way a fit responds when its uncertainties are scaled.
 */
#include "numlib/linfit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_case;

namespace {

constexpr int kLd = 50;
// 314.25 has an exact binary form, so an untouched cell can be tested for equality.
constexpr double kSentinel = 314.25;

struct Fit {
    std::vector<double> a, cov;
    double chi2 = 0;
};

Fit run(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& sig, int m) {
    Fit f;
    f.a.assign(static_cast<std::size_t>(m), 0.0);
    f.cov.assign(kLd * kLd, kSentinel);
    polylin(x.data(), y.data(), sig.data(), m, f.a.data(), f.cov.data(), f.chi2, static_cast<int>(x.size()));
    return f;
}

// Takes 1-based indices and steps by the full leading dimension of 50, not by m.
double at(const Fit& f, int i, int j) { return f.cov[static_cast<std::size_t>((i - 1) + (j - 1) * kLd)]; }

TEST(Funcs, PowersOfTheAbscissa) {
    // The fifth element is a guard that shows a write beyond the four powers asked for.
    double p[5] = {0, 0, 0, 0, -1};
    funcs(3.0, p, 4);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 3.0);
    EXPECT_EQ(p[2], 9.0);
    EXPECT_EQ(p[3], 27.0);
    EXPECT_EQ(p[4], -1.0);
    double q[1] = {5};
    // A count of 0 still writes the constant term, so the caller's array needs at least one
    // element.
    funcs(3.0, q, 0);
    EXPECT_EQ(q[0], 1.0);
}

TEST(Polylin, OneCoefficientIsTheWeightedMean) {
    const std::vector<double> x = {0, 1, 2}, y = {1, 2, 4}, sig = {1, 2, 0.5};
    const Fit f = run(x, y, sig, 1);
    // The weights are 1 over sigma squared: 1, 0.25 and 4, which add to 5.25. That gives a mean of
    // 17.5 / 5.25 = 3.3333, a variance of 0.1905 and a chi-square of 7.6667.
    const double sw = 1 + 0.25 + 4;
    const double mean = (1 + 2 * 0.25 + 4 * 4) / sw;
    EXPECT_NEAR(f.a[0], mean, 1e-15);
    EXPECT_NEAR(at(f, 1, 1), 1 / sw, 1e-16);
    const double chi2 = (1 - mean) * (1 - mean) + (2 - mean) * (2 - mean) * 0.25 + (4 - mean) * (4 - mean) * 4;
    EXPECT_NEAR(f.chi2, chi2, 1e-14);
}

TEST(Polylin, ExactPolynomialDataGiveZeroChiSquare) {
    const std::vector<double> x = {-1, 0, 2, 3, 5}, sig = {0.1, 3, 1, 0.5, 2};
    std::vector<double> y;
    for (double v : x) y.push_back(2 - v + 0.5 * v * v);
    const Fit f = run(x, y, sig, 3);
    EXPECT_NEAR(f.a[0], 2, 1e-12);
    EXPECT_NEAR(f.a[1], -1, 1e-12);
    EXPECT_NEAR(f.a[2], 0.5, 1e-12);
    // Chi-square sums squared rounding errors, so its bound is far smaller than the one on the
    // coefficients.
    EXPECT_NEAR(f.chi2, 0, 1e-20);
    const Fit line = run({0, 1, 2}, {1, 3, 5}, {1, 1, 1}, 2);
    EXPECT_NEAR(line.a[0], 1, 1e-14);
    EXPECT_NEAR(line.a[1], 2, 1e-14);
    EXPECT_NEAR(line.chi2, 0, 1e-26);
}

class PolylinFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PolylinFixture, MatchesNumpyWeightedLeastSquares) {
    const Case c = load_case("linfit.txt", GetParam());
    const int m = c.integer("m");
    const Fit f = run(c["x"], c["y"], c["sig"], m);
    for (int j = 0; j < m; ++j) {
        const double w = c["a"][static_cast<std::size_t>(j)];
        EXPECT_NEAR(f.a[static_cast<std::size_t>(j)], w, 1e-8 * (1 + std::fabs(w))) << j;
    }
    const auto& cov = c["cov"];
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= m; ++i) {
            // The fixture matrix is packed with stride m, while at() steps by 50, so the two need
            // separate index formulas.
            const double w = cov[static_cast<std::size_t>((i - 1) + (j - 1) * m)];
            EXPECT_NEAR(at(f, i, j), w, 1e-8 * std::fabs(w) + 1e-12) << i << "," << j;
        }
    EXPECT_NEAR(f.chi2, c.num("chi2"), 1e-9 * c.num("chi2"));
}

INSTANTIATE_TEST_SUITE_P(Fits, PolylinFixture, ::testing::Values("cubic", "sextic"));

TEST(Polylin, CovarianceIsExactlySymmetricAndConfinedToItsBlock) {
    const Case c = load_case("linfit.txt", "cubic");
    const Fit f = run(c["x"], c["y"], c["sig"], 4);
    for (int j = 1; j <= kLd; ++j)
        for (int i = 1; i <= kLd; ++i) {
            if (i <= 4 && j <= 4) EXPECT_EQ(at(f, i, j), at(f, j, i));
            else ASSERT_EQ(at(f, i, j), kSentinel) << i << "," << j;
        }
}

TEST(Polylin, ScalingTheUncertainties) {
    const Case c = load_case("linfit.txt", "cubic");
    std::vector<double> sig = c["sig"];
    // This fit has to run before the loop below changes sig in place.
    const Fit f = run(c["x"], c["y"], sig, 4);
    for (double& s : sig) s *= 4.0;  // a power of two: every weight scales exactly
    const Fit g = run(c["x"], c["y"], sig, 4);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(g.a[static_cast<std::size_t>(j)], f.a[static_cast<std::size_t>(j)], 1e-12 * (1 + std::fabs(f.a[static_cast<std::size_t>(j)])));
    // Sigmas 4 times larger make each weight 16 times smaller, so chi-square falls by 16, the
    // covariance grows by 16 and the coefficients stay put.
    EXPECT_NEAR(g.chi2, f.chi2 / 16.0, 1e-12 * f.chi2);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(at(g, i, j), 16.0 * at(f, i, j), 1e-10 * std::fabs(16.0 * at(f, i, j)) + 1e-14);
}

}  // namespace
