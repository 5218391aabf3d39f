/*
 * Checks cl1, which minimises the sum of absolute residuals of a linear system under optional
 * equality, inequality and sign constraints. A test loads rows through row(), sets any options,
 * calls solve() and then reads kode, iter, x, res and error from the same object. Rows are stacked
 * in a fixed order: k residual rows, l equalities, then m inequalities of the form coefficients
 * times x at most the right-hand side. Problem declares more room than the counts need, while
 * GuardedProblem allots the exact sizes and surrounds each array with guard cells.
 */
#include "numlib/l1fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "fixture.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_fixture;

namespace {

// One cl1 problem with its working storage, sized with some room to spare
// (the declared sizes are larger than the counts need).
struct Problem {
    // These sizes must stay declared ahead of the vectors, because members are initialised in
    // declaration order and the vector lengths are computed from them.
    int k, l, m, n;
    int klmd, klm2d, nklmd, n2d;
    std::vector<double> q, x, res, cu;
    std::vector<int> iu, s;
    // Both values go in and come out: kode carries the sign-restriction switch in and the status
    // out, and iter carries the pivot limit in and the pivots used out.
    int kode = 0, iter = 100;
    // A sum of absolute values is not negative, so -1 marks an error that has not been set.
    double toler = 1e-10, error = -1;

    Problem(int k_, int l_, int m_, int n_, int spare = 2)
        : k(k_), l(l_), m(m_), n(n_), klmd(k_ + l_ + m_ + spare), klm2d(k_ + l_ + m_ + 2 + spare),
          nklmd(n_ + k_ + l_ + m_ + spare), n2d(n_ + 2 + spare),
          q(static_cast<std::size_t>(klm2d * n2d), 0.0), x(static_cast<std::size_t>(n_ + spare), 0.0),
          res(static_cast<std::size_t>(klmd), 0.0), cu(static_cast<std::size_t>(2 * nklmd), 0.0),
          iu(static_cast<std::size_t>(2 * nklmd), 0), s(static_cast<std::size_t>(klmd), 0) {}

