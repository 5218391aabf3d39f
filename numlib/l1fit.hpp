// Constrained L1 linear approximation by the Barrodale-Roberts modified
// simplex method (the 18-argument interface of ACM Algorithm 552, CL1):
// minimises sum |B(i) - A(i).X| over the K approximation equations subject
// to L equalities G.X = H and M inequalities E.X <= F, optionally with sign
// restrictions on unknowns and approximation residuals. All arrays are
// 1-based and stored by columns.
//
// Q (KLM2D x N2D, leading dimension KLM2D) holds on entry rows 1..K = [A B],
// K+1..K+L = [G H], K+L+1..K+L+M = [E F] in columns 1..N+1; the whole of Q
// is destroyed. KODE on entry 0, or non-zero to take sign restrictions from
// the signs of X(1..N) and RES(1..K) (negative: at most 0, positive: at
// least 0). ITER on entry the largest number of pivots. On exit KODE is 0
// (optimal), 1 (no feasible solution), 2 (ended early by rounding) or 3
// (pivot limit reached), ITER the pivots made, X the solution, RES the
// residuals B - A.X, H - G.X, F - E.X and ERROR the sum of the absolute
// approximation residuals, all read from the last tableau. CU (2 x
// (N+K+L+M)), IU (2 x (N+K+L+M)) and S (K+L+M) are working storage.
//
// Negative counts, or declared sizes KLMD < K+L+M, KLM2D < K+L+M+2,
// NKLMD < N+K+L+M or N2D < N+2, are refused with one line on standard
// output and the stop after an error.
#pragma once

namespace numlib {

void cl1(const int& K, const int& L, const int& M, const int& N, const int& KLMD,
         const int& KLM2D, const int& NKLMD, const int& N2D, double* Q, int& KODE,
         const double& TOLER, int& ITER, double* X, double* RES, double& ERROR, double* CU,
         int* IU, int* S);

}  // namespace numlib
