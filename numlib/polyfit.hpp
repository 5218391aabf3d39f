// Levenberg-Marquardt polynomial fit driver, its small helpers and the fit
// report. Arrays are 1-based; COV is stored by columns with the leading
// dimension 50.
#pragma once

namespace numlib {

// Fits all M coefficients (1 <= M <= 50) of y = A(1) + ... + A(M) x^(M-1)
// to the N points by repeated mrqmin steps from the start 1, 0, ..., 0,
// until chi-square changes by at most 0.05f after a step (step 1 is not
// tested), at most 100 steps. M outside 1..50 is refused with one line on
// standard output and the stop after an error.
void polyfit(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double& CHI2, const int& N);

// The same fit, also handing back what the report needs: the covariance
// matrix of all M coefficients in the leading M x M block of COV (50 x 50),
// or NaN there when the fit ended after 100 steps without converging, and
// the smallest and largest abscissa (NaN both when N < 1).
void polyfit(const double* X, const double* Y, const double* SIG, const int& M, double* A,
             double& CHI2, const int& N, double* COV, double& XMIN, double& XMAX);

// LISTA(i) := i for i = 1..M; NFIT := M.
void fixlst(int* LISTA, const int& M, int& NFIT);
// A(1) := 1 (always written), A(i) := 0 for i = 2..M.
void guessa(double* A, const int& M);
// SIG(i) := 100 for i = 1..N.
void fixsig(double* SIG, const int& N);
// Smallest and largest of X(1..N); X(1) is read whatever N. A NaN after
// X(1) never enters.
void minmax(const double* X, const int& N, double& XMIN, double& XMAX);

// The fit report on standard output: the coefficients, chi-square, the
// M x M covariance matrix, then 101 lines "y x" of the cubic A(1..4) over
// the range, XMIN and XMAX being rounded in place (toward zero to 0.1;
// XMAX then + 0.1f). Coefficients beyond M count as 0. M above 50 is
// refused with one line on standard output and the stop after an error.
void wrdat(const double* A, const int& M, const double* COV, const double& CHI2, double& XMIN,
           double& XMAX);

}  // namespace numlib
