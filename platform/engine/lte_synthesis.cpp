#include "lte_synthesis.hpp"

#include <algorithm>
#include <cmath>

namespace lte {

namespace {

// Static dipole polarisabilities of the perturbers, A^3: the Unsoeld C6 scales with them.
constexpr double kPolarisabilityH = 0.6668;
constexpr double kPolarisabilityHe = 0.2050;

// Unsoeld's hydrogenic <r^2> grows without bound towards the series limit; levels are
// held at effective principal quantum number 5 at most, where the approximation still
// means something.
constexpr double kMaxEffectiveN2 = 25.0;

constexpr double kEvAngstrom = 12398.419843320026;  // h c in eV A

// Unsoeld C6 (cgs) of a line of stage `stage` with hydrogen as perturber, from the
// binding energies (eV) of its lower and upper levels.
double unsoeld_c6(double ionisation_ev, double lower_ev, double wavelength_aa, int stage) {
  const double z2 = static_cast<double>(stage) * stage;
  const double floor_ev = z2 * kHydrogenIonisationEv / kMaxEffectiveN2;
  const double lower = std::max(ionisation_ev - lower_ev, floor_ev);
  const double upper = std::max(ionisation_ev - lower_ev - kEvAngstrom / wavelength_aa, floor_ev);
  const double c6 = 0.3e-30 * z2 * (1.0 / (upper * upper) - 1.0 / (lower * lower));
  return std::max(c6, 0.0);
}

}  // namespace

double stage_fraction(const AtomicData& data, int z, int stage, double t, double ne, double* u_stage) {
  std::array<double, kMaxStage + 1> u{};
  std::array<double, kMaxStage + 1> relative{};
  relative[1] = 1.0;
  u[1] = data.partition(z, 1, t);
  double total = 1.0;
  int top = 1;
  for (int s = 2; s <= kMaxStage; ++s) {
    const double chi = data.ionisation_energy(z, s - 1);
    if (!data.has_partition(z, s) || chi <= 0.0) break;
    u[s] = data.partition(z, s, t);
    relative[s] = relative[s - 1] * saha_ratio(u[s - 1], u[s], chi, t, ne);
    total += relative[s];
    top = s;
  }
  if (u_stage != nullptr) *u_stage = stage <= top ? u[stage] : 0.0;
  return stage <= top ? relative[stage] / total : 0.0;
}

LineFormation line_formation(const Atmosphere& atm, const Line& line, const Composition& composition,
                             const AtomicData& data, std::array<LayerState, kMaxLayers>* layers) {
  LineFormation f;
  f.nlayer = atm.nlayer;
  f.wavelength = line.wavelength;

  double per_reference = 0.0;  // nuclei per reference atom
  double mass_per_reference = 0.0;  // g per reference atom
  for (int z = 1; z <= kMaxElement; ++z) {
    const double a = composition.per_hydrogen(z);
    per_reference += a;
    mass_per_reference += a * atomic_mass(z) * kAtomicMassUnit;
  }
  const double a_h = composition.per_hydrogen(1);
  const double a_he = composition.per_hydrogen(2);
  const double a_el = composition.per_hydrogen(line.element);

  const double wavelength_cm = line.wavelength * 1.0e-8;
  const double gf = std::pow(10.0, line.loggf);
  const double mass = atomic_mass(line.element) * kAtomicMassUnit;
  const double xi = atm.microturbulence_kms * 1.0e5;
  const double ionisation = data.ionisation_energy(line.element, line.stage);
  const double gamma_rad = 0.22234172586915812 / (wavelength_cm * wavelength_cm);
  const double c6 = unsoeld_c6(ionisation, line.excitation, line.wavelength, line.stage);
  const double c6_factor = kVanDerWaalsEnhancement * 17.0 * std::pow(c6, 0.4);
  const double he_factor = std::pow(kPolarisabilityHe / kPolarisabilityH, 0.4);
  const double mass_h = atomic_mass(1) * kAtomicMassUnit;
  const double mass_he = atomic_mass(2) * kAtomicMassUnit;
  // sqrt(pi) e^2 / (m_e c^2): integrated line cross-section per unit gf, in wavelength,
  // divided by lambda^2 and by the sqrt(pi) of the Voigt function's area.
  constexpr double kLineStrength = 4.994669180084677e-13;

  for (int i = 0; i < atm.nlayer; ++i) {
    const double t = atm.temperature[i];
    const double ne = atm.electrons[i];
    const double kt_ev = kBoltzmannEv * t;

    LayerState s;
    s.nuclei_per_reference = (atm.pressure[i] / (kBoltzmann * t) - ne) / per_reference;
    s.density = s.nuclei_per_reference * mass_per_reference;
    s.hydrogen = a_h * s.nuclei_per_reference;
    s.neutral_h = s.hydrogen * stage_fraction(data, 1, 1, t, ne, &s.u_neutral_h);
    s.neutral_he = a_he * s.nuclei_per_reference * stage_fraction(data, 2, 1, t, ne, nullptr);

    const ContinuumOpacity kc = continuum_opacity(line.wavelength, t, ne, s.neutral_h, s.u_neutral_h);
    f.kappa_c[i] = kc.total() / s.density;

    const double velocity = std::sqrt(2.0 * kBoltzmann * t / mass + xi * xi);
    f.doppler[i] = line.wavelength * velocity / kLightSpeed;

    double u = 0.0;
    const double fraction = stage_fraction(data, line.element, line.stage, t, ne, &u);
    const double lower_per_g = a_el * s.nuclei_per_reference * fraction / u * std::exp(-line.excitation / kt_ev);
    const double stimulated = -std::expm1(-kHcOverK / (wavelength_cm * t));
    const double doppler_cm = f.doppler[i] * 1.0e-8;
    f.kappa_line[i] =
        kLineStrength * wavelength_cm * wavelength_cm * gf / doppler_cm * lower_per_g * stimulated / s.density;

    const double speed_h = std::sqrt(8.0 * kBoltzmann * t / kPi * (1.0 / mass + 1.0 / mass_h));
    const double speed_he = std::sqrt(8.0 * kBoltzmann * t / kPi * (1.0 / mass + 1.0 / mass_he));
    const double gamma_vdw =
        c6_factor * (std::pow(speed_h, 0.6) * s.neutral_h + he_factor * std::pow(speed_he, 0.6) * s.neutral_he);
    f.damping[i] = (gamma_rad + gamma_vdw) * wavelength_cm / (4.0 * kPi * velocity);

    f.rhox[i] = atm.rhox[i];
    f.source[i] = planck_lambda(wavelength_cm, t);
    if (layers != nullptr) (*layers)[i] = s;
  }
  return f;
}

Synthesis synthesize(const Atmosphere& atm, const Line& line, const AtomicData& data) {
  Synthesis out;
  const Composition composition = Composition::scaled_solar(atm.metallicity, atm.abundances);
  out.abundance = composition.log_eps[line.element];
  out.formation = line_formation(atm, line, composition, data, &out.layers);
  out.solution = solve_line(out.formation);
  out.flux_per_angstrom = out.solution.continuum_flux * 1.0e-8;

  int best = 0;
  for (int i = 1; i < atm.nlayer; ++i)
    if (std::fabs(std::log(out.solution.tau_c[i])) < std::fabs(std::log(out.solution.tau_c[best]))) best = i;
  out.reference_layer = best;
  const LayerState& s = out.layers[best];
  ContinuumOpacity k = continuum_opacity(line.wavelength, atm.temperature[best], atm.electrons[best], s.neutral_h,
                                         s.u_neutral_h);
  for (double* part : {&k.hminus_bf, &k.hminus_ff, &k.h_bf, &k.h_ff, &k.electron, &k.rayleigh}) *part /= s.density;
  out.reference_continuum = k;
  return out;
}

}  // namespace lte
