/*
 * Checks a Levenberg-Marquardt polynomial fit from its parts up to whole runs. fcos gives the
 * model value and its derivatives, mrqcof sums them into curvature, gradient and chi-square,
 * mrqmin takes one damped step per call, and covsrt and covsrt2 spread a fitted block into
 * coefficient order. A run of mrqmin calls is a sequence: a negative lambda starts it, each later
 * call continues from the a, chi2, curv and lambda left by the one before, and a lambda of 0 asks
 * for the covariance at the end. Lists of fitted coefficients count from 1.
 */
#include "numlib/levmar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.hpp"
#include "lapack.hpp"

using namespace numlib;
using numlib::test::Case;
using numlib::test::load_case;

namespace {

// The matrices handed to mrqcof, mrqmin and covsrt have this leading dimension however few
// coefficients are fitted.
constexpr int kLd = 50;
// The single-precision 0.1 widened to double is about 0.10000000149, not the double 0.1, and the
// expected lambdas depend on that difference.
const double kTenth = static_cast<double>(0.1f);

struct Matrix50 {
    std::vector<double> v = std::vector<double>(kLd * kLd, 0.0);
    // Takes 1-based indices into storage by columns, so (2, 1) is v[1] and (1, 2) is v[50].
    double& operator()(int i, int j) { return v[static_cast<std::size_t>((i - 1) + (j - 1) * kLd)]; }
    double* data() { return v.data(); }
};

// Relative agreement with a floor for values near zero.
void expect_close(double got, double want, double rel, const char* what, int index = 0) {
    // rel serves as both the relative and the absolute tolerance. For want = 200 and rel = 1e-9
    // the allowance is 2.01e-7, and for want = 0 it is 1e-9 instead of nothing.
    EXPECT_NEAR(got, want, rel * std::fabs(want) + rel) << what << " " << index;
}

TEST(Fcos, PolynomialAndItsDerivatives) {
    const double a[] = {5, 1, 1};
    double yfit = -1, deriv[3];
    fcos(0.0, a, yfit, deriv, 3);
    EXPECT_EQ(yfit, 5.0);
    // The first derivative is x to the power 0, which has to be 1 even at x = 0.
    EXPECT_EQ(deriv[0], 1.0);
    EXPECT_EQ(deriv[1], 0.0);
    EXPECT_EQ(deriv[2], 0.0);
    const double b[] = {1, 1, 1};
    fcos(2.0, b, yfit, deriv, 3);
    EXPECT_EQ(yfit, 7.0);
    EXPECT_EQ(deriv[0], 1.0);
    EXPECT_EQ(deriv[1], 2.0);
    EXPECT_EQ(deriv[2], 4.0);
}

TEST(Fcos, PowerZeroIsOneEvenForNaN) {
    const double a[] = {3, 0};
    double yfit, deriv[2];
    // With one coefficient a[1] must stay out of the sum, as 0 times NaN would turn yfit into NaN.
    fcos(std::nan(""), a, yfit, deriv, 1);
    EXPECT_EQ(deriv[0], 1.0);
    EXPECT_EQ(yfit, 3.0);
}

TEST(Mrqcof, ExactDataGiveZeroChiSquareAndGradient) {
    const double x[] = {-2, -1, 0, 1, 3}, sig[] = {1, 1, 1, 1, 1};
    const double a[] = {1, -2, 3};
    double y[5];
    // Small whole numbers throughout keep y and the sums exact in double precision, which is why
    // the checks can ask for equality.
    for (int i = 0; i < 5; ++i) y[i] = a[0] + a[1] * x[i] + a[2] * x[i] * x[i];
    const int lista[] = {1, 2, 3};
    Matrix50 curv;
    double grad[3], chi2 = -1;
    mrqcof(x, y, sig, 5, a, 3, lista, 3, curv.data(), grad, chi2);
    EXPECT_EQ(chi2, 0.0);
    for (double g : grad) EXPECT_EQ(g, 0.0);
    // sum of x^(j+k-2) over the points
    EXPECT_EQ(curv(1, 1), 5.0);
    EXPECT_EQ(curv(2, 3), curv(3, 2));
    EXPECT_EQ(curv(3, 3), 16.0 + 1 + 0 + 1 + 81);
}

TEST(Mrqcof, SubsetInListOrderMatchesNumpy) {
    const Case c = load_case("levmar.txt", "subset");
    // Rows and columns follow the list and not the coefficient number, so curv(1, 1) and grad[0]
    // belong to coefficient 3, and curv(2, 2) and grad[1] to coefficient 1.
    std::vector<int> lista = {3, 1};
    Matrix50 curv;
    double grad[2], chi2;
    mrqcof(c["x"].data(), c["y"].data(), c["sig"].data(), c.integer("n"), c["a"].data(), 4,
           lista.data(), 2, curv.data(), grad, chi2);
    const auto& want = c["curv"];  // 2 x 2 by columns
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) expect_close(curv(i, j), want[(i - 1) + (j - 1) * 2], 1e-12, "curv", i * 10 + j);
    expect_close(grad[0], c["grad"][0], 1e-12, "grad", 1);
    expect_close(grad[1], c["grad"][1], 1e-12, "grad", 2);
    expect_close(chi2, c.num("chi2"), 1e-12, "chi2");
}

