#include "numlib/closedfits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fixture.hpp"
#include "lapack.hpp"

using namespace numlib;
using numlib::test::load_case;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Fitline, ThreePointsOnALine) {
    const double x[] = {0, 1, 2}, y[] = {1, 3, 5};
    double slope = 0, intercept = 0;
    fitline(x, y, 3, slope, intercept);
    EXPECT_DOUBLE_EQ(slope, 2.0);
    EXPECT_DOUBLE_EQ(intercept, 1.0);
}

TEST(Fitline, OnePointGivesFlatLineThroughIt) {
    const double x[] = {kNaN}, y[] = {4.5};
    double slope = 9, intercept = 9;
    fitline(x, y, 1, slope, intercept);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 4.5);
}

TEST(Fitline, MatchesNumpyLeastSquares) {
    const auto c = load_case("closedfits.txt", "fitline");
    const auto& x = c["x"];
    const auto& y = c["y"];
    double slope, intercept;
    fitline(x.data(), y.data(), static_cast<int>(x.size()), slope, intercept);
    EXPECT_NEAR(slope, c.num("slope"), 1e-12 * std::fabs(c.num("slope")));
    EXPECT_NEAR(intercept, c.num("intercept"), 1e-12 * std::fabs(c.num("intercept")));
}

TEST(Fitline, EqualAbscissaeGiveNoFiniteResult) {
    const double x[] = {2, 2, 2}, y[] = {1, 2, 3};
    double slope, intercept;
    fitline(x, y, 3, slope, intercept);
    EXPECT_FALSE(std::isfinite(slope));
    EXPECT_FALSE(std::isfinite(intercept));
}

struct ParabolCase {
    std::vector<double> x, y;
    double a, b, c;
};

class ParabolWorked : public ::testing::TestWithParam<ParabolCase> {};

TEST_P(ParabolWorked, FitsAndLeavesShiftedAbscissae) {
    ParabolCase p = GetParam();
    std::vector<double> x = p.x;
    double a, b, c;
    parabol(x.data(), p.y.data(), static_cast<int>(x.size()), a, b, c);
    EXPECT_NEAR(a, p.a, 1e-12);
    EXPECT_NEAR(b, p.b, 1e-11);
    EXPECT_NEAR(c, p.c, 1e-11);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], p.x[i] - p.x[0]);
}

INSTANTIATE_TEST_SUITE_P(Worked, ParabolWorked,
                         ::testing::Values(ParabolCase{{1, 2, 3}, {2, 8, 18}, 2, 0, 0},
                                           ParabolCase{{2, 3, 4, 5}, {1, 3, 7, 13}, 1, -3, 3}));

TEST(Parabol, MatchesNumpyLeastSquares) {
    const auto f = load_case("closedfits.txt", "parabol");
    std::vector<double> x = f["x"];
    double a, b, c;
    parabol(x.data(), f["y"].data(), static_cast<int>(x.size()), a, b, c);
    EXPECT_NEAR(a, f.num("a"), 1e-9 * std::fabs(f.num("a")));
    EXPECT_NEAR(b, f.num("b"), 1e-9 * std::fabs(f.num("b")));
    EXPECT_NEAR(c, f.num("c"), 1e-9 * std::fabs(f.num("c")));
}

TEST(Parabol, TwoDistinctAbscissaeGiveNoFiniteResult) {
    double x[] = {1, 1, 2};
    const double y[] = {1, 2, 3};
    double a, b, c;
    parabol(x, y, 3, a, b, c);
    EXPECT_FALSE(std::isfinite(a));
}

// Rows as written, stored by columns.
std::vector<double> by_columns(const double (&rows)[3][3]) {
    std::vector<double> m(9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i + 3 * j] = rows[i][j];
    return m;
}

TEST(Inv33m, WorkedMatrices) {
    const double m1[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    const double i1[3][3] = {{1, -2, 0}, {0, 1, 0}, {0, 0, 1}};
    const double m2[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
    const double i2[3][3] = {{11.0 / 18, -2.0 / 9, 1.0 / 18}, {-2.0 / 9, 4.0 / 9, -1.0 / 9},
                             {1.0 / 18, -1.0 / 9, 5.0 / 18}};
    for (auto [m, want] : {std::pair{&m1, &i1}, std::pair{&m2, &i2}}) {
        const auto a = by_columns(*m);
        const auto expect = by_columns(*want);
        std::vector<double> r(9, kNaN);
        inv33m(a.data(), r.data());
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], expect[k], 1e-15) << k;
    }
}

TEST(Inv33m, MatchesLapackAndAllowsTheSameArray) {
    const double rows[3][3] = {{4.1, -1.3, 0.7}, {2.2, 5.9, -3.1}, {-0.4, 1.8, 2.6}};
    auto m = by_columns(rows);
    auto ref = m;
    ASSERT_EQ(numlib::test::lapack_inverse(ref.data(), 3, 3), 0);
    std::vector<double> separate(9);
    inv33m(m.data(), separate.data());
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(separate[k], ref[k], 1e-14 * std::fabs(ref[k]) + 1e-16);
    inv33m(m.data(), m.data());
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], separate[k]) << k;
}

TEST(Inv33m, SingularMatrixGivesNoFiniteResult) {
    const double rows[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}};
    const auto m = by_columns(rows);
    std::vector<double> r(9);
    inv33m(m.data(), r.data());
    EXPECT_FALSE(std::isfinite(r[0]));
}

}  // namespace
