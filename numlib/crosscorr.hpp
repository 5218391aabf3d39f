// Integer pixel shift between two spectra on the same pixel grid by the
// correlation coefficient of every shift within a half-width of a trial
// shift. Arrays are 1-based.
#pragma once

namespace numlib {

// Tries the shifts ISH-M .. ISH+M (0 <= M <= 199) and returns in ISH the one
// whose coefficient between X(k) and Y(k + shift), k = M+|ISH|+1 ..
// N-M-|ISH|-1, is greatest (the smallest shift among equal maxima; a NaN
// coefficient is never chosen, and when every one is NaN ISH stays). Writes
// the lag table "(1X,I4,1X,F6.3)" on unit 8 and the result line on unit 1.
// Too few pixels: two lines on unit 1 and the stop after an error. M
// outside 0..199: one line on standard output and the stop after an error.
void cross(const double* X, const double* Y, const int& N, const int& M, int& ISH);

}  // namespace numlib
