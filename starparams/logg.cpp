// Surface gravity: g / g_sun = (M / M_sun) (Teff / Teff_sun)^4 / (L / L_sun),
// with log g_sun = 4.43775 and Teff_sun = 5777 K.
#include "starparams/logg.hpp"

#include <cmath>

namespace starparams {

void compute_logg(const float& lum, const float& mass, const float& teff, float& logg) {
    // Every logarithm is the single-precision one of a single-precision
    // argument; the temperature ratio is rounded before its logarithm.
    const float ratio = teff / 5777.0f;
    logg = std::log10(mass) + 4.43775f - std::log10(lum) + 4.0f * std::log10(ratio);
}

}  // namespace starparams
