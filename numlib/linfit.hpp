// Weighted linear least-squares fit of a polynomial y = A(1) + A(2) x + ...
// + A(M) x^(M-1) through the normal equations, in one pass. Arrays are
// 1-based; COV is stored by columns with the leading dimension 50.
#pragma once

namespace numlib {

// Fits all M coefficients (1 <= M <= 50) to the N points (X(i), Y(i)) with
// uncertainties SIG(i); returns A, the covariance matrix (leading M x M
// block of COV, exactly symmetric; the rest of COV untouched) and CHI2. A
// singular normal matrix brings the pauses of gaussj2 and results holding
// infinities or NaN. M outside 1..50 is refused with one line on standard
// output and the stop after an error.
void polylin(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double* COV, double& CHI2, const int& N);

// The basis at one abscissa: P(1) = 1, P(j) = P(j-1) * X up to NP. P(1) is
// written even when NP < 1.
void funcs(const double& X, double* P, const int& NP);

}  // namespace numlib
