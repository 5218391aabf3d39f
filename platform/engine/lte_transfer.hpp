#pragma once

// Radiative transfer for one spectral line: emergent flux from the formal solution and
// the equivalent width. Works on an atmosphere held in memory, so it serves both the
// engine and tests with atmospheres of known analytic solution.

#include <array>

#include "lte_limits.hpp"

namespace lte {

// Everything the transfer needs at each depth point, outermost first.
struct LineFormation {
  int nlayer = 0;
  double wavelength = 0.0;                      // A; bounds the wavelength range scanned
  std::array<double, kMaxLayers> rhox{};        // column mass, g cm^-2, increasing
  std::array<double, kMaxLayers> kappa_c{};     // continuous opacity, cm^2 g^-1
  std::array<double, kMaxLayers> scattering{};  // its scattering part, same unit
  std::array<double, kMaxLayers> kappa_line{};  // line opacity at H = 1, cm^2 g^-1
  std::array<double, kMaxLayers> doppler{};     // Doppler width, A
  std::array<double, kMaxLayers> damping{};     // Voigt damping parameter a
  std::array<double, kMaxLayers> source{};      // source function, any intensity unit
};
// The line opacity at distance dl (A) from the line centre is
// kappa_line * voigt(damping, dl / doppler), pure absorption; `source` is the Planck
// function. Where the continuum scatters, the source function at each wavelength is
// eps B + (1 - eps) J with eps = 1 - scattering / (kappa_c + line opacity)
// (lte_scattering.hpp).

struct LineSolution {
  double equivalent_width = 0.0;  // mA
  double continuum_flux = 0.0;    // F = 2 pi Integral S E_2 dtau, in the unit of source
  double central_depth = 0.0;     // 1 - F/Fc at the line centre
  int points = 0;                 // wavelengths at which the flux was solved
  int scattering_solutions = 0;   // wavelengths whose source function includes scattering
  std::array<double, kMaxLayers> tau_c{};  // continuum optical depth of each layer
};

// Continuum optical depth of each layer: the trapezoidal rule in RHOX, the top layer at
// kappa_c RHOX.
std::array<double, kMaxLayers> continuum_depth(const LineFormation& f);

// The layer (from 0) whose continuum optical depth is nearest 1 in ln tau.
int reference_layer(const std::array<double, kMaxLayers>& tau_c, int nlayer);

// Emergent flux 2 pi Integral_0^inf S(tau) E_2(tau) dtau with S linear in tau between the
// layers, constant above the first and continued linearly below the last; exact for such
// an S, which is what makes the flux integral reduce to a sum over E_4.
double emergent_flux(int n, const double* tau, const double* source);

// The emergent flux of a line formation at distance dl (A) from the line centre, or of
// the continuum alone: optical depths by the trapezoidal rule in RHOX, the source
// function with scattering (lte_scattering.hpp) over all layers, the flux integral over
// the layers down to continuum optical depth 50 (deeper ones cannot change it).
class FluxSolver {
 public:
  explicit FluxSolver(const LineFormation& f);
  double flux(double dl, bool with_line);
  int solutions() const { return solutions_; }  // fluxes whose S includes scattering

 private:
  const LineFormation& f_;
  int used_ = 0;
  bool scatters_ = false;
  int solutions_ = 0;
};

// The wavelength grid on one side of the symmetric profile: even steps through the core,
// then steps growing geometrically into the wings (but not while the depth still changes
// by more than 5 % of the central depth per step) until the remaining wing, estimated as
// a Lorentzian tail, is a small fraction of the width (or a tenth of the wavelength away).
// The defaults keep the width within 0.4 % of a grid ten times finer for lines from the
// linear part to the damping part of the curve of growth, with 20 to 80 points.
struct WavelengthGrid {
  double core_step = 0.3;       // in units of the smallest Doppler width
  double core_extent = 3.0;     // same unit
  double growth = 1.15;         // step ratio in the wings
  double tail_fraction = 3e-4;  // wing beyond the last point, relative to the width
};

// Equivalent width by trapezoidal integration of 1 - F/Fc over that grid.
LineSolution solve_line(const LineFormation& f, const WavelengthGrid& grid = {});

}  // namespace lte
