// Colour-temperature relations: Teff = 5040 / theta(colour, [Fe/H]) for
// giants and for dwarfs, mixed by absolute magnitude.
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

namespace {

// Each term is rounded to single precision as it is formed, the sums taken
// from left to right.
float giant_bv(float x, float z) {
    const float theta1 = 0.5716f + 0.5404f * x - 0.06126f * (x * x) - 0.04862f * x * z - 0.01777f * z -
                         kBuild.theta1_z2 * (z * z);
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

float dwarf_bv(float x, float z) {
    const float theta3 = 0.541f + 0.533f * x + 0.007f * (x * x) - 0.019f * x * z - 0.047f * z - 0.011f * (z * z);
    return 5040.0f / theta3;
}

// V-I is first converted, piecewise, to the colour of the relations.
float vi_colour(float y) {
    if (y < 0.0f) return y / 0.713f;
    if (y <= 1.556f) return y / 0.778f;
    if (y <= 2.375f) return (y + 0.13f) / 0.835f;
    // Redder, or not a number.
    static const rio::Layout out_of_bounds("(26h Error: V-I out of bounds )");
    rio::write(6, out_of_bounds);
    rio::error_stop();
}

float giant_vi(float x) { return 5040.0f / (0.5379f + 0.3981f * x + 0.04432f * (x * x) - 0.02693f * (x * x * x)); }

float dwarf_vi(float x) { return 5040.0f / (0.424f + 0.61f * x - 0.096f * (x * x)); }

// Giants above M_V 3.13, dwarfs below M_V 3.75, a linear mix between.
float by_magnitude(float giant, float dwarf, float mv) {
    if (mv > 3.75f) return dwarf;
    if (mv < 3.13f) return giant;
    return giant + (dwarf - giant) * (mv - 3.13f) / 0.62f;
}

}  // namespace

void get_teff(const float& colour, const float& mv, const float& feh, const float& logg, float& teff) {
    if constexpr (kBuild.teff_rule == TeffRule::bv) {
        teff = by_magnitude(giant_bv(colour, feh), dwarf_bv(colour, feh), mv);
        if (colour < kBuild.blue_limit) get_kurucz_teff(colour, logg, teff);
    } else if constexpr (kBuild.teff_rule == TeffRule::vi) {
        const float x = vi_colour(colour);
        teff = by_magnitude(giant_vi(x), dwarf_vi(x), mv);
    } else {
        // Blue horizontal-branch stars lie beyond the giant relations.
        if (colour < kBuild.blue_limit) refuse("need Teff-(B-V) reln for BHB");
        teff = giant_bv(colour, feh);
    }
}

}  // namespace starparams
