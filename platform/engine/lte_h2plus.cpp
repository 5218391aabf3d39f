/*
 * Evaluates the H2+ absorption coefficients per hydrogen atom and proton from compiled tables. The
 * bound-free value interpolates log10 sigma bilinearly and divides by the equilibrium constant;
 * the free-free value multiplies that result by a ratio found from the interpolated well depth.
 * The functions keep no state between calls.
 */
#include "lte_h2plus.hpp"

#include <algorithm>
#include <cmath>

#include "lte_physics.hpp"
#include "lte_tables.hpp"

namespace lte {

namespace {

// Index i of the interval [x[i], x[i+1]] that holds v (the end intervals outside) and the
// weight of x[i+1].
template <int N>
double bracket(const double (&x)[N], double v, int& i) {
  i = static_cast<int>(std::upper_bound(x, x + N, v) - x) - 1;
  // Keeps i + 1 a valid index. A v outside the table then gives a weight below 0 or above 1, which
  // extends the end interval's line.
  i = std::clamp(i, 0, N - 2);
  return (v - x[i]) / (x[i + 1] - x[i]);
}

}  // namespace

double h2plus_equilibrium(double t) {
  int i = 0;
  const double w = bracket(tables::kH2PlusEquilibriumLnT, std::log(t), i);
  const double* log_k = tables::kH2PlusEquilibriumLogK;
  return std::pow(10.0, log_k[i] + w * (log_k[i + 1] - log_k[i]));
}

double h2plus_bf_per_pair(double wavelength_aa, double t) {
  using namespace tables;
  int i = 0;
  const double x = std::clamp(std::log10(wavelength_aa), kH2PlusLogLambda[0], kH2PlusLogLambda[kH2PlusWavelengths - 1]);
  const double wl = bracket(kH2PlusLogLambda, x, i);
  int j = 0;
  const double tt = std::clamp(t, kH2PlusTemperature[0], kH2PlusTemperature[kH2PlusTemperatures - 1]);
  const double wt = bracket(kH2PlusTemperature, tt, j);
  const auto& s = kH2PlusLogSigma;
  const double lo = s[i][j] + wt * (s[i][j + 1] - s[i][j]);
  const double hi = s[i + 1][j] + wt * (s[i + 1][j + 1] - s[i + 1][j]);
  // K takes the unclamped t, so beyond the last temperature node sigma stays constant while K
  // still varies.
  return std::pow(10.0, lo + wl * (hi - lo)) / h2plus_equilibrium(t);
}

double h2plus_ff_per_pair(double wavelength_aa, double t) {
  return h2plus_bf_per_pair(wavelength_aa, t) * h2plus_free_to_bound(wavelength_aa, t);
}

double h2plus_free_to_bound(double wavelength_aa, double t) {
  using namespace tables;
  int i = 0;
  const double x = std::clamp(std::log10(wavelength_aa), kH2PlusLogLambda[0], kH2PlusLogLambda[kH2PlusWavelengths - 1]);
  const double w = bracket(kH2PlusLogLambda, x, i);
  const double depth = kH2PlusWellDepth[i] + w * (kH2PlusWellDepth[i + 1] - kH2PlusWellDepth[i]);
  // At 5000 A and 5800 K, 1.25 eV / 0.5 eV = 2.5 gives bound = 0.83 and a ratio of about 0.21.
  const double bound = lower_gamma_share_32(depth / (kBoltzmannEv * t));
  if (!(bound > 1e-12)) return 0.0;  // no depth fitted: no bound pairs to scale from
  return (1.0 - bound) / bound;
}

}  // namespace lte