    // Indices count from 1 and the storage runs by columns with klm2d as the stride, so the spare
    // rows lie between one column and the next.
    double& Q(int i, int j) { return q[static_cast<std::size_t>((i - 1) + (j - 1) * klm2d)]; }
    // Row i of the problem: coefficients then right-hand side.
    void row(int i, const std::vector<double>& coef, double rhs) {
        for (int j = 1; j <= n; ++j) Q(i, j) = coef[static_cast<std::size_t>(j - 1)];
        Q(i, n + 1) = rhs;
    }
    // The call overwrites kode, iter, x, res and the tableau in q, so a second solve needs the
    // rows and options loaded again.
    void solve() {
        cl1(k, l, m, n, klmd, klm2d, nklmd, n2d, q.data(), kode, toler, iter, x.data(), res.data(), error,
            cu.data(), iu.data(), s.data());
    }
};

// Minimises |1-x| + |2-x| + |10-x|, whose minimiser is the median 2, with residuals -1, 0 and 8
// and a sum of 9.
Problem median_of_three() {
    Problem p(3, 0, 0, 1);
    p.row(1, {1}, 1);
    p.row(2, {1}, 2);
    p.row(3, {1}, 10);
    return p;
}

TEST(Cl1, MedianOfThree) {
    Problem p = median_of_three();
    p.solve();
    EXPECT_EQ(p.kode, 0);
    EXPECT_EQ(p.iter, 1);
    EXPECT_EQ(p.x[0], 2.0);
    EXPECT_EQ(p.res[0], -1.0);
    EXPECT_EQ(p.res[1], 0.0);
    EXPECT_EQ(p.res[2], 8.0);
    EXPECT_EQ(p.error, 9.0);
}

TEST(Cl1, PivotLimitZeroStopsBeforeTheFirstPivot) {
    Problem p = median_of_three();
    p.iter = 0;
    p.solve();
    EXPECT_EQ(p.kode, 3);
    EXPECT_EQ(p.iter, 0);
    EXPECT_EQ(p.x[0], 0.0);
    // With x still 0 the residuals equal the right-hand sides and their magnitudes add to 13. The
    // expected error is 11, because the first row counts as -1: -1 + 2 + 10.
    EXPECT_EQ(p.res[0], 1.0);
    EXPECT_EQ(p.res[1], 2.0);
    EXPECT_EQ(p.res[2], 10.0);
    // The row passed over in the ratio test enters ERROR with its sign.
    EXPECT_EQ(p.error, 11.0);
}

TEST(Cl1, SignRestrictedUnknownStaysAtItsBound) {
    Problem p(3, 0, 0, 1);
    p.row(1, {1}, -1);
    p.row(2, {1}, -2);
    p.row(3, {1}, -10);
    // An input kode of 1 makes cl1 read sign restrictions from x and res. The residual flags stay
    // at the 0 set by the constructor, which leaves the residuals free.
    p.kode = 1;
    p.x[0] = 1;  // X(1) >= 0
    p.solve();
    EXPECT_EQ(p.kode, 0);
    // Without the restriction the median -2 would win. Held at or above 0, the best x is the
    // starting value 0, so no pivot is made and the error is 1 + 2 + 10.
    EXPECT_EQ(p.iter, 0);
    EXPECT_EQ(p.x[0], 0.0);
    EXPECT_EQ(p.res[0], -1.0);
    EXPECT_EQ(p.res[1], -2.0);
    EXPECT_EQ(p.res[2], -10.0);
    EXPECT_EQ(p.error, 13.0);
}

// The points are (0,0), (1,1), (2,2) and (3,10), and the unknowns are intercept and slope. The
// line y = t meets the first three and leaves 7 at the last, where least squares would have spread
// the misfit over the points.
Problem line_fit() {
    Problem p(4, 0, 0, 2);
    const double b[] = {0, 1, 2, 10};
    for (int t = 0; t < 4; ++t) p.row(t + 1, {1.0, static_cast<double>(t)}, b[t]);
    return p;
}

TEST(Cl1, LineThroughThreeOfFourPoints) {
    Problem p = line_fit();
    p.solve();
    EXPECT_EQ(p.kode, 0);
    EXPECT_NEAR(p.x[0], 0.0, 1e-14);
    EXPECT_NEAR(p.x[1], 1.0, 1e-14);
    const double want[] = {0, 0, 0, 7};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.res[static_cast<std::size_t>(i)], want[i], 1e-14) << i;
    EXPECT_NEAR(p.error, 7.0, 1e-14);
}

TEST(Cl1, LineWithAnEqualityAndAnInequality) {
    Problem p(4, 1, 1, 2);
    const double b[] = {0, 1, 2, 10};
    for (int t = 0; t < 4; ++t) p.row(t + 1, {1.0, static_cast<double>(t)}, b[t]);
    p.row(5, {1, 0}, 0.5);  // X(1) = 0.5
    p.row(6, {0, 1}, 0.9);  // X(2) <= 0.9
    p.solve();
    EXPECT_EQ(p.kode, 0);
    EXPECT_NEAR(p.x[0], 0.5, 1e-14);
    // With the intercept held at 0.5 the cost is 8 for every slope from 0.75 to 0.9, so this line
    // fixes which of the tied solutions cl1 returns.
    EXPECT_NEAR(p.x[1], 0.75, 1e-14);
    // The last two entries belong to the constraints: 0 for the equality and the slack 0.9 - 0.75
    // for the inequality. Neither counts in the error, which is 0.5 + 0.25 + 0 + 7.25.
    const double want[] = {-0.5, -0.25, 0, 7.25, 0, 0.15};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.res[static_cast<std::size_t>(i)], want[i], 1e-14) << i;
    EXPECT_NEAR(p.error, 8.0, 1e-14);
}

TEST(Cl1, ContradictoryConstraintsAreInfeasible) {
    Problem p(1, 1, 1, 1);
    p.row(1, {1}, 3);
    p.row(2, {1}, 1);  // X(1) = 1
    p.row(3, {1}, 0);  // X(1) <= 0
    p.solve();
    EXPECT_EQ(p.kode, 1);
}

TEST(Cl1, ZeroRightHandSideKeepsItsRowSign) {
    // No column can enter, so the labels stay as the start left them.
    for (double rhs : {0.0, -1.0}) {
        Problem p(1, 0, 0, 1, 0);
        p.row(1, {0}, rhs);
        p.solve();
        EXPECT_EQ(p.kode, 0);
        EXPECT_EQ(p.iter, 0);
        // Column n + 2 holds the row labels after the call. The label here is n + 1 = 2, negated
        // for a negative right-hand side but not for 0.
        EXPECT_EQ(p.Q(1, p.n + 2), rhs == 0.0 ? 2.0 : -2.0);
        EXPECT_EQ(p.res[0], rhs);
        EXPECT_EQ(p.error, -rhs);
    }
}

