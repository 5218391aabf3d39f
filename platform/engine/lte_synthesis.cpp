/*
 * Turns a model atmosphere and one spectral line into densities and opacities at each depth, then
 * into an equivalent width with diagnostics. The synthesis sets the composition, has the line
 * formation filled layer by layer, and hands that to the transfer solver. Ionisation shares from
 * the Saha chain feed both the hydrogen and helium densities and the metal absorbers of the
 * continuum. Continuum comes before line, because the line routine needs the finished layer states
 * and a reference layer picked from continuum depth.
 */
#include "lte_synthesis.hpp"

#include <cmath>

#include "lte_strong_line.hpp"

namespace lte {

double stage_fraction(const AtomicData& data, int z, int stage, double t, double ne, double* u_stage) {
  return stage_fraction(data, z, stage, t, AtomicData::partition_point(t), ne, u_stage);
}

double stage_fraction(const AtomicData& data, int z, int stage, double t, const PartitionPoint& point, double ne,
                      double* u_stage) {
  std::array<double, kMaxStage + 1> u{};
  std::array<double, kMaxStage + 1> relative{};
  // Populations are counted relative to the neutral stage and normalised at the end. With Saha
  // ratios 4 and 0.25 they are 1, 4 and 1, the total is 6, and stage 2 holds 4/6.
  relative[1] = 1.0;
  u[1] = data.partition(z, 1, point);
  double total = 1.0;
  int top = 1;
  for (int s = 2; s <= kMaxStage; ++s) {
    const double chi = data.ionisation_energy(z, s - 1);
    // Each population is built on the one below, so the first stage without data ends the chain.
    if (!data.has_partition(z, s) || chi <= 0.0) break;
    u[s] = data.partition(z, s, point);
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
    const PartitionPoint point = AtomicData::partition_point(t);
    // With P/kT = 1.11e17, ne = 1e15 and 1.1 nuclei per reference atom, this gives 1e17.
    s.nuclei_per_reference = (atm.pressure[i] / (kBoltzmann * t) - ne) / per_reference;
    s.density = s.nuclei_per_reference * mass_per_reference;
    s.hydrogen = a_h * s.nuclei_per_reference;
    s.neutral_h = s.hydrogen * stage_fraction(data, 1, 1, t, point, ne, &s.u_neutral_h);
    s.neutral_he = a_he * s.nuclei_per_reference * stage_fraction(data, 2, 1, t, point, ne, nullptr);

    ContinuumState& c = s.continuum;
    c.t = t;
    c.ne = ne;
    c.n_hi = s.neutral_h;
    c.u_hi = s.u_neutral_h;
    c.n_hii = s.hydrogen - s.neutral_h;
    c.n_hei = s.neutral_he;
    for (int k = 0; k < tables::kMetalBoundFreeSpecies; ++k) {
      const int z = tables::kMetalBoundFree[k].z;
      double u = 0.0;
      const double share = stage_fraction(data, z, tables::kMetalBoundFree[k].stage, t, point, ne, &u);
      // A stage without data returns zero for both share and u; the test avoids 0/0.
      c.metal_per_u[k] = u > 0.0 ? composition.per_hydrogen(z) * s.nuclei_per_reference * share / u : 0.0;
    }

    const ContinuumOpacity kc = continuum_opacity(line.wavelength, c);
    // Dividing by density gives opacity per gram, which matches the column mass used as depth
    // variable.
    f.kappa_c[i] = kc.total() / s.density;
    f.scattering[i] = kc.scattering() / s.density;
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
  // The Planck source is per cm of wavelength, and 1 A is 1e-8 cm.
  out.flux_per_angstrom = out.solution.continuum_flux * 1.0e-8;

  const int best = reference_layer(out.solution.tau_c, atm.nlayer);
  out.reference_layer = best;
  const LayerState& s = out.layers[best];
  // The formation keeps only the total and scattering, so the split by source is computed again
  // from the saved layer state.
  ContinuumOpacity k = continuum_opacity(line.wavelength, s.continuum);
  // A source left off this list would stay per unit volume while the others are per gram.
  for (double* part : {&k.hminus_bf, &k.hminus_ff, &k.h_bf, &k.h_ff, &k.h2plus_bf, &k.h2plus_ff, &k.heminus_ff,
                       &k.metal_bf, &k.electron, &k.rayleigh})
    *part /= s.density;
  out.reference_continuum = k;
  return out;
}

}  // namespace lte
