#pragma once

// The line profile: normalised flux F/Fc of one line on a wavelength grid, for plots of
// computed spectra. Uses the same line formation and flux integral as the equivalent
// width (lte_transfer.hpp), evaluated at the wavelengths asked for.

#include <span>
#include <vector>

#include "lte_atomic_data.hpp"
#include "lte_line_file.hpp"
#include "lte_model_file.hpp"
#include "lte_transfer.hpp"

namespace lte {

// F/Fc at each wavelength (A) for the line and continuum data in f.
std::vector<double> normalised_flux(const LineFormation& f, std::span<const double> wavelengths);

// The line of `line` (checked by check_line) in `atm` with its element at abundance
// log_eps (H = 12), the rest of the composition as the model gives it: F/Fc at each
// wavelength.
std::vector<double> line_profile(const Atmosphere& atm, const Line& line, double log_eps, const AtomicData& data,
                                 std::span<const double> wavelengths);

}  // namespace lte
