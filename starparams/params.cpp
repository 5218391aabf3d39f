// The parameter step: for each box Teff, luminosity and log g in passes
// until log g settles, then radius and microturbulence.
#include <cmath>

#include "starparams/starparams.hpp"

namespace starparams {

void compute_params(const float* v0, const float* colour, const float& feh, float* teff, float* logg,
                    float* micro, float* radius, const float& distance_modulus, const int& n) {
    float lum[kMaxBoxes];
    // The step is widened, not rounded: 0.05000000074505806.
    const double step = static_cast<double>(0.05f);
    for (int i = 0; i < n; ++i) {
        const float mv = v0[i] - distance_modulus;
        if constexpr (kBuild.teff_fixed) get_teff(colour[i], mv, feh, logg[i], teff[i]);
        logg[i] = 2.5f;
        // Teff and the bolometric correction depend on log g: the passes end
        // once log g changes by less than the step, or after the build's
        // count of passes.
        for (int pass = 1; pass <= kBuild.passes; ++pass) {
            if constexpr (!kBuild.teff_fixed) get_teff(colour[i], mv, feh, logg[i], teff[i]);
            get_luminosity(v0[i], colour[i], teff[i], logg[i], feh, distance_modulus, lum[i]);
            const float previous = logg[i];
            compute_logg(lum[i], kBuild.mass, teff[i], logg[i]);
            if constexpr (kBuild.converge)
                if (std::fabs(static_cast<double>(logg[i]) - static_cast<double>(previous)) < step) break;
        }
        if constexpr (kBuild.radius) compute_stellar_radii(lum[i], teff[i], radius[i]);
        compute_micro(teff[i], logg[i], micro[i]);
    }
}

void get_luminosity(const float& v0, const float& /*colour*/, const float& teff, const float& logg,
                    const float& feh, const float& distance_modulus, float& lum) {
    const float bolometric = bc(teff, logg, feh);
    const float mbol = v0 - distance_modulus + bolometric;
    // The exponent is formed in double precision from the widened single
    // values, the power taken in double, the luminosity kept in single.
    const double exponent =
        -static_cast<double>(0.4f) * (static_cast<double>(mbol) - static_cast<double>(4.74f));
    lum = static_cast<float>(std::pow(10.0, exponent));
}

void compute_stellar_radii(const float& lum, const float& teff, float& radius) {
    const float ratio = 5777.0f / teff;
    radius = std::sqrt(lum) * (ratio * ratio);
}

void compute_micro(const float& /*teff*/, const float& logg, float& micro) {
    if constexpr (kBuild.micro == MicroRule::linear)
        micro = 2.5f - 1.5f * (logg - 0.5f) / 4.0f;
    else
        micro = 1.0f + 0.6f * (4.44f - logg) / 2.82f;
}

}  // namespace starparams
