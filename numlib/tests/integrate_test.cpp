/*
 * Checks cumint, which integrates tabulated points by parabolas and reports one piece per interval
 * plus their total. The local integrate wrapper fills w with 123 before the call, so an entry
 * cumint leaves alone shows up as a wrong number. w[i] belongs to the interval from x[i-1] to
 * x[i], and w[0], which has no interval, must come back as 0. The expected values come from
 * hand-worked tables, closed formulas and a fixture case that says which parabola each interval
 * takes.
 */
#include "numlib/integrate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fixture.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_case;

namespace {

struct Integral {
    std::vector<double> w;
    double value;
};

Integral integrate(const std::vector<double>& x, const std::vector<double>& y) {
    Integral r;
    r.w.assign(x.size(), 123.0);  // W(1) must be overwritten
    r.value = cumint(x.data(), y.data(), r.w.data(), static_cast<int>(x.size()));
    return r;
}

struct Worked {
    std::vector<double> x, y, w;
    double value;
};

class CumintWorked : public ::testing::TestWithParam<Worked> {};

TEST_P(CumintWorked, PiecesAndValue) {
    const Worked c = GetParam();
    const Integral r = integrate(c.x, c.y);
    ASSERT_EQ(r.w.size(), c.w.size());
    for (std::size_t i = 0; i < c.w.size(); ++i) EXPECT_NEAR(r.w[i], c.w[i], 1e-14) << i;
    EXPECT_NEAR(r.value, c.value, 1e-13);
}

INSTANTIATE_TEST_SUITE_P(
    Described, CumintWorked,
    ::testing::Values(
        // Simpson's rule on three points
        Worked{{0, 1, 2}, {1, 4, 1}, {0, 3, 3}, 6},
        // a rising line: every piece exact
        Worked{{0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, {0, 1.5, 2.5, 3.5, 4.5}, 12},
        // a falling line takes the forward parabolas, also exact
        Worked{{0, 1, 2, 3, 4}, {5, 4, 3, 2, 1}, {0, 4.5, 3.5, 2.5, 1.5}, 12}));

TEST(Cumint, ThreeEquallySpacedPointsFollowSimpson) {
    const double h = 0.25;
    const std::vector<double> x = {1, 1 + h, 1 + 2 * h}, y = {0.3, -1.1, 2.7};
    const Integral r = integrate(x, y);
    // The two half formulas add up to Simpson's rule, since 5-1, 8+8 and -1+5 over 12 give 1, 4
    // and 1 over 3. Here the pieces are about -0.20833 and 0.09167, and their sum is -0.11667.
    EXPECT_NEAR(r.w[1], h * (5 * y[0] + 8 * y[1] - y[2]) / 12, 1e-15);
    EXPECT_NEAR(r.w[2], h * (-y[0] + 8 * y[1] + 5 * y[2]) / 12, 1e-15);
    EXPECT_NEAR(r.value, h * (y[0] + 4 * y[1] + y[2]) / 3, 1e-15);
}

// Exact integral of q(x) = 1.5 - 2x + 0.75x^2.
double quad(double x) { return 1.5 - 2 * x + 0.75 * x * x; }
double quad_integral(double a, double b) {
    auto prim = [](double x) { return 1.5 * x - x * x + 0.25 * x * x * x; };
    return prim(b) - prim(a);
}

TEST(Cumint, QuadraticsExactFromTheSecondIntervalOn) {
    std::mt19937 gen(7);
    // Steps of at least 0.2 keep the abscissae strictly rising and uneven, so the first interval
    // cannot be exact by accident of equal spacing.
    std::uniform_real_distribution<double> step(0.2, 1.3);
    std::vector<double> x = {-2.0};
    for (int i = 1; i < 12; ++i) x.push_back(x.back() + step(gen));
    std::vector<double> y;
    for (double v : x) y.push_back(quad(v));
    const Integral r = integrate(x, y);
    // A parabola through three points of a quadratic is that quadratic, so these pieces come out
    // exact whichever neighbour is chosen.
    for (std::size_t i = 2; i < x.size(); ++i) EXPECT_NEAR(r.w[i], quad_integral(x[i - 1], x[i]), 1e-12) << i;
    // The first interval is exact only when X(3) - X(1) = 2 (X(2) - X(1)).
    EXPECT_GT(std::fabs(r.w[1] - quad_integral(x[0], x[1])), 1e-6);
    // The first two steps are both 0.5, which makes the first interval exact too, while the last
    // step of 1.2 keeps the grid uneven.
    std::vector<double> xe = {0.5, 1.0, 1.5, 2.7}, ye;
    for (double v : xe) ye.push_back(quad(v));
    const Integral e = integrate(xe, ye);
    EXPECT_NEAR(e.w[1], quad_integral(0.5, 1.0), 1e-15);
    EXPECT_NEAR(e.value, quad_integral(0.5, 2.7), 1e-14);
}

TEST(Cumint, ChoosesTheParabolaByTheChordSlopes) {
    const Case c = load_case("integrate.txt", "mixed");
    const Integral r = integrate(c["x"], c["y"]);
    const int n = c.integer("n");
    double sum = r.w[1];
    for (int i = 3; i <= n; ++i) {
        // i counts points from 1 and the fixture starts at the second interval, so i = 3 reads
        // entry 0 and is compared with w[2].
        const std::size_t k = static_cast<std::size_t>(i - 3);
        const bool forward = c["choice"][k] == 1;
        const double want = forward ? c["forward"][k] : c["backward"][k];
        EXPECT_NEAR(r.w[static_cast<std::size_t>(i - 1)], want, 1e-12) << "interval " << i << (forward ? " forward" : " backward");
        // The two parabolas differ enough for the choice to show.
        if (i < n) {
            EXPECT_GT(std::fabs(c["forward"][k] - c["backward"][k]), 1e-6) << i;
        }
        sum += r.w[static_cast<std::size_t>(i - 1)];
    }
    EXPECT_EQ(r.w[0], 0.0);
    EXPECT_DOUBLE_EQ(r.value, sum);
}

TEST(Cumint, EqualAbscissaeGiveNoFiniteValue) {
    const Integral r = integrate({0, 1, 1, 2}, {1, 2, 3, 4});
    // A zero-width interval may lead to an infinity or a NaN, and isfinite rejects both.
    EXPECT_FALSE(std::isfinite(r.value));
}

}  // namespace
