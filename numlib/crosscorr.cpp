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
        double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (int k = min; k <= max; ++k) {
            const double xv = x(k);
            const double yv = y(k + shift);
            sx += xv;
            sy += yv;
            sxx += xv * xv;
            syy += yv * yv;
            sxy += xv * yv;
        }
        const double d = p * sxy - sx * sy;
        const double radx = p * sxx - sx * sx;
        const double rady = p * syy - sy * sy;
        // Rounding can leave a constant stretch with a radicand just below
        // zero; it has no spread, so no correlation.
        if (d == 0.0 || radx <= 0.0 || rady <= 0.0) r[j - 1] = 0.0;
        else r[j - 1] = d / std::sqrt(radx) / std::sqrt(rady);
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
