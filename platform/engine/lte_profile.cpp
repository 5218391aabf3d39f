#include "lte_profile.hpp"

#include <array>
#include <cmath>

#include "lte_composition.hpp"
#include "lte_physics.hpp"
#include "lte_synthesis.hpp"

namespace lte {

namespace {

// Layers below this continuum optical depth cannot change the emergent flux (E_4 of it is
// below 1e-22); the equivalent width stops its depth integral there too.
constexpr double kOpaque = 50.0;

}  // namespace

std::vector<double> normalised_flux(const LineFormation& f, std::span<const double> wavelengths) {
  // Optical depths by the trapezoidal rule in RHOX, continuum alone and with the line at
  // each wavelength, through the same flux integral.
  const int n = f.nlayer;
  std::array<double, kMaxLayers> tau{};
  auto optical_depths = [&](int used, auto opacity) {
    double k_prev = 0.0;
    for (int i = 0; i < used; ++i) {
      const double k = opacity(i);
      tau[i] = i == 0 ? k * f.rhox[0] : tau[i - 1] + 0.5 * (k + k_prev) * (f.rhox[i] - f.rhox[i - 1]);
      k_prev = k;
    }
  };
  optical_depths(n, [&](int i) { return f.kappa_c[i]; });
  int used = n;
  for (int i = 0; i < n; ++i)
    if (tau[i] > kOpaque) {
      used = i + 1;
      break;
    }
  const double continuum = emergent_flux(used, tau.data(), f.source.data());

  std::vector<double> flux;
  flux.reserve(wavelengths.size());
  for (const double wavelength : wavelengths) {
    const double dl = wavelength - f.wavelength;
    optical_depths(used, [&](int i) {
      return f.kappa_line[i] > 0.0 ? f.kappa_c[i] + f.kappa_line[i] * voigt(f.damping[i], dl / f.doppler[i])
                                   : f.kappa_c[i];
    });
    flux.push_back(emergent_flux(used, tau.data(), f.source.data()) / continuum);
  }
  return flux;
}

std::vector<double> line_profile(const Atmosphere& atm, const Line& line, double log_eps, const AtomicData& data,
                                 std::span<const double> wavelengths) {
  Composition composition = Composition::scaled_solar(atm.metallicity, atm.abundances);
  composition.log_eps[line.element] = log_eps;
  return normalised_flux(line_formation(atm, line, composition, data), wavelengths);
}

}  // namespace lte
