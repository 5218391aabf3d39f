/*
 * Minimises a sum of absolute residuals under linear restrictions by pivoting in place on a
 * simplex tableau held in Q. Below the klm equation rows, row klm1 holds the marginal costs and
 * row klm2 the column labels; column n1 holds the right-hand sides and column n2 the row labels.
 * Phase 1 drives the sum of the violated restrictions to zero, phase 2 then minimises the
 * residuals, and both run through the same pivot loop. The lambdas share the cost tables, the
 * phase, the top block and the first eligible column, so a change of phase must be followed by new
 * marginal costs.
 */
#include "numlib/l1fit.hpp"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/recio.hpp"
#include "numlib/arrays.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

using detail::mat;
using detail::vec;

namespace {

// Labels are whole numbers kept in the tableau as doubles; the sign tells
// whether the variable stands with its sign reversed.
int label(double stored) { return static_cast<int>(stored); }

}  // namespace

void cl1(const int& K, const int& L, const int& M, const int& N, const int& KLMD,
         const int& KLM2D, const int& NKLMD, const int& N2D, double* Q, int& KODE,
         const double& TOLER, int& ITER, double* X, double* RES, double& ERROR, double* CU,
         int* IU, int* S) {
    static const rio::Layout refusal(
        "(' CL1: IMPROPER SIZES K, L, M, N =',4I6,' FOR KLMD, KLM2D, NKLMD, N2D =',4I6)");
    {
        // The sum is formed in long long so that large counts cannot overflow before they are
        // compared. The two rows and two columns beyond the equations hold costs, right-hand sides
        // and labels.
        const long long klm = static_cast<long long>(K) + L + M;
        if (K < 0 || L < 0 || M < 0 || N < 0 || KLMD < klm || KLM2D < klm + 2 ||
            NKLMD < N + klm || N2D < static_cast<long long>(N) + 2)
            detail::refuse(refusal, K, L, M, N, KLMD, KLM2D, NKLMD, N2D);
    }

    const int klm = K + L + M;
    const int klm1 = klm + 1, klm2 = klm + 2;
    const int nklm = N + klm;
    const int n1 = N + 1, n2 = N + 2;
    const auto q = mat(Q, KLM2D);
    const auto cu = mat(CU, 2);
    const auto iu = mat(IU, 2);
    const auto x = vec(X);
    const auto res = vec(RES);
    const auto s = vec(S);

    // Step 1: labels, and every row made to have a right-hand side >= 0.
    const int maxit = ITER;
    // ITER brings the pivot limit in and carries the count out, so the limit is saved before the
    // reset.
    ITER = 0;
    for (int j = 1; j <= N; ++j) q(klm2, j) = j;
    for (int i = 1; i <= klm; ++i) {
        q(i, n2) = N + i;
        // The label in column n2 is negated with the row and so records the reversal: with N = 2,
        // row 3 with right-hand side -4 becomes 4 under label -5.
        if (q(i, n1) < 0.0)
            for (int j = 1; j <= n2; ++j) q(i, j) = -q(i, j);
    }
    bool forcing = true;  // only unknowns may enter while it lasts
    int js = 1;           // first eligible column
    int kk = 0;           // rows 1..kk form the top block
    int phase = 1;

    // Step 2: costs of phase 1, the sum of the violated restrictions.
    for (int v = 1; v <= nklm; ++v) {
        // Row 1 of CU and IU belongs to the positive side of a variable, row 2 to its negative
        // side. CU is the cost per unit on that side; IU = 1 forbids the side.
        cu(1, v) = 0.0;
        cu(2, v) = 0.0;
        iu(1, v) = 0;
        iu(2, v) = 0;
    }
    bool need_phase1 = false;
    // The residual of an equality may lie on neither side of zero, so both sides cost 1 and phase
    // 1 is needed as soon as L > 0.
    for (int i = K + 1; i <= K + L; ++i) {
        const int v = N + i;
        cu(1, v) = cu(2, v) = 1.0;
        iu(1, v) = iu(2, v) = 1;
        need_phase1 = true;
    }
    // F - E.X may be positive but not negative, so only the negative side costs. Phase 1 is needed
    // only if a row was reversed in step 1, that is, if X = 0 violates it.
    for (int i = K + L + 1; i <= klm; ++i) {
        const int v = N + i;
        cu(2, v) = 1.0;
        iu(2, v) = 1;
        if (q(i, n2) < 0.0) need_phase1 = true;
    }
    if (KODE != 0) {
        for (int j = 1; j <= N; ++j) {
            if (x(j) < 0.0) {
                cu(1, j) = 1.0;
                iu(1, j) = 1;
            }
            if (x(j) > 0.0) {
                cu(2, j) = 1.0;
                iu(2, j) = 1;
            }
        }
        // These signs must be read before the pivot loop, which uses RES as scratch space. A
        // restricted residual calls for phase 1 only when its starting value lies on the forbidden
        // side.
        for (int i = 1; i <= K; ++i) {
            const int v = N + i;
            if (res(i) < 0.0) {
                cu(1, v) = 1.0;
                iu(1, v) = 1;
                if (q(i, n2) > 0.0) need_phase1 = true;
            }
            if (res(i) > 0.0) {
                cu(2, v) = 1.0;
                iu(2, v) = 1;
                if (q(i, n2) < 0.0) need_phase1 = true;
            }
        }
    }

    // Step 3: costs of phase 2, the sum of the absolute approximation
    // residuals; basic variables standing on a forbidden side go to the top
    // block, to leave the basis first.
    auto start_phase2 = [&] {
        phase = 2;
        for (int v = 1; v <= nklm; ++v) {
            cu(1, v) = 0.0;
            cu(2, v) = 0.0;
        }
        for (int i = 1; i <= K; ++i) {
            cu(1, N + i) = 1.0;
            cu(2, N + i) = 1.0;
        }
        for (int i = 1; i <= klm; ++i) {
            const int t = label(q(i, n2));
            const int v = std::abs(t);
            if (t > 0) {
                // A basic variable on a forbidden side has been brought to about zero by now. Its
                // cost is dropped and its row moves up; since kk never passes i, the row swapped
                // down has already been examined.
                if (iu(1, v) != 1) continue;
                cu(1, v) = 0.0;
            } else {
                if (iu(2, v) != 1) continue;
                cu(2, v) = 0.0;
            }
            ++kk;
            for (int j = 1; j <= n2; ++j) std::swap(q(i, j), q(kk, j));
        }
    };

    auto cost = [&](int t) { return t > 0 ? cu(1, t) : cu(2, -t); };

    // Step 4: marginal costs at the start of a phase.
    auto marginal_costs = [&] {
        // Column n1 has no label and so keeps the plain sum, which is the current value of the
        // objective. Columns before js are retired and are skipped.
        for (int j = js; j <= n1; ++j) {
            double sum = 0.0;
            for (int i = 1; i <= klm; ++i) sum += q(i, j) * cost(label(q(i, n2)));
            q(klm1, j) = sum;
        }
        for (int j = js; j <= N; ++j) q(klm1, j) -= cost(label(q(klm2, j)));
    };

    auto solve = [&]() -> int {
        if (!need_phase1) start_phase2();
        marginal_costs();
        while (true) {
            // Step 5: entering column.
            double best = 0.0;
            int in = 0;
            for (int j = js; j <= N; ++j) {
                const double u = q(klm1, j);
                const int t = label(q(klm2, j));
                const int v = std::abs(t);
                double zu, zv;
                // Each column offers two moves, its variable growing on the positive side (zu) or
                // on the negative side (zv). With both costs 1, a stored marginal cost of -3 gives
                // -3 one way and 3 - 1 - 1 = 1 the other.
                if (t > 0) {
                    zu = u;
                    zv = -u - cu(1, v) - cu(2, v);
                } else {
                    zv = u;
                    zu = -u - cu(1, v) - cu(2, v);
                }
                if (forcing && v > N) continue;
                if (iu(1, v) != 1 && zu > best) {
                    best = zu;
                    in = j;
                }
                if (iu(2, v) != 1 && zv > best) {
                    best = zv;
                    in = j;
                }
            }
            if (in == 0 || best <= TOLER) {
                // Step 8: no entering column.
                if (forcing) {
                    // Feasibility reached with unknowns alone leads straight to phase 2 with the
                    // forcing still on. Otherwise the forcing ends and the search is repeated over
                    // all eligible columns.
                    if (phase == 1 && q(klm1, n1) <= TOLER) {
                        start_phase2();
                        marginal_costs();
                    } else {
                        forcing = false;
                    }
                    continue;
                }
                if (phase == 2) return 0;
                // Phase 1 has no improving column left: a remaining violation above TOLER means
                // that no feasible solution exists.
                if (q(klm1, n1) <= TOLER) {
                    start_phase2();
                    marginal_costs();
                    continue;
                }
                return 1;
            }
            // A difference means that the reverse direction won, so the column is negated together
            // with its label. The marginal cost is then set separately, because negating -3 gives
            // 3 where the gain after costs is 1.
            if (q(klm1, in) != best) {
                for (int i = 1; i <= klm2; ++i) q(i, in) = -q(i, in);
                q(klm1, in) = best;
            }

            // Step 6: leaving row.
            int iout = 0;
            if (phase == 2 && kk > 0) {
                // The greatest absolute entry, ties keeping the first row:
                // when every entry is 0 or not a number that is row 1, so a
                // negative TOLER still pivots on a row of the tableau.
                double xmax = 0.0;
                iout = 1;
                for (int i = 1; i <= kk; ++i) {
                    const double z = std::fabs(q(i, in));
                    if (z > xmax) {
                        xmax = z;
                        iout = i;
                    }
                }
                if (xmax > TOLER) {
                    // The chosen row goes to the end of the top block before the block shrinks,
                    // which keeps rows 1..kk contiguous.
                    for (int j = 1; j <= n2; ++j) std::swap(q(iout, j), q(kk, j));
                    iout = kk;
                    --kk;
                } else {
                    iout = 0;
                }
            }
            if (iout == 0) {
                // Ratio test: RES collects the ratios and S their rows. Entries not above TOLER
                // are left out, as they do not limit the step or would make an unstable pivot.
                int kount = 0;
                for (int i = 1; i <= klm; ++i) {
                    const double z = q(i, in);
                    if (z > TOLER) {
                        ++kount;
                        res(kount) = q(i, n1) / z;
                        s(kount) = i;
                    }
                }
                while (true) {
                    if (kount == 0) return 2;
                    int pos = 1;
                    double xmin = res(1);
                    for (int i = 2; i <= kount; ++i) {
                        if (res(i) < xmin) {
                            xmin = res(i);
                            pos = i;
                        }
                    }
                    iout = s(pos);
                    // The last candidate fills the gap, so the next round finds the next smallest
                    // ratio.
                    res(pos) = res(kount);
                    s(pos) = s(kount);
                    --kount;
                    const double p = q(iout, in);
                    const int t = label(q(iout, n2));
                    const int v = std::abs(t);
                    // In phase 2 a variable whose opposite side is forbidden may not change sign,
                    // so it has to leave here.
                    if (phase == 2 && ((t > 0 && iu(2, v) == 1) || (t < 0 && iu(1, v) == 1))) break;
                    const double w = cu(1, v) + cu(2, v);
                    // Crossing zero changes the slope of the objective by p * w. With a gain of 5,
                    // w = 2 and entries 1 and then 2, the first row is passed (5 - 2 = 3) and the
                    // second leaves (3 - 4 < 0).
                    if (q(klm1, in) - p * w <= TOLER) break;
                    // Passing over this vertex: the variable changes sign.
                    for (int j = js; j <= n1; ++j) {
                        // The marginal cost must use the row entry before its sign is reversed.
                        // Column in is updated too, so the next round tests the reduced gain.
                        q(klm1, j) = q(klm1, j) - q(iout, j) * w;
                        q(iout, j) = -q(iout, j);
                    }
                    q(iout, n2) = -q(iout, n2);
                }
            }

            // Step 7: pivot.
            if (ITER >= maxit) return 3;
            ++ITER;
            const double pivot = q(iout, in);
            // The pivot row is scaled first and the pivot column last, because the elimination
            // between them needs the scaled row and the old column.
            for (int j = js; j <= n1; ++j)
                if (j != in) q(iout, j) = q(iout, j) / pivot;
            for (int j = js; j <= n1; ++j) {
                if (j == in) continue;
                // Row klm1 takes part, which keeps the marginal costs and the objective current
                // without a new summation.
                for (int i = 1; i <= klm1; ++i)
                    if (i != iout) q(i, j) = q(i, j) - q(iout, j) * q(i, in);
            }
            const double tpivot = -pivot;
            for (int i = 1; i <= klm1; ++i)
                if (i != iout) q(i, in) = q(i, in) / tpivot;
            q(iout, in) = 1.0 / pivot;
            // The two variables trade places: the entering label goes to the row, the leaving one
            // to the column.
            const double left = q(iout, n2);
            q(iout, n2) = q(klm2, in);
            q(klm2, in) = left;
            const int v = std::abs(label(left));
            if (iu(1, v) == 1 && iu(2, v) == 1) {
                // A variable fixed at zero never enters again.
                for (int i = 1; i <= klm2; ++i) std::swap(q(i, in), q(i, js));
                ++js;
            }
        }
    };

    KODE = solve();

    // Step 9: the solution as the last tableau holds it.
    for (int j = 1; j <= N; ++j) x(j) = 0.0;
    // Nonbasic variables are zero and get no value below; this also clears the ratios left in RES.
    for (int i = 1; i <= klm; ++i) res(i) = 0.0;
    double sum = 0.0;
    for (int i = 1; i <= klm; ++i) {
        const int t = label(q(i, n2));
        const double sgn = t > 0 ? 1.0 : -1.0;
        const int v = std::abs(t);
        if (v <= N) {
            x(v) = sgn * q(i, n1);
        } else {
            res(v - N) = sgn * q(i, n1);
            // The entry is added without sgn: with right-hand sides kept at or above zero it is
            // already the absolute residual.
            if (v - N <= K) sum += q(i, n1);
        }
    }
    ERROR = sum;
}

}  // namespace numlib
