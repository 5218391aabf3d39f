/*
 * Fits a polynomial in one pass: the points are summed into weighted normal equations, gaussj2
 * solves and inverts them in place, and a second pass over the points gives chi-square.
 */
#include "numlib/linfit.hpp"

#include "common/recio.hpp"
#include "numlib/arrays.hpp"
#include "numlib/gaussjordan.hpp"
#include "numlib/levmar.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

using detail::kMaxCoef;
using detail::mat;
using detail::vec;

void funcs(const double& X, double* P, const int& NP) {
    const auto p = vec(P);
    p(1) = 1.0;
    for (int j = 2; j <= NP; ++j) p(j) = p(j - 1) * X;
}

void polylin(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double* COV, double& CHI2, const int& N) {
    static const rio::Layout refusal(
        "(' Improper number of coefficients in polylin: M =',I6,', 1 to 50 allowed')");
    if (M < 1 || M > kMaxCoef) detail::refuse(refusal, M);
    const auto x = vec(X);
    const auto y = vec(Y);
    const auto sig = vec(SIG);
    const auto a = vec(A);
    const auto cov = mat(COV, kMaxCoef);

    int lista[kMaxCoef];
    for (int j = 1; j <= M; ++j) lista[j - 1] = j;
    const int nfit = M;

    double basis_[kMaxCoef], rhs_[kMaxCoef];
    const auto basis = vec(basis_);
    const auto rhs = vec(rhs_);
    for (int j = 1; j <= M; ++j) {
        for (int k = 1; k <= M; ++k) cov(j, k) = 0.0;
        rhs(j) = 0.0;
    }
    for (int i = 1; i <= N; ++i) {
        funcs(x(i), basis_, M);
        const double s = 1.0 / (sig(i) * sig(i));
        for (int j = 1; j <= M; ++j) {
            const double w = basis(j) * s;
            // Only the lower triangle is summed, then mirrored, because the solver needs the full
            // matrix.
            for (int k = 1; k <= j; ++k) cov(j, k) = cov(j, k) + w * basis(k);
            rhs(j) = rhs(j) + y(i) * w;
        }
    }
    for (int j = 2; j <= M; ++j)
        for (int k = 1; k <= j - 1; ++k) cov(k, j) = cov(j, k);

    // Afterwards COV holds the inverse and rhs_ the coefficients, so the normal equations are
    // gone.
    gaussj2(COV, nfit, kMaxCoef, rhs_, 1);
    for (int j = 1; j <= M; ++j) a(j) = rhs(j);

    CHI2 = 0.0;
    for (int i = 1; i <= N; ++i) {
        funcs(x(i), basis_, M);
        double s = 0.0;
        for (int j = 1; j <= M; ++j) s = s + a(j) * basis(j);
        // With y - s = 2 and SIG = 4 the point adds 0.5 squared = 0.25.
        const double t = (y(i) - s) / sig(i);
        CHI2 = CHI2 + t * t;
    }
    // The list is 1..M, so no element changes its coefficient; the call copies the upper triangle
    // onto the lower, removing rounding differences between the two.
    covsrt2(COV, kMaxCoef, M, lista, nfit);
}

}  // namespace numlib
