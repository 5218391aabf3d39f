/*
 * Integrates a table interval by interval: the area under a parabola through three points goes
 * into W and is added to the running sum that is returned. The first interval uses points 1 to 3;
 * each later one takes its third point from the left or the right.
 */
#include "numlib/integrate.hpp"

#include "common/recio.hpp"
#include "numlib/arrays.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

using detail::vec;

double cumint(const double* X, const double* Y, double* W, const int& N) {
    static const rio::Layout refusal("(' cumint: at least 3 points needed, N =',I6)");
    if (N < 3) detail::refuse(refusal, N);
    const auto x = vec(X);
    const auto y = vec(Y);
    const auto w = vec(W);

    w(1) = 0.0;
    const double d1 = x(2) - x(1);
    const double d2 = x(3) - x(1);
    // With x = 0, 1, 2 and y = 0, 1, 4 this gives (4/1 - 4/2) / 6 = 1/3, the integral of x squared
    // from 0 to 1.
    w(2) = d1 * d1 * ((4.0 * y(2) + 2.0 * y(1)) / d1 - (y(3) - y(1)) / d2) / 6.0;
    double sum = w(2);

    for (int i = 3; i <= N; ++i) {
        bool forward = false;
        if (i < N) {
            const double s0 = (y(i - 1) - y(i - 2)) / (x(i - 1) - x(i - 2));
            const double s1 = (y(i) - y(i - 1)) / (x(i) - x(i - 1));
            const double s2 = (y(i + 1) - y(i)) / (x(i + 1) - x(i));
            // Slopes 1, -1, 2 choose the forward parabola, slopes 1, 2, 3 the backward one. The
            // last interval has no right neighbour and stays backward.
            if (s1 < s0) forward = (s1 < s2) || (s1 >= 0.0);
            else forward = !(s1 > s2) && !(s1 >= 0.0);
        }
        if (forward) {
            const double p = x(i) - x(i - 1);
            const double q = x(i + 1) - x(i - 1);
            const double r = x(i + 1) - x(i);
            const double g = y(i) - y(i - 1);
            const double h = y(i + 1) - y(i - 1);
            w(i) = p * (y(i - 1) + (3.0 * g * (q * q) - 2.0 * g * p * q - h * (p * p)) / (6.0 * q * r));
        } else {
            const double p = x(i - 1) - x(i - 2);
            const double q = x(i) - x(i - 2);
            const double r = x(i) - x(i - 1);
            const double g = y(i - 1) - y(i - 2);
            const double h = y(i) - y(i - 1);
            w(i) = r * (y(i - 1) + (g * (r * r) + 2.0 * h * p * r + 3.0 * h * (p * p)) / (6.0 * p * q));
        }
        sum = sum + w(i);
    }
    return sum;
}

}  // namespace numlib
