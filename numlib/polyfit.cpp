/*
 * Runs a polynomial fit to convergence by repeated calls of mrqmin, and prints the result with a
 * table of the curve. Both forms of polyfit share one loop, which sets the coefficient list and
 * the first guess itself, so values the caller has in A are overwritten. The longer form also
 * returns the covariance and the range of X, which wrdat can take as its input.
 */
#include "numlib/polyfit.hpp"

#include <cmath>
#include <limits>

#include "common/recio.hpp"
#include "numlib/arrays.hpp"
#include "numlib/levmar.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

using detail::kMaxCoef;
using detail::mat;
using detail::vec;

namespace {

// The convergence tolerance 0.05 held in single precision, widened.
constexpr double kTol = static_cast<double>(0.05f);
constexpr double kTenth = static_cast<double>(0.1f);
constexpr int kMaxSteps = 100;

// Returns true when the fit converged and COV holds the covariance matrix.
bool fit(const double* X, const double* Y, const double* SIG, const int& M, double* A,
         double& CHI2, const int& N, double* COV) {
    static const rio::Layout refusal(
        "(' Improper number of coefficients in polyfit: M =',I6,', 1 to 50 allowed')");
    if (M < 1 || M > kMaxCoef) detail::refuse(refusal, M);
    int lista[kMaxCoef];
    int nfit;
    double curv[kMaxCoef * kMaxCoef];
    fixlst(lista, M, nfit);
    guessa(A, M);
    // The negative value makes the first call start a new fit; mrqmin then replaces it and adjusts
    // it from step to step.
    double lambda = -1.0;
    double lastchi2 = 0.0;
    for (int s = 1; s <= kMaxSteps; ++s) {
        mrqmin(X, Y, SIG, N, A, M, lista, nfit, COV, curv, CHI2, lambda);
        // The first step has no earlier chi-square to compare with. A change from 12.30 to 12.27
        // ends the loop, one from 12.4 to 12.3 does not. A rejected step returns the previous
        // chi-square and so also meets the test; NaN never does.
        if (s != 1 && std::fabs(lastchi2 - CHI2) <= kTol) {
            lambda = 0.0;
            mrqmin(X, Y, SIG, N, A, M, lista, nfit, COV, curv, CHI2, lambda);
            return true;
        }
        lastchi2 = CHI2;
    }
    return false;
}

}  // namespace

void polyfit(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double& CHI2, const int& N) {
    // This form discards both the covariance and the convergence flag.
    double cov[kMaxCoef * kMaxCoef];
    fit(X, Y, SIG, M, A, CHI2, N, cov);
}

void polyfit(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double& CHI2, const int& N, double* COV, double& XMIN, double& XMAX) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without convergence COV holds intermediate values, so its M x M block is filled with NaN.
    if (!fit(X, Y, SIG, M, A, CHI2, N, COV)) {
        const auto cov = mat(COV, kMaxCoef);
        for (int j = 1; j <= M; ++j)
            for (int i = 1; i <= M; ++i) cov(i, j) = nan;
    }
    // minmax reads X(1) unconditionally and may be called only with at least one point.
    if (N >= 1) {
        minmax(X, N, XMIN, XMAX);
    } else {
        XMIN = nan;
        XMAX = nan;
    }
}

void fixlst(int* LISTA, const int& M, int& NFIT) {
    const auto lista = vec(LISTA);
    for (int i = 1; i <= M; ++i) lista(i) = i;
    NFIT = M;
}

void guessa(double* A, const int& M) {
    const auto a = vec(A);
    a(1) = 1.0;
    for (int i = 2; i <= M; ++i) a(i) = 0.0;
}

void fixsig(double* SIG, const int& N) {
    const auto sig = vec(SIG);
    // Equal uncertainties weight all points alike; with 100, chi-square is the sum of the squared
    // residuals divided by 10000.
    for (int i = 1; i <= N; ++i) sig(i) = 100.0;
}

void minmax(const double* X, const int& N, double& XMIN, double& XMAX) {
    const auto x = vec(X);
    XMIN = x(1);
    XMAX = x(1);
    for (int i = 2; i <= N; ++i) {
        if (x(i) > XMAX) XMAX = x(i);
        if (x(i) < XMIN) XMIN = x(i);
    }
}

void wrdat(const double* A, const int& M, const double* COV, const double& CHI2, double& XMIN,
           double& XMAX) {
    static const rio::Layout refusal(
        "(' Improper number of coefficients in wrdat: M =',I6,', at most 50')");
    static const rio::Layout heading("(17h A values follow )");
    static const rio::Layout chi2line("(10h chi**2 = ,g12.5)");
    static const rio::Layout covheading("(27h covarience matrix follows )");
    static const rio::Layout matrix("(4g12.5)");
    if (M > kMaxCoef) detail::refuse(refusal, M);
    // A negative M is treated as 0, which keeps the array lengths below from going negative.
    const int m = M > 0 ? M : 0;
    const auto cov = mat(COV, kMaxCoef);

    rio::write(6, heading);
    rio::write_list(6, rio::arr(A, static_cast<std::size_t>(m)));
    rio::write(6, chi2line, CHI2);
    rio::write(6, covheading);
    // Row by row, the second index running fastest.
    double rows[kMaxCoef * kMaxCoef];
    int n = 0;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j) rows[n++] = cov(i, j);
    rio::write(6, matrix, rio::arr(rows, static_cast<std::size_t>(n)));

    // The caller's range is changed too: 1.27 to 3.48 becomes 1.2 to 3.5. Truncation goes towards
    // zero, so -1.27 gives -1.2.
    XMIN = std::trunc(XMIN * 10.0) / 10.0;
    XMAX = std::trunc(XMAX * 10.0) / 10.0 + kTenth;
    // The table is the cubic whatever M is; coefficients not passed are 0.
    double c[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    // Element 0 stays unused so that c(k) matches the 1-based coefficient A(k).
    for (int k = 1; k <= 4 && k <= m; ++k) c[k] = A[k - 1];
    const double d = XMAX - XMIN;
    for (int i = 1; i <= 101; ++i) {
        // The 101 points divide the range into 100 equal steps and include both ends.
        const double x = static_cast<double>(i - 1) * d / 100.0 + XMIN;
        const double y = c[2] * x + c[1] + x * x * c[3] + x * x * x * c[4];
        rio::write_list(6, y, x);
    }
}

}  // namespace numlib
