/*
 * Solves linear systems in place by Gauss-Jordan elimination with full pivoting: A ends as its
 * inverse and B as the solutions. Both entry points check the order first, because eliminate keeps
 * its pivot records in fixed-size local arrays, and differ in where the leading dimension comes
 * from.
 */
#include "numlib/gaussjordan.hpp"

#include <cmath>
#include <utility>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "numlib/arrays.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

namespace {

using detail::kMaxCoef;

// ld applies to b_ as well as a_, so both arrays must be stored with the same column spacing.
void eliminate(double* a_, int n, long ld, double* b_, int nb) {
    const auto a = detail::mat(a_, ld);
    const auto b = detail::mat(b_, ld);
    int ipiv[kMaxCoef + 1], indxr[kMaxCoef + 1], indxc[kMaxCoef + 1];
    for (int j = 1; j <= n; ++j) ipiv[j] = 0;
    // When no element qualifies the previous stage's pivot stays in force;
    // before the first stage that is the first element.
    int irow = 1, icol = 1;
    for (int s = 1; s <= n; ++s) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[j] == 1) continue;
            for (int k = 1; k <= n; ++k) {
                if (ipiv[k] == 0) {
                    // Searches the rows and columns not yet used as pivots. With >= even a zero
                    // element qualifies, and the last of equal candidates wins; a NaN never does.
                    if (std::fabs(a(j, k)) >= big) {
                        big = std::fabs(a(j, k));
                        irow = j;
                        icol = k;
                    }
                } else if (ipiv[k] > 1) {
                    rio::pause(" Singular matrix");
                }
            }
        }
        ++ipiv[icol];
        // Only rows are exchanged to bring the pivot onto the diagonal. The implied column
        // exchange is recorded in indxr and indxc.
        if (irow != icol) {
            for (int l = 1; l <= n; ++l) std::swap(a(irow, l), a(icol, l));
            for (int l = 1; l <= nb; ++l) std::swap(b(irow, l), b(icol, l));
        }
        indxr[s] = irow;
        indxc[s] = icol;
        if (a(icol, icol) == 0.0) rio::pause("Singular matrix");
        const double pivinv = 1.0 / a(icol, icol);
        // Putting 1 here before scaling leaves the reciprocal in the pivot's place, which builds
        // the inverse inside A. For n = 1, A = 4 and B = 8 become 0.25 and 2.
        a(icol, icol) = 1.0;
        for (int l = 1; l <= n; ++l) a(icol, l) *= pivinv;
        for (int l = 1; l <= nb; ++l) b(icol, l) *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol) continue;
            const double dum = a(ll, icol);
            // Zeroed first for the same reason: the update then leaves -dum * pivinv, an element
            // of the inverse.
            a(ll, icol) = 0.0;
            for (int l = 1; l <= n; ++l) a(ll, l) -= a(icol, l) * dum;
            for (int l = 1; l <= nb; ++l) b(ll, l) -= b(icol, l) * dum;
        }
    }
    // Undoes the recorded exchanges on the columns of the inverse, last one first; B is already in
    // order.
    for (int s = n; s >= 1; --s) {
        if (indxr[s] == indxc[s]) continue;
        for (int k = 1; k <= n; ++k) std::swap(a(k, indxr[s]), a(k, indxc[s]));
    }
}

}  // namespace

void gaussj(double* A, const int& N, double* B, const int& NB) {
    static const rio::Layout refusal("(' Improper order in gaussj: N =',I6,', at most 50')");
    if (N > kMaxCoef) detail::refuse(refusal, N);
    eliminate(A, N, kMaxCoef, B, NB);
}

void gaussj2(double* A, const int& N, const int& LD, double* B, const int& NB) {
    static const rio::Layout refusal(
        "(' Improper order in gaussj2: N =',I6,', LD =',I6,', N at most 50 and at most LD')");
    // LD below N would make columns overlap. With N below 1 nothing is touched, so LD isn't
    // tested.
    if (N > kMaxCoef || (N >= 1 && LD < N)) detail::refuse(refusal, N, LD);
    eliminate(A, N, LD, B, NB);
}

}  // namespace numlib
