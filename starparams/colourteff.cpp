// Colour-temperature relations: Teff = 5040 / theta(colour, [Fe/H]) for
// giants and for dwarfs, mixed by absolute magnitude.
#include "starparams/starparams.hpp"

namespace starparams {

namespace {

// Each term is rounded to single precision as it is formed, the sums taken
// from left to right.
float giant_teff(float x, float z) {
    const float theta1 = 0.5716f + 0.5404f * x - 0.06126f * (x * x) - 0.04862f * x * z - 0.01777f * z -
                         0.007969f * (z * z);
    const float theta2 = 0.6177f + 0.4354f * x - 0.004025f * (x * x) + 0.05204f * x * z - 0.1127f * z -
                         0.01385f * (z * z);
    if (x < 0.7f) return 5040.0f / theta1;
    if (x > 0.8f) return 5040.0f / theta2;
    // Between the two relations over B-V 0.7 to 0.8, both ends included.
    const float w = (x - 0.7f) / 0.1f;
    const float t1 = 5040.0f / theta1;
    const float t2 = 5040.0f / theta2;
    return t1 + (t2 - t1) * w;
}

float dwarf_teff(float x, float z) {
    const float theta3 = 0.541f + 0.533f * x + 0.007f * (x * x) - 0.019f * x * z - 0.047f * z - 0.011f * (z * z);
    return 5040.0f / theta3;
}

// Giants above M_V 3.13, dwarfs below M_V 3.75, a linear mix between.
float by_magnitude(float giant, float dwarf, float mv) {
    if (mv > 3.75f) return dwarf;
    if (mv < 3.13f) return giant;
    return giant + (dwarf - giant) * (mv - 3.13f) / 0.62f;
}

}  // namespace

void get_teff(const float& colour, const float& mv, const float& feh, const float& logg, float& teff) {
    teff = by_magnitude(giant_teff(colour, feh), dwarf_teff(colour, feh), mv);
    if (colour < kBuild.grid_teff_below) get_kurucz_teff(colour, logg, teff);
}

}  // namespace starparams