// A caller's array with guard cells on both sides, which cl1 must leave as
// they are.
template <class T>
struct Guarded {
    static constexpr std::size_t kGuard = 8;
    static T guard() {
        if constexpr (std::is_same_v<T, double>) return -7.25e300;
        else return 0x5A5A5A5A;
    }
    // Holds 8 guard cells, the n cells the routine may use, and 8 more guard cells. A write that
    // lands among the guards is noticed, but a read there is not.
    std::vector<T> cells;
    explicit Guarded(std::size_t n) : cells(n + 2 * kGuard, guard()) {
        for (std::size_t i = kGuard; i < kGuard + n; ++i) cells[i] = T(0);
    }
    // Indexing starts at the first usable cell, so callers never add the guard offset themselves.
    T* data() { return cells.data() + kGuard; }
    T& operator[](std::size_t i) { return data()[i]; }
    bool intact() const {
        const T g = guard();
        // One pass checks both ends, pairing cell i with the i-th cell from the back, and compares
        // bytes so that the stored pattern has to match exactly.
        for (std::size_t i = 0; i < kGuard; ++i)
            if (std::memcmp(&cells[i], &g, sizeof g) != 0 || std::memcmp(&cells[cells.size() - 1 - i], &g, sizeof g) != 0)
                return false;
        return true;
    }
};

// A problem in arrays of exactly the sizes cl1 needs, each guarded.
struct GuardedProblem {
    // klm must be declared ahead of the arrays, since their lengths are computed from it.
    int k, l, m, n, klm;
    Guarded<double> q, x, res, cu;
    Guarded<int> iu, s;
    int kode = 0, iter = 100;
    double toler = 1e-10, error = -1;

    GuardedProblem(int k_, int l_, int m_, int n_)
        : k(k_), l(l_), m(m_), n(n_), klm(k_ + l_ + m_), q(static_cast<std::size_t>((klm + 2) * (n_ + 2))),
          x(static_cast<std::size_t>(n_)), res(static_cast<std::size_t>(klm)), cu(static_cast<std::size_t>(2 * (n_ + klm))),
          iu(static_cast<std::size_t>(2 * (n_ + klm))), s(static_cast<std::size_t>(klm)) {}
    void row(int i, const std::vector<double>& coef, double rhs) {
        for (int j = 1; j <= n; ++j) q[static_cast<std::size_t>((i - 1) + (j - 1) * (klm + 2))] = coef[static_cast<std::size_t>(j - 1)];
        q[static_cast<std::size_t>((i - 1) + n * (klm + 2))] = rhs;
    }
    void solve() {
        // The declared sizes are the smallest the counts allow, so a column of q has klm + 2 rows
        // and row() must use that same stride.
        cl1(k, l, m, n, klm, klm + 2, n + klm, n + 2, q.data(), kode, toler, iter, x.data(), res.data(), error,
            cu.data(), iu.data(), s.data());
    }
    bool guards_intact() const {
        return q.intact() && x.intact() && res.intact() && cu.intact() && iu.intact() && s.intact();
    }
};

