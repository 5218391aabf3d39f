#include "numlib/crosscorr.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "numlib/arrays.hpp"
#include "numlib/refuse.hpp"

namespace numlib {

using detail::vec;

namespace {

constexpr int kMaxHalfWidth = 199;
constexpr int kMaxTrials = 2 * kMaxHalfWidth + 1;

}  // namespace

void cross(const double* X, const double* Y, const int& N, const int& M, int& ISH) {
    static const rio::Layout refusal(
        "('0 DEATH IN CROSSC: HALF-WIDTH OF THE SEARCH M=',I5,' IS NOT WITHIN 0 TO 199.')");
    static const rio::Layout bunged(
        "('0 DEATH IN CROSSC: MAX + MIN OF POINTS TO BE',' CROSS-CORRELATED ARE BUNGED.'/"
        "'  MAX=',I5,'   MIN =',I5)");
    static const rio::Layout lagline("(1X,I4,1X,F6.3)");
    static const rio::Layout result(
        "(' THE SPECTRUM IS SHIFTED BY ',I4,' DIODES, WITH A CROSS ','PRODUCT OF ',1P,E15.7)");

    if (M < 0 || M > kMaxHalfWidth) detail::refuse(refusal, M);
    const auto x = vec(X);
    const auto y = vec(Y);

    // Wide enough for any trial shift the caller passes.
    const long long wmin = M + std::llabs(static_cast<long long>(ISH)) + 1;
    const long long wmax = N - wmin;
    if (wmin > wmax) {
        // Beyond I5 the fields show asterisks anyway.
        const int shown_max = static_cast<int>(std::max(wmax, -999999LL));
        const int shown_min = static_cast<int>(std::min(wmin, 999999LL));
        rio::write(1, bunged, shown_max, shown_min);
        rio::error_stop();
    }
    const int min = static_cast<int>(wmin);
    const int max = static_cast<int>(wmax);

    int lag[kMaxTrials];
    double r[kMaxTrials];
    const int trials = 2 * M + 1;
    const double p = max - min + 1;
    for (int j = 1; j <= trials; ++j) {
        const int shift = ISH - M + j - 1;
        lag[j - 1] = shift;
        // Sums about the means of the overlapping pixels, in two passes:
        // one-pass sums of x, x^2 and xy cancel when the spectra sit on a
        // large level (or near 1 with a small spread) and can give
        // coefficients above 1. The means are taken relative to the first
        // pixel, so a constant stretch has deviations of exactly 0.
        const double x0 = x(min), y0 = y(min + shift);
        double dx_sum = 0.0, dy_sum = 0.0;
        for (int k = min; k <= max; ++k) {
            dx_sum += x(k) - x0;
            dy_sum += y(k + shift) - y0;
        }
        const double xmean = x0 + dx_sum / p, ymean = y0 + dy_sum / p;
        double sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (int k = min; k <= max; ++k) {
            const double dx = x(k) - xmean;
            const double dy = y(k + shift) - ymean;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
        // The same coefficient as P Sxy - Sx Sy over the roots of
        // P Sxx - Sx^2 and P Syy - Sy^2; no spread means no correlation.
        if (sxy == 0.0 || sxx == 0.0 || syy == 0.0) r[j - 1] = 0.0;
        else r[j - 1] = sxy / std::sqrt(sxx) / std::sqrt(syy);
    }

    for (int j = 0; j < trials; ++j) rio::write(8, lagline, lag[j], r[j]);

    int best = -1;
    for (int j = 0; j < trials; ++j) {
        if (std::isnan(r[j])) continue;
        if (best < 0 || r[j] > r[best]) best = j;
    }
    if (best < 0) best = M;  // every coefficient NaN: the trial shift stays
    ISH = lag[best];
    rio::write(1, result, ISH, r[best]);
}

}  // namespace numlib
