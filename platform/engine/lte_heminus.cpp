#include "lte_heminus.hpp"

#include <array>
#include <cmath>

#include "lte_physics.hpp"

namespace lte {

namespace {

constexpr double kFineStructure = 7.2973525693e-3;
constexpr double kBohrRadius = 0.529177210903e-8;  // cm
constexpr double kHartree = 4.3597447222071e-11;   // erg
constexpr double kScatteringLength = 1.18;         // a0
constexpr double kPolarisability = 1.383;          // a0^3

double sin2_phase(double k) {
  const double t = -kScatteringLength * k - kPi * kPolarisability / 3.0 * k * k;
  return t * t / (1.0 + t * t);
}

// u = s^2 turns the Maxwellian integral into one of 2 s exp(-s^2) times a smooth
// function: Simpson's rule over s = 0 .. 5 with 20 intervals, within 2e-4 of the exact
// integral from 1000 A to 20 micron and 3500 to 20000 K (exp(-25) is beyond any digit that
// matters). The nodes' weights, exp(-s^2) 2 s included, are computed once.
constexpr int kIntervals = 20;
constexpr double kEnd = 5.0;

struct Nodes {
  std::array<double, kIntervals + 1> s{};
  std::array<double, kIntervals + 1> weight{};
  Nodes() {
    const double h = kEnd / kIntervals;
    for (int i = 1; i <= kIntervals; ++i) {
      s[i] = i * h;
      const double simpson = i == kIntervals ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
      weight[i] = simpson * h / 3.0 * std::exp(-s[i] * s[i]) * 2.0 * s[i];
    }
  }
};

}  // namespace

double heminus_ff_coefficient(double wavelength_aa, double t) {
  static const Nodes nodes;
  const double temperature = kBoltzmann * t / kHartree;                          // kT, a.u.
  const double w = kPlanck * kLightSpeed / (wavelength_aa * 1.0e-8) / kHartree;  // h nu, a.u.
  const double speed = std::sqrt(2.0 * temperature);
  double integral = 0.0;  // the node s = 0 adds nothing: its integrand vanishes
  for (int i = 1; i <= kIntervals; ++i) {
    const double k = speed * nodes.s[i];
    const double kp = std::sqrt(k * k + 2.0 * w);
    integral += nodes.weight[i] * (kp * kp * kp * sin2_phase(k) / k + k * k * k * sin2_phase(kp) / kp);
  }
  const double thermal_volume = std::pow(2.0 * kPi / temperature, 1.5);
  const double per_pair = thermal_volume * -std::expm1(-w / temperature) * 4.0 * kFineStructure * temperature /
                          (3.0 * w * w * w) * integral;  // a0^5
  const double a2 = kBohrRadius * kBohrRadius;
  return per_pair * a2 * a2 * kBohrRadius / (kBoltzmann * t);
}

}  // namespace lte
