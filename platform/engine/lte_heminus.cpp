#include "lte_heminus.hpp"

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

}  // namespace

double heminus_ff_coefficient(double wavelength_aa, double t) {
  const double temperature = kBoltzmann * t / kHartree;                               // kT, a.u.
  const double w = kPlanck * kLightSpeed / (wavelength_aa * 1.0e-8) / kHartree;       // h nu, a.u.
  // u = s^2 turns the Maxwellian integral into one of s^2 exp(-s^2) times a smooth
  // function: Simpson's rule over 0 .. 6 with 48 intervals (exp(-36) is beyond any
  // digit that matters).
  constexpr int kIntervals = 48;
  constexpr double kEnd = 6.0;
  const double h = kEnd / kIntervals;
  double sum = 0.0;
  for (int i = 1; i <= kIntervals; ++i) {
    const double s = i * h;
    const double k = std::sqrt(2.0 * temperature) * s;
    const double kp = std::sqrt(k * k + 2.0 * w);
    const double f = kp * kp * kp * sin2_phase(k) / k + k * k * k * sin2_phase(kp) / kp;
    sum += (i == kIntervals ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0)) * std::exp(-s * s) * f * 2.0 * s;
  }
  const double integral = sum * h / 3.0;
  const double thermal_volume = std::pow(2.0 * kPi / temperature, 1.5);
  const double per_pair = thermal_volume * -std::expm1(-w / temperature) * 4.0 * kFineStructure * temperature /
                          (3.0 * w * w * w) * integral;  // a0^5
  const double a2 = kBohrRadius * kBohrRadius;
  return per_pair * a2 * a2 * kBohrRadius / (kBoltzmann * t);
}

}  // namespace lte