// Replays polyfit's loop step by step against the fixture's sequence.
void replay(const Case& c) {
    const int n = c.integer("n"), m = c.integer("m"), steps = c.integer("steps");
    std::vector<int> lista(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) lista[static_cast<std::size_t>(i)] = i + 1;
    std::vector<double> a(static_cast<std::size_t>(m), 0.0);
    a[0] = 1.0;
    Matrix50 cov, curv;
    // The negative lambda makes the first mrqmin call a starting call. Resetting it inside the
    // loop would restart the fit at each step.
    double chi2 = 0, lambda = -1;
    const auto& coefs = c["coefs"];  // m x steps by columns
    for (int s = 1; s <= steps; ++s) {
        mrqmin(c["x"].data(), c["y"].data(), c["sig"].data(), n, a.data(), m, lista.data(), m,
               cov.data(), curv.data(), chi2, lambda);
        // The fixture keeps the state after each step, so lambda, chi-square and coefficients are
        // compared call by call and a failure points at the step that went astray.
        expect_close(lambda, c["lambdas"][static_cast<std::size_t>(s - 1)], 1e-15, "lambda", s);
        expect_close(chi2, c["chi2s"][static_cast<std::size_t>(s - 1)], 1e-9, "chi2", s);
        for (int i = 1; i <= m; ++i)
            expect_close(a[static_cast<std::size_t>(i - 1)], coefs[static_cast<std::size_t>((i - 1) + (s - 1) * m)], 1e-10, "a", s * 100 + i);
    }
    // The covariance call changes nothing but COV.
    const auto a_before = a;
    const double chi2_before = chi2;
    const auto curv_before = curv.v;
    // This must follow at least one ordinary call, since the covariance is formed from the
    // curvature those calls left behind.
    lambda = 0;
    mrqmin(c["x"].data(), c["y"].data(), c["sig"].data(), n, a.data(), m, lista.data(), m,
           cov.data(), curv.data(), chi2, lambda);
    EXPECT_EQ(a, a_before);
    EXPECT_EQ(chi2, chi2_before);
    EXPECT_EQ(curv.v, curv_before);
    EXPECT_EQ(lambda, 0.0);
    const auto& want = c["cov"];
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= m; ++i) {
            expect_close(cov(i, j), want[static_cast<std::size_t>((i - 1) + (j - 1) * m)], 1e-8, "cov", i * 10 + j);
            // Symmetry is required bit for bit, unlike the comparison with the fixture just above.
            EXPECT_EQ(cov(i, j), cov(j, i));
        }
}

TEST(Mrqmin, StraightLineSequence) {
    const Case c = load_case("levmar.txt", "line");
    replay(c);
    // The values the description prints for this fit, within half a unit
    // of their last digit.
    const double shown[] = {116.1, 85.87, 17.04, 0.9655, 0.00251, 7.4e-8};
    const double half_unit[] = {0.05, 0.005, 0.005, 0.00005, 0.000005, 0.05e-8};
    // The loop below reads six entries from fixed arrays, so a fixture of another length has to
    // stop the test here.
    ASSERT_EQ(c.integer("steps"), 6);
    // This compares the fixture with the printed values. replay has already tied the routine to
    // the fixture, so together they tie the routine to the description.
    for (int s = 0; s < 6; ++s) EXPECT_NEAR(c["chi2s"][static_cast<std::size_t>(s)], shown[s], half_unit[s]) << s;
    EXPECT_EQ(c["lambdas"][0], 10.000000149011612);
    EXPECT_EQ(c["lambdas"][1], 1.0000000298023226);
    // An accepted step multiplies lambda by the widened single-precision tenth, and exact equality
    // rules out the double 0.1.
    EXPECT_EQ(c["lambdas"][1], c["lambdas"][0] * kTenth);
}

TEST(Mrqmin, QuadraticSequence) { replay(load_case("levmar.txt", "quadratic")); }

TEST(Mrqmin, StartingCallCompletesTheList) {
    const double x[] = {0, 1, 2}, y[] = {1, 2, 3}, sig[] = {1, 1, 1};
    double a[4] = {1, 0, 0, 0}, chi2, lambda = -1;
    // The list needs room for all 4 coefficients although 2 are fitted, because the starting call
    // appends the absent numbers, here 2 and 4, after the fitted ones.
    int lista[4] = {3, 1, 0, 0};
    Matrix50 cov, curv;
    mrqmin(x, y, sig, 3, a, 4, lista, 2, cov.data(), curv.data(), chi2, lambda);
    EXPECT_EQ(lista[0], 3);
    EXPECT_EQ(lista[1], 1);
    EXPECT_EQ(lista[2], 2);
    EXPECT_EQ(lista[3], 4);

    int identity[3] = {1, 2, 3};
    double b[3] = {1, 0, 0};
    // Another negative value than -1 has to start a fit as well, and a list that is already
    // complete must stay as it is.
    lambda = -5;
    mrqmin(x, y, sig, 3, b, 3, identity, 3, cov.data(), curv.data(), chi2, lambda);
    EXPECT_EQ(identity[0], 1);
    EXPECT_EQ(identity[1], 2);
    EXPECT_EQ(identity[2], 3);
}

