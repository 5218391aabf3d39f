// Integration of tabulated values by piecewise parabolas through three
// neighbouring points. Arrays are 1-based.
#pragma once

namespace numlib {

// Returns the integral from X(1) to X(N) and leaves in W(i), i = 2..N, the
// integral over the interval from X(i-1) to X(i) alone (W(1) = 0). Each
// interval takes the forward or backward parabola chosen from the slopes of
// the neighbouring chords. Equal neighbouring abscissae give infinities or
// NaN. N below 3 is refused with one line on standard output and the stop
// after an error.
double cumint(const double* X, const double* Y, double* W, const int& N);

}  // namespace numlib
