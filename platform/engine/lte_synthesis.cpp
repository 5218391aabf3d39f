#include "lte_synthesis.hpp"

#include <cmath>

#include "lte_strong_line.hpp"

namespace lte {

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
  const double wavelength_cm = line.wavelength * 1.0e-8;

  std::array<LayerState, kMaxLayers> states{};
  for (int i = 0; i < atm.nlayer; ++i) {
    const double t = atm.temperature[i];
    const double ne = atm.electrons[i];
    LayerState& s = states[i];
    s.nuclei_per_reference = (atm.pressure[i] / (kBoltzmann * t) - ne) / per_reference;
    s.density = s.nuclei_per_reference * mass_per_reference;
    s.hydrogen = a_h * s.nuclei_per_reference;
    s.neutral_h = s.hydrogen * stage_fraction(data, 1, 1, t, ne, &s.u_neutral_h);
    s.neutral_he = a_he * s.nuclei_per_reference * stage_fraction(data, 2, 1, t, ne, nullptr);

    const ContinuumOpacity kc = continuum_opacity(line.wavelength, t, ne, s.neutral_h, s.u_neutral_h);
    f.kappa_c[i] = kc.total() / s.density;
    f.rhox[i] = atm.rhox[i];
    f.source[i] = planck_lambda(wavelength_cm, t);
  }

  const std::array<double, kMaxLayers> tau_c = continuum_depth(f);
  strong_line_opacity(atm, line, composition, data, states, reference_layer(tau_c, f.nlayer), f);
  if (layers != nullptr) *layers = states;
  return f;
}

Synthesis synthesize(const Atmosphere& atm, const Line& line, const AtomicData& data) {
  Synthesis out;
  const Composition composition = Composition::scaled_solar(atm.metallicity, atm.abundances);
  out.abundance = composition.log_eps[line.element];
  out.formation = line_formation(atm, line, composition, data, &out.layers);
  out.solution = solve_line(out.formation);
  out.flux_per_angstrom = out.solution.continuum_flux * 1.0e-8;

  const int best = reference_layer(out.solution.tau_c, atm.nlayer);
  out.reference_layer = best;
  const LayerState& s = out.layers[best];
  ContinuumOpacity k = continuum_opacity(line.wavelength, atm.temperature[best], atm.electrons[best], s.neutral_h,
                                         s.u_neutral_h);
  for (double* part : {&k.hminus_bf, &k.hminus_ff, &k.h_bf, &k.h_ff, &k.electron, &k.rayleigh}) *part /= s.density;
  out.reference_continuum = k;
  return out;
}

}  // namespace lte
