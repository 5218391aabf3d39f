#include "lte_transfer.hpp"

#include <algorithm>
#include <cmath>

#include "lte_physics.hpp"
#include "lte_scattering.hpp"

namespace lte {

namespace {

// Beyond this optical depth E_4 is below 1e-22 of its surface value: deeper layers cannot
// change the emergent flux.
constexpr double kOpaque = 50.0;

constexpr double kMaxReach = 0.1;       // farthest point, relative to the wavelength
constexpr double kSmoothChange = 0.05;  // largest depth change per growing step, relative to the centre
constexpr double kWingDepth = 1e-3;     // depth below which the tail estimate may end the scan, same
constexpr int kMaxPoints = 5000;

}  // namespace

double emergent_flux(int n, const double* tau, const double* source) {
  // Integrating S E_2 by parts twice over each linear piece leaves
  // F / 2pi = S(0)/2 + sum_i slope_i (E_4(tau_i) - E_4(tau_i+1)) + slope_last E_4(tau_last).
  double sum = 0.5 * source[0];
  double e_prev = tau[0] > kOpaque ? 0.0 : expint(4, tau[0]);
  double slope = 0.0;
  for (int i = 0; i + 1 < n && e_prev > 0.0; ++i) {
    slope = (source[i + 1] - source[i]) / (tau[i + 1] - tau[i]);
    const double e_next = tau[i + 1] > kOpaque ? 0.0 : expint(4, tau[i + 1]);
    sum += slope * (e_prev - e_next);
    e_prev = e_next;
  }
  sum += slope * e_prev;
  return 2.0 * kPi * sum;
}

std::array<double, kMaxLayers> continuum_depth(const LineFormation& f) {
  std::array<double, kMaxLayers> tau{};
  tau[0] = f.kappa_c[0] * f.rhox[0];
  for (int i = 1; i < f.nlayer; ++i)
    tau[i] = tau[i - 1] + 0.5 * (f.kappa_c[i] + f.kappa_c[i - 1]) * (f.rhox[i] - f.rhox[i - 1]);
  return tau;
}

FluxSolver::FluxSolver(const LineFormation& f) : f_(f) {
  const std::array<double, kMaxLayers> tau_c = continuum_depth(f);
  used_ = f.nlayer;
  for (int i = 0; i < f.nlayer; ++i)
    if (tau_c[i] > kOpaque) {
      used_ = i + 1;
      break;
    }
  for (int i = 0; i < f.nlayer; ++i)
    if (f.scattering[i] > 0.0) scatters_ = true;
}

double FluxSolver::flux(double dl, bool with_line) {
  // With scattering the source function needs the layers down to where the radiation
  // is thermalised, tau sqrt(eps) above 50, since light from below the flux integral's
  // depth still reaches the layers above it; all layers if that depth is not reached.
  std::array<double, kMaxLayers> tau{};
  std::array<double, kMaxLayers> eps{};
  double k_prev = 0.0;
  int n = 0;
  for (int i = 0; i < f_.nlayer; ++i) {
    double k = f_.kappa_c[i];
    if (with_line && f_.kappa_line[i] > 0.0) k += f_.kappa_line[i] * voigt(f_.damping[i], dl / f_.doppler[i]);
    tau[i] = i == 0 ? k * f_.rhox[0] : tau[i - 1] + 0.5 * (k + k_prev) * (f_.rhox[i] - f_.rhox[i - 1]);
    eps[i] = 1.0 - f_.scattering[i] / k;
    k_prev = k;
    n = i + 1;
    if (n >= used_ && (!scatters_ || tau[i] * std::sqrt(eps[i]) > kOpaque)) break;
  }
  if (!scatters_) return emergent_flux(used_, tau.data(), f_.source.data());
  std::array<double, kMaxLayers> source{};
  if (scattering_source(n, tau.data(), eps.data(), f_.source.data(), source.data())) ++solutions_;
  return emergent_flux(used_, tau.data(), source.data());
}

int reference_layer(const std::array<double, kMaxLayers>& tau_c, int nlayer) {
  int best = 0;
  for (int i = 1; i < nlayer; ++i)
    if (std::fabs(std::log(tau_c[i])) < std::fabs(std::log(tau_c[best]))) best = i;
  return best;
}

LineSolution solve_line(const LineFormation& f, const WavelengthGrid& grid) {
  LineSolution sol;
  const int n = f.nlayer;

  sol.tau_c = continuum_depth(f);

  int used = n;
  for (int i = 0; i < n; ++i)
    if (sol.tau_c[i] > kOpaque) {
      used = i + 1;
      break;
    }

  // The continuum goes through the same arithmetic as the line with zero line opacity,
  // so that a vanishing line gives exactly zero depth.
  FluxSolver solver(f);
  auto flux_at = [&](double dl, bool with_line) {
    const double flux = solver.flux(dl, with_line);
    sol.scattering_solutions = solver.solutions();
    return flux;
  };

  const double fc = flux_at(0.0, false);
  sol.continuum_flux = fc;
  auto depth_at = [&](double dl) {
    ++sol.points;
    return 1.0 - flux_at(dl, true) / fc;
  };

  const double d0 = depth_at(0.0);
  sol.central_depth = d0;
  if (d0 == 0.0 || !std::isfinite(d0)) {
    sol.equivalent_width = std::isfinite(d0) ? 0.0 : d0;
    return sol;
  }

  double dmin = f.doppler[0];
  double dmax = f.doppler[0];
  for (int i = 1; i < used; ++i) {
    dmin = std::min(dmin, f.doppler[i]);
    dmax = std::max(dmax, f.doppler[i]);
  }

  const double reach = kMaxReach * f.wavelength;
  double step = grid.core_step * dmin;
  double dl = 0.0;
  double prev = d0;
  double half_width = 0.0;  // A, one side of the profile
  while (true) {
    dl += step;
    const double d = depth_at(dl);
    half_width += 0.5 * (prev + d) * step;
    // Steps grow only where the profile has flattened out; the steep flank of a saturated
    // core keeps the core step.
    const bool smooth = std::fabs(d - prev) <= kSmoothChange * std::fabs(d0);
    prev = d;
    // Far from the core the profile falls as dl^-2, whose integral beyond dl is d * dl.
    const double tail = d * dl;
    const bool in_wing = dl >= grid.core_extent * dmax && std::fabs(d) <= kWingDepth * std::fabs(d0);
    if ((in_wing && std::fabs(tail) <= grid.tail_fraction * std::fabs(half_width)) || dl >= reach ||
        sol.points >= kMaxPoints) {
      half_width += tail;
      break;
    }
    if (dl >= grid.core_extent * dmin && smooth) step *= grid.growth;
  }
  sol.equivalent_width = 2.0 * half_width * 1000.0;
  return sol;
}

}  // namespace lte
