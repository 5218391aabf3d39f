#include "numlib/gaussjordan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "lapack.hpp"

using namespace numlib;

namespace {

constexpr int kLd = 50;
constexpr double kSentinel = -12345.5;

// A square matrix of order n stored with leading dimension ld, the unused
// rows filled with a sentinel that must survive.
struct Square {
    int n, ld;
    std::vector<double> v;
    Square(int n_, int ld_, int cols) : n(n_), ld(ld_), v(static_cast<std::size_t>(ld_ * cols), kSentinel) {}
    double& operator()(int i, int j) { return v[static_cast<std::size_t>((i - 1) + (j - 1) * ld)]; }
};

TEST(Gaussj, OrderZeroChangesNothing) {
    Square a(0, kLd, kLd), b(0, kLd, 1);
    const auto before = a.v;
    gaussj(a.v.data(), 0, b.v.data(), 1);
    EXPECT_EQ(a.v, before);
}

TEST(Gaussj, OrderOne) {
    Square a(1, kLd, kLd), b(1, kLd, 1);
    a(1, 1) = 4;
    b(1, 1) = 2;
    gaussj(a.v.data(), 1, b.v.data(), 1);
    EXPECT_EQ(a(1, 1), 0.25);
    EXPECT_EQ(b(1, 1), 0.5);
}

TEST(Gaussj, IdentityComesBackUnchanged) {
    Square a(3, kLd, kLd), b(3, kLd, 1);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) a(i, j) = i == j;
        b(i, 1) = 10 * i;
    }
    gaussj(a.v.data(), 3, b.v.data(), 1);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(a(i, j), i == j ? 1.0 : 0.0);
        EXPECT_EQ(b(i, 1), 10.0 * i);
    }
}

TEST(Gaussj, ExchangeMatrixIsItsOwnInverse) {
    Square a(2, kLd, kLd), b(2, kLd, 1);
    a(1, 1) = 0, a(1, 2) = 1, a(2, 1) = 1, a(2, 2) = 0;
    b(1, 1) = 3, b(2, 1) = 7;
    gaussj(a.v.data(), 2, b.v.data(), 1);
    EXPECT_EQ(a(1, 1), 0.0);
    EXPECT_EQ(a(1, 2), 1.0);
    EXPECT_EQ(a(2, 1), 1.0);
    EXPECT_EQ(a(2, 2), 0.0);
    EXPECT_EQ(b(1, 1), 7.0);
    EXPECT_EQ(b(2, 1), 3.0);
}

TEST(Gaussj, NoQualifyingElementInTheFirstStage) {
    // A NaN never qualifies as pivot; the elimination still stays inside
    // the matrix and goes on without a pause.
    Square a(1, kLd, kLd), b(1, kLd, 1);
    a(1, 1) = std::nan("");
    b(1, 1) = 1;
    gaussj(a.v.data(), 1, b.v.data(), 1);
    EXPECT_TRUE(std::isnan(a(1, 1)));
    EXPECT_TRUE(std::isnan(b(1, 1)));
    EXPECT_EQ(a(2, 1), kSentinel);
}

struct RandomCase {
    int n, ld, nb;
    bool fixed_ld;  // gaussj (leading dimension 50) or gaussj2
};

class GaussjRandom : public ::testing::TestWithParam<RandomCase> {};

// Inverse and solutions against LAPACK on well-conditioned random systems;
// nothing outside the leading blocks is touched.
TEST_P(GaussjRandom, MatchesLapack) {
    const RandomCase c = GetParam();
    std::mt19937 gen(1000u + static_cast<unsigned>(c.n));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Square a(c.n, c.ld, c.ld), b(c.n, c.ld, c.nb + 1);
    std::vector<double> ra(static_cast<std::size_t>(c.n * c.n)), rb(static_cast<std::size_t>(c.n * c.nb));
    for (int j = 1; j <= c.n; ++j)
        for (int i = 1; i <= c.n; ++i) {
            a(i, j) = u(gen) + (i == j ? 2.0 : 0.0);
            ra[static_cast<std::size_t>((i - 1) + (j - 1) * c.n)] = a(i, j);
        }
    for (int j = 1; j <= c.nb; ++j)
        for (int i = 1; i <= c.n; ++i) {
            b(i, j) = 5.0 * u(gen);
            rb[static_cast<std::size_t>((i - 1) + (j - 1) * c.n)] = b(i, j);
        }
    auto rinv = ra;
    ASSERT_EQ(numlib::test::lapack_inverse(rinv.data(), c.n, c.n), 0);
    ASSERT_EQ(numlib::test::lapack_solve(ra.data(), c.n, c.n, rb.data(), c.nb, c.n), 0);

    if (c.fixed_ld) gaussj(a.v.data(), c.n, b.v.data(), c.nb);
    else gaussj2(a.v.data(), c.n, c.ld, b.v.data(), c.nb);

    const double tol = 1e-12 * c.n;
    for (int j = 1; j <= c.ld; ++j)
        for (int i = 1; i <= c.ld; ++i) {
            if (i <= c.n && j <= c.n)
                EXPECT_NEAR(a(i, j), rinv[static_cast<std::size_t>((i - 1) + (j - 1) * c.n)], tol) << i << "," << j;
            else
                ASSERT_EQ(a(i, j), kSentinel) << i << "," << j;
        }
    for (int j = 1; j <= c.nb + 1; ++j)
        for (int i = 1; i <= c.ld; ++i) {
            if (i <= c.n && j <= c.nb)
                EXPECT_NEAR(b(i, j), rb[static_cast<std::size_t>((i - 1) + (j - 1) * c.n)], tol * 5) << i << "," << j;
            else
                ASSERT_EQ(b(i, j), kSentinel) << i << "," << j;
        }
}

INSTANTIATE_TEST_SUITE_P(Orders, GaussjRandom,
                         ::testing::Values(RandomCase{2, kLd, 1, true}, RandomCase{5, kLd, 3, true},
                                           RandomCase{17, kLd, 2, true}, RandomCase{50, kLd, 1, true},
                                           RandomCase{4, 7, 2, false}, RandomCase{9, 9, 3, false},
                                           RandomCase{50, 50, 0, false}, RandomCase{30, 41, 1, false}));

TEST(Gaussj2, UsesOnlyTheLeadingBlockOfItsLeadingDimension) {
    // LD = 3, N = 2: elements (1,1), (2,1), (1,2), (2,2) at positions 1, 2, 4, 5.
    double a[9] = {2, 1, -7, 1, 3, -7, -7, -7, -7};
    double b[6] = {3, 4, -7, -7, -7, -7};
    gaussj2(a, 2, 3, b, 1);
    // inverse of [[2, 1], [1, 3]] is [[3, -1], [-1, 2]] / 5
    EXPECT_NEAR(a[0], 0.6, 1e-15);
    EXPECT_NEAR(a[1], -0.2, 1e-15);
    EXPECT_NEAR(a[3], -0.2, 1e-15);
    EXPECT_NEAR(a[4], 0.4, 1e-15);
    EXPECT_NEAR(b[0], 1.0, 1e-15);
    EXPECT_NEAR(b[1], 1.0, 1e-15);
    for (int k : {2, 5, 6, 7, 8}) EXPECT_EQ(a[k], -7.0) << k;
    for (int k : {2, 3, 4, 5}) EXPECT_EQ(b[k], -7.0) << k;
}

}  // namespace
