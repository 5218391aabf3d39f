// Surface gravity: g / g_sun = (M / M_sun) (Teff / Teff_sun)^4 / (L / L_sun),
// with log g_sun = 4.43775 and Teff_sun = 5777 K.
#include "starparams/logg.hpp"

#include <cmath>

namespace starparams {

namespace {

// The logarithm of a single-precision argument, rounded once to single
// precision. The C library's float logarithm may miss the nearest value by
// a unit in the last place (e.g. at 0.7589); taken in double and rounded,
// the result does not depend on the library.
float log10_single(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

}  // namespace

void compute_logg(const float& lum, const float& mass, const float& teff, float& logg) {
    // The temperature ratio is rounded before its logarithm.
    const float ratio = teff / 5777.0f;
    logg = log10_single(mass) + 4.43775f - log10_single(lum) + 4.0f * log10_single(ratio);
}

}  // namespace starparams