TEST(Mrqmin, SubsetFitKeepsTheOtherCoefficients) {
    const Case c = load_case("levmar.txt", "subset");
    std::vector<double> a = c["a"];
    int lista[4] = {3, 1, 0, 0};
    Matrix50 cov, curv;
    double chi2, lambda = -1;
    mrqmin(c["x"].data(), c["y"].data(), c["sig"].data(), c.integer("n"), a.data(), 4, lista, 2,
           cov.data(), curv.data(), chi2, lambda);
    const auto& want = c["a_after"];
    for (int i = 0; i < 4; ++i) expect_close(a[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-11, "a", i);
    // The coefficients left out of the fit must come back bit for bit, so these two checks allow
    // no tolerance.
    EXPECT_EQ(a[1], c["a"][1]);
    EXPECT_EQ(a[3], c["a"][3]);
    expect_close(chi2, c.num("chi2_after"), 1e-11, "chi2");
    EXPECT_EQ(lambda, c.num("lambda_after"));
}

TEST(Mrqmin, RejectedFirstStepKeepsStartChiSquare) {
    // The start coefficients fit exactly: no step can lower chi-square.
    const double x[] = {0, 1, 2}, y[] = {1, 1, 1}, sig[] = {1, 1, 1};
    double a[2] = {1, 0}, chi2 = -1, lambda = -1;
    int lista[2] = {1, 2};
    Matrix50 cov, curv;
    mrqmin(x, y, sig, 3, a, 2, lista, 2, cov.data(), curv.data(), chi2, lambda);
    // Chi-square is already 0 and a step that merely equals it is not an improvement. The rejected
    // step raises lambda tenfold, from 100 to 1000, and leaves the coefficients alone.
    EXPECT_EQ(lambda, 1000.0);
    EXPECT_EQ(chi2, 0.0);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[1], 0.0);
}

TEST(Mrqmin, ZeroUncertaintyNeverAcceptsAStep) {
    // One coefficient, so that the infinite curvature brings no zero pivot.
    const double x[] = {0, 1, 2}, y[] = {1, 3, 5}, sig[] = {1, 0, 1};
    double a[1] = {1}, chi2, lambda = -1;
    int lista[1] = {1};
    Matrix50 cov, curv;
    mrqmin(x, y, sig, 3, a, 1, lista, 1, cov.data(), curv.data(), chi2, lambda);
    // The second call continues with the lambda of the first, so two rejections take it from 1000
    // to 10000.
    mrqmin(x, y, sig, 3, a, 1, lista, 1, cov.data(), curv.data(), chi2, lambda);
    EXPECT_EQ(lambda, 10000.0);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_FALSE(std::isfinite(chi2));
}

TEST(Covsrt, SpreadsAFittedBlockIntoCoefficientOrder) {
    Matrix50 cov;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) cov(i, j) = 99.0;  // whatever stood there
    // The block is in list order, so c11 is the variance of coefficient 3 and ends at (3, 3), c22
    // goes to (1, 1), and c12 goes to (1, 3) and (3, 1). Coefficient 2 was not fitted and gets a
    // row and column of zeros. Cell (2, 1) still holds 99, which shows that the lower triangle is
    // not used as input.
    cov(1, 1) = 1.5;   // c11
    cov(1, 2) = -0.5;  // c12
    cov(2, 2) = 2.5;   // c22
    const int lista[3] = {3, 1, 2};
    covsrt(cov.data(), 3, lista, 2);
    const double want[3][3] = {{2.5, 0, -0.5}, {0, 0, 0}, {-0.5, 0, 1.5}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(cov(i, j), want[i - 1][j - 1]) << i << "," << j;
}

TEST(Covsrt2, IdentityListMirrorsTheUpperTriangle) {
    const int ld = 4;
    std::vector<double> cov(static_cast<std::size_t>(ld * 3), 0.0);
    auto at = [&](int i, int j) -> double& { return cov[static_cast<std::size_t>((i - 1) + (j - 1) * ld)]; };
    double k = 1;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) at(i, j) = i <= j ? k++ : -50.0;
    for (int j = 1; j <= 3; ++j) at(4, j) = 77.0;  // beyond M, untouched
    const int lista[3] = {1, 2, 3};
    covsrt2(cov.data(), ld, 3, lista, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = i; j <= 3; ++j) EXPECT_EQ(at(j, i), at(i, j));
    // The mirror check alone would pass if both halves had changed together, so the upper values
    // are compared with their starting numbers too.
    EXPECT_EQ(at(1, 1), 1.0);
    EXPECT_EQ(at(1, 2), 2.0);
    EXPECT_EQ(at(2, 2), 3.0);
    EXPECT_EQ(at(1, 3), 4.0);
    EXPECT_EQ(at(3, 3), 6.0);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(at(4, j), 77.0);
}

}  // namespace
