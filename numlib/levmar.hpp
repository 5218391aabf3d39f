// One Levenberg-Marquardt step of a weighted least-squares fit of a
// polynomial y = A(1) + A(2) x + ... + A(M) x^(M-1), and the covariance
// matrix of the fitted coefficients. Arrays are 1-based, matrices stored by
// columns with the leading dimension 50 (covsrt2: LD).
//
// LISTA(1..NFIT) are the numbers of the fitted coefficients; the others keep
// their values. One fit at a time: mrqmin keeps the fit state (reference
// chi-square, trial coefficients, gradient) between its calls.
//
// Calls that would reach outside the arrays (M outside 1..50, NFIT outside
// 0..M, a LISTA entry outside 1..M) and a step asked for before any starting
// call are refused with one line on standard output and the stop after an
// error; for an improper LISTA the pauses "Improper permutation in LISTA" of
// the starting call come first.
#pragma once

namespace numlib {

// LAMBDA < 0 starts a fit (completes LISTA, LAMBDA := 100, then a first
// step); LAMBDA > 0 makes one step (LAMBDA x 0.1f after an accepted step,
// x 10 after a rejected one); LAMBDA = 0 leaves the covariance matrix of
// all M coefficients in COV and changes nothing else.
void mrqmin(const double* X, const double* Y, const double* SIG, const int& N, double* A,
            const int& M, int* LISTA, const int& NFIT, double* COV, double* CURV, double& CHI2,
            double& LAMBDA);

// Curvature matrix CURV (rows and columns 1..NFIT), gradient GRAD (1..NFIT)
// and chi-square of the coefficients A.
void mrqcof(const double* X, const double* Y, const double* SIG, const int& N, const double* A,
            const int& M, const int* LISTA, const int& NFIT, double* CURV, double* GRAD,
            double& CHI2);

// The model at one abscissa: YFIT and its derivatives DERIV(1..M) = X^(i-1).
void fcos(const double& X, const double* A, double& YFIT, double* DERIV, const int& M);

// Spreads the covariance matrix of the fitted coefficients (rows and
// columns 1..NFIT in list order, upper triangle read) into the symmetric
// M x M matrix of all coefficients; rows and columns of coefficients not
// fitted become 0.
void covsrt(double* COV, const int& M, const int* LISTA, const int& NFIT);
void covsrt2(double* COV, const int& LD, const int& M, const int* LISTA, const int& NFIT);

}  // namespace numlib