TEST(Cl1, NegativeToleranceKeepsThePhaseTwoRowSearchInsideTheTableau) {
    // Phase 2 starts with a top block whose entries in the entering column
    // are all 0: the search names the block's first row, and a negative
    // TOLER lets the routine pivot on that 0. Expected values from the
    // separate python3 transcription of the method's nine steps in
    // cl1_steps.py (which reproduces the documented examples).
    const double inf = std::numeric_limits<double>::infinity();
    {
        GuardedProblem p(1, 2, 0, 2);
        p.row(1, {1, -1}, -1);
        p.row(2, {0, 0}, 2);
        p.row(3, {0, -3}, 3);
        p.toler = -1e-10;
        p.solve();
        // The guards are checked first because the results below mean little if the call wrote
        // outside its arrays.
        EXPECT_TRUE(p.guards_intact());
        EXPECT_EQ(p.kode, 0);
        EXPECT_EQ(p.iter, 2);
        EXPECT_EQ(p.x[0], inf);
        // A NaN is unequal to everything, itself included, so it needs isnan where the infinities
        // can be compared directly.
        EXPECT_TRUE(std::isnan(p.x[1]));
        EXPECT_EQ(p.res[0], -inf);
        EXPECT_EQ(p.res[1], 0.0);
        EXPECT_EQ(p.res[2], 0.0);
        EXPECT_EQ(p.error, inf);
    }
    {
        GuardedProblem p(1, 1, 1, 1);
        p.row(1, {3}, 2);
        p.row(2, {0}, -2);
        p.row(3, {1}, 3);
        p.kode = 1;
        p.x[0] = 0;     // unknown free
        p.res[0] = -1;  // residual at most 0
        p.toler = -1e-3;
        p.solve();
        EXPECT_TRUE(p.guards_intact());
        EXPECT_EQ(p.kode, 0);
        EXPECT_EQ(p.iter, 2);
        EXPECT_EQ(p.x[0], -inf);
        EXPECT_EQ(p.res[0], inf);
        EXPECT_EQ(p.res[1], 0.0);
        EXPECT_EQ(p.res[2], inf);
        EXPECT_EQ(p.error, -inf);
    }
}

// Problems solved by scipy's linear programming (HiGHS) through the
// standard split of each residual into two non-negative parts.
class Cl1Scipy : public ::testing::TestWithParam<Case> {};

TEST_P(Cl1Scipy, MatchesLinearProgramming) {
    const Case c = GetParam();
    const int k = c.integer("k"), l = c.integer("l"), m = c.integer("m"), n = c.integer("n");
    Problem p(k, l, m, n, 3);
    // The fixture stores each block by columns with its own row count as stride, so with 3 rows
    // the entry i = 1, j = 2 is a[7]. first is the 1-based row where the block starts in the
    // stacked problem, and a block of 0 rows adds nothing.
    auto fill = [&](const std::vector<double>& a, const std::vector<double>& rhs, int first, int rows) {
        for (int i = 0; i < rows; ++i) {
            std::vector<double> coef;
            for (int j = 0; j < n; ++j) coef.push_back(a[static_cast<std::size_t>(i + j * rows)]);
            p.row(first + i, coef, rhs[static_cast<std::size_t>(i)]);
        }
    };
    fill(c["a"], c["b"], 1, k);
    fill(c["g"], c["h"], k + 1, l);
    fill(c["e"], c["f"], k + l + 1, m);
    p.kode = c.integer("kode_in");
    // x and res hold sign flags before the call and results after it, so both must be filled ahead
    // of solve().
    for (int j = 0; j < n; ++j) p.x[static_cast<std::size_t>(j)] = c["xsign"][static_cast<std::size_t>(j)];
    for (int i = 0; i < k; ++i) p.res[static_cast<std::size_t>(i)] = c["rsign"][static_cast<std::size_t>(i)];
    p.solve();
    // An infeasible case has no solution to compare, so the status alone is tested.
    if (c.integer("status") == 1) {
        EXPECT_EQ(p.kode, 1);
        return;
    }
    ASSERT_EQ(p.kode, 0);
    EXPECT_GT(p.iter, 0);
    EXPECT_NEAR(p.error, c.num("error"), 1e-9 * c.num("error"));
    // Comparing x entry by entry needs a problem with a single minimiser. Where several tie, two
    // solvers can return different ones with the same error, so a new fixture case should avoid
    // ties.
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(p.x[static_cast<std::size_t>(j)], c["x"][static_cast<std::size_t>(j)], 1e-8) << "x " << j;
    double sum = 0;
    for (int i = 0; i < k + l + m; ++i) {
        EXPECT_NEAR(p.res[static_cast<std::size_t>(i)], c["res"][static_cast<std::size_t>(i)], 1e-8) << "res " << i;
        if (i < k) sum += std::fabs(p.res[static_cast<std::size_t>(i)]);
    }
    // The reported error must also agree with cl1's own first k residuals, to a tighter bound than
    // the comparison with the fixture.
    EXPECT_NEAR(p.error, sum, 1e-12 * sum);
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Problems, Cl1Scipy, ::testing::ValuesIn(load_fixture("cl1.txt")),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
