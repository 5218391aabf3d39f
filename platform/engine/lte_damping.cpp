/*
 * Turns a line's damping number into the C6 that strongprep's width law expects. van_der_waals_c6
 * classifies the number with damping_form, then passes a C6 through, scales the Unsoeld value its
 * caller supplies, or converts a width. Conversions go through c6_for_width, which inverts the
 * width law at one temperature: 10,000 K for a logarithmic width, kAboReferenceTemperature for a
 * cross-section.
 */
#include "lte_damping.hpp"

#include <algorithm>
#include <cmath>

#include "lte_physics.hpp"

namespace lte {

namespace {

// Unsoeld's hydrogenic <r^2> grows without bound towards the series limit; levels are
// held at effective principal quantum number 5 at most, where the approximation still
// means something.
constexpr double kMaxEffectiveN2 = 25.0;
constexpr double kEvAngstrom = 12398.419843320026;  // h c in eV A

// strongprep's constants: its width law 17 C6^0.4 v^0.6, with the exponents and the
// hydrogen mass term held in single precision and widened.
constexpr double kWidthConstant = 17.0;
constexpr double kC6Exponent = static_cast<double>(0.4f);
constexpr double kSpeedExponent = static_cast<double>(0.6f);
constexpr double kSpeedConstant = 2.1175e8;
constexpr double kHydrogenTerm = static_cast<double>(1.008f);

constexpr double kHydrogenMass = 1.008;               // amu
constexpr double kBohrRadius = 0.529177210903e-8;     // cm
constexpr double kAboReferenceSpeed = 1.0e6;          // v0 of the packed cross-sections, cm/s
constexpr double kLogGammaTemperature = 10000.0;      // K
constexpr double kC6Limit = 1.0e-20;
constexpr double kAboLimit = 20.0;

}  // namespace

double unsoeld_c6(double ionisation_ev, double lower_ev, double wavelength_aa, int stage) {
  const double z2 = static_cast<double>(stage) * stage;
  // Binding energy at effective quantum number 5, about 13.6 / 25 = 0.54 eV for a neutral atom. It
  // also keeps the divisors below positive when a level lies at or above the ionisation limit.
  const double floor_ev = z2 * kHydrogenIonisationEv / kMaxEffectiveN2;
  const double lower = std::max(ionisation_ev - lower_ev, floor_ev);
  const double upper = std::max(ionisation_ev - lower_ev - kEvAngstrom / wavelength_aa, floor_ev);
  // When both levels are held at the floor, the two terms cancel and C6 is 0.
  const double c6 = 0.3e-30 * z2 * (1.0 / (upper * upper) - 1.0 / (lower * lower));
  return std::max(c6, 0.0);
}

double strongprep_speed(double t, double mass_amu) {
  return std::sqrt(t * kSpeedConstant * (1.0 / mass_amu + kHydrogenTerm));
}

double abo_width(double sigma, double alpha, double mass_amu, double t) {
  // For iron this is 55.845 * 1.008 / 56.853, about 0.990 amu, before conversion to grams.
  const double mu = mass_amu * kHydrogenMass / (mass_amu + kHydrogenMass) * kAtomicMassUnit;
  const double vbar = std::sqrt(8.0 * kBoltzmann * t / (kPi * mu));
  const double cross_section = sigma * kBohrRadius * kBohrRadius;
  return 2.0 * std::pow(4.0 / kPi, 0.5 * alpha) * std::tgamma(0.5 * (4.0 - alpha)) * kAboReferenceSpeed *
         cross_section * std::pow(vbar / kAboReferenceSpeed, 1.0 - alpha);
}

// Solves width = 17 C6^0.4 v^0.6 for C6. The exponents have to be the same widened floats that
// strongprep uses, or the width it recomputes would drift from the one asked for.
double c6_for_width(double width, double mass_amu, double t) {
  const double per_c6 = width / (kWidthConstant * std::pow(strongprep_speed(t, mass_amu), kSpeedExponent));
  return std::pow(per_c6, 1.0 / kC6Exponent);
}

// Negative numbers must be taken out before the C6 test, which is only an upper bound. The limits
// belong to the next form up: 1e-20 is a factor, 20 a cross-section.
DampingForm damping_form(double damping) {
  if (damping == 0.0) return DampingForm::unsoeld_default;
  if (damping < 0.0) return DampingForm::log_gamma6;
  if (damping < kC6Limit) return DampingForm::c6;
  if (damping < kAboLimit) return DampingForm::unsoeld_factor;
  return DampingForm::abo;
}

double van_der_waals_c6(const Line& line, double unsoeld_c6_value, double mass_amu) {
  const double x = line.damping;
  switch (damping_form(x)) {
    case DampingForm::unsoeld_default:
      // The width goes as C6^0.4, so a width factor enters as its power 2.5: 1.4 multiplies C6 by
      // about 2.32.
      return unsoeld_c6_value * std::pow(kDefaultUnsoeldFactor, 2.5);
    case DampingForm::c6:
      return x;
    case DampingForm::log_gamma6:
      return c6_for_width(std::pow(10.0, x), mass_amu, kLogGammaTemperature);
    case DampingForm::unsoeld_factor:
      return unsoeld_c6_value * std::pow(x, 2.5);
    case DampingForm::abo: {
      // A number of 300.25 unpacks to sigma 300 and alpha 0.25, so alpha stays below 1.
      const double sigma = std::floor(x);
      const double alpha = x - sigma;
      return c6_for_width(abo_width(sigma, alpha, mass_amu, kAboReferenceTemperature), mass_amu,
                          kAboReferenceTemperature);
    }
  }
  return unsoeld_c6_value;
}

}  // namespace lte
