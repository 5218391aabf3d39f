// Closed-form fits: a least-squares straight line, a least-squares parabola
// and the inverse of a 3 x 3 matrix. Arrays are 1-based in the notation of
// the descriptions: X(1) is X[0]; 3 x 3 matrices are stored by columns.
#pragma once

namespace numlib {

// y = slope * x + intercept through the N points (X(i), Y(i)). N = 1 gives
// slope 0 and intercept Y(1). Equal abscissae (or N = 0) give infinities or
// NaN: nothing is tested.
void fitline(const double* X, const double* Y, const int& N, double& slope, double& intercept);

// y = A x^2 + B x + C through the N points. X is shifted in place by X(1):
// on return it holds X(i) - X(1) (so X(1) = 0); A, B, C refer to the
// abscissae as passed. Fewer than three distinct abscissae give infinities
// or NaN.
void parabol(double* X, const double* Y, const int& N, double& A, double& B, double& C);

// MI := inverse of M by cofactors and the determinant (not tested for 0).
// M and MI may be the same array.
void inv33m(const double* M, double* MI);

}  // namespace numlib
