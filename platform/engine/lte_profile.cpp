/*
 * Computes a line's profile by dividing its flux at each wavelength by a single continuum flux at
 * line centre.
 */
#include "lte_profile.hpp"

#include <array>
#include <cmath>

#include "lte_composition.hpp"
#include "lte_physics.hpp"
#include "lte_synthesis.hpp"

namespace lte {

std::vector<double> normalised_flux(const LineFormation& f, std::span<const double> wavelengths) {
  FluxSolver solver(f);
  const double continuum = solver.flux(0.0, false);
  std::vector<double> flux;
  flux.reserve(wavelengths.size());
  // The solver takes offsets from line centre: 5000.1 with the line at 5000.0 passes 0.1.
  for (const double wavelength : wavelengths) flux.push_back(solver.flux(wavelength - f.wavelength, true) / continuum);
  return flux;
}

std::vector<double> line_profile(const Atmosphere& atm, const Line& line, double log_eps, const AtomicData& data,
                                 std::span<const double> wavelengths) {
  Composition composition = Composition::scaled_solar(atm.metallicity, atm.abundances);
  // Replaces the model's value for this element before line_formation reads the composition.
  composition.log_eps[line.element] = log_eps;
  return normalised_flux(line_formation(atm, line, composition, data), wavelengths);
}

}  // namespace lte
