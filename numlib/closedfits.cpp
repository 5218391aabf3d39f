/*
 * Solves small least-squares and inversion problems directly, from running sums or cofactors
 * divided by one determinant, with no iteration or pivoting. The functions share no state and
 * don't call one another. Each finishes its sums or cofactors before it divides, and hands results
 * back through its reference or pointer arguments.
 */
#include "numlib/closedfits.hpp"

#include "numlib/arrays.hpp"

namespace numlib {

using detail::mat;
using detail::vec;

void fitline(const double* X, const double* Y, const int& N, double& slope, double& intercept) {
    const auto x = vec(X);
    const auto y = vec(Y);
    // A single point makes d below x*x - x*x = 0, so the general formulas can't be used.
    if (N == 1) {
        slope = 0.0;
        intercept = y(1);
        return;
    }
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
    for (int i = 1; i <= N; ++i) {
        sx += x(i);
        sy += y(i);
        sxy += x(i) * y(i);
        sxx += x(i) * x(i);
    }
    const double n = N;
    // Determinant of the 2 x 2 normal equations. Points (1,3), (2,5), (3,7) give d = 3*14 - 6*6 =
    // 6, slope (3*34 - 6*15)/6 = 2 and intercept (14*15 - 6*34)/6 = 1.
    const double d = n * sxx - sx * sx;
    slope = (n * sxy - sx * sy) / d;
    intercept = (sxx * sy - sx * sxy) / d;
}

void parabol(double* X, const double* Y, const int& N, double& A, double& B, double& C) {
    const auto x = vec(X);
    const auto y = vec(Y);
    // With no points every sum is 0 and the solution is 0/0 whatever the
    // shift, so X(1) need not exist then.
    const double x0 = N >= 1 ? x(1) : 0.0;
    // Shifting keeps the power sums small, so less precision cancels in d: 1001, 1002, 1003 become
    // 0, 1, 2 and s4 is 17. x0 must be saved first, as the first pass zeroes X(1).
    for (int i = 1; i <= N; ++i) x(i) = x(i) - x0;

    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, t0 = 0.0, t1 = 0.0, t2 = 0.0;
    for (int i = 1; i <= N; ++i) {
        const double u = x(i);
        const double u2 = u * u;
        s1 += u;
        s2 += u2;
        s3 += u2 * u;
        s4 += u2 * u2;
        t0 += y(i);
        t1 += u * y(i);
        t2 += u2 * y(i);
    }
    const double n = N;
    // Cramer's rule on the symmetric system with rows (s4 s3 s2), (s3 s2 s1), (s2 s1 n) and right
    // side (t2 t1 t0).
    const double d = s4 * (s2 * n - s1 * s1) + s3 * (s2 * s1 - n * s3) + s2 * (s3 * s1 - s2 * s2);
    const double a = (t2 * (n * s2 - s1 * s1) + t1 * (s1 * s2 - n * s3) + t0 * (s1 * s3 - s2 * s2)) / d;
    const double b = (t2 * (s2 * s1 - n * s3) + t1 * (n * s4 - s2 * s2) + t0 * (s2 * s3 - s4 * s1)) / d;
    const double c = (t2 * (s3 * s1 - s2 * s2) + t1 * (s2 * s3 - s1 * s4) + t0 * (s4 * s2 - s3 * s3)) / d;

    // Expands a(x - x0)^2 + b(x - x0) + c back to the original abscissae. With x0 = 2, a = 1, b =
    // 3, c = 5, C is 3 and B is -1.
    C = a * (x0 * x0) - b * x0 + c;
    B = b - 2.0 * x0 * a;
    A = a;
}

void inv33m(const double* M, double* MI) {
    // Everything is computed from M before MI is written, so that M and MI
    // may be one array.
    const auto m = mat(M, 3);
    // Holds the transposed cofactors, not yet divided by the determinant.
    double r[3][3];  // r[i-1][j-1] = MI(i, j)
    r[0][0] = m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2);
    r[0][1] = m(3, 2) * m(1, 3) - m(1, 2) * m(3, 3);
    r[0][2] = m(1, 2) * m(2, 3) - m(2, 2) * m(1, 3);
    r[1][0] = m(3, 1) * m(2, 3) - m(2, 1) * m(3, 3);
    r[1][1] = m(1, 1) * m(3, 3) - m(3, 1) * m(1, 3);
    r[1][2] = m(2, 1) * m(1, 3) - m(1, 1) * m(2, 3);
    r[2][0] = m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1);
    r[2][1] = m(3, 1) * m(1, 2) - m(1, 1) * m(3, 2);
    r[2][2] = m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2);
    const double det = m(1, 1) * (m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) -
                       m(1, 2) * (m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)) +
                       m(1, 3) * (m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
    const auto mi = mat(MI, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) mi(i, j) = r[i - 1][j - 1] / det;
}

}  // namespace numlib
