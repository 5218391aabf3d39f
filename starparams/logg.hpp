// Surface gravity from luminosity, mass and temperature. Kept apart from the
// rest of the calculator: the oldest build links this routine alone.
#pragma once

namespace starparams {

// log g (cgs) of a star of luminosity `lum` (solar), mass (solar) and Teff.
void compute_logg(const float& lum, const float& mass, const float& teff, float& logg);

}  // namespace starparams
