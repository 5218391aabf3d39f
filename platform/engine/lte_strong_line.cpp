#include "lte_strong_line.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lte_blocks.hpp"
#include "lte_physics.hpp"
#include "lte_routines.hpp"

namespace lte {

namespace {

// Unsoeld's hydrogenic <r^2> grows without bound towards the series limit; levels are
// held at effective principal quantum number 5 at most, where the approximation still
// means something.
constexpr double kMaxEffectiveN2 = 25.0;

constexpr double kEvAngstrom = 12398.419843320026;  // h c in eV A

// Switches of `atmos` for the linked routines: print level 1 (no tables of the default
// damping) and the fixed recipes of broadfix for the Ca II triplet, Ca I 6717 and Na I.
constexpr int kPrintLevel = 1;
constexpr int kSpecialBroadening = 1;

void fill_atmos(const Atmosphere& atm, const Composition& composition,
                const std::array<LayerState, kMaxLayers>& layers, int reference_layer) {
  atmos.nlayer = atm.nlayer;
  atmos.jref = reference_layer + 1;
  atmos.iprint = kPrintLevel;
  atmos.iunit = kLogUnit;
  atmos.ispec = kSpecialBroadening;
  for (int i = 0; i < atm.nlayer; ++i) {
    atmos.t[i] = atm.temperature[i];
    atmos.ne[i] = atm.electrons[i];
    atmos.nh[i] = layers[i].hydrogen;
    atmos.vturb[i] = atm.microturbulence_kms * 1.0e5;
    atmos.nvdw[i] = layers[i].neutral_h + layers[i].neutral_he;
  }
  const double hydrogen = composition.per_hydrogen(1);
  for (int z = 1; z <= kMaxElement; ++z) atmos.abnum[z - 1] = composition.per_hydrogen(z) / hydrogen;
}

void fill_strong_line(const Line& line, const AtomicData& data) {
  strong.nstrong = 1;
  strong.gf[0] = std::pow(10.0, line.loggf);
  strong.wave[0] = line.wavelength;
  strong.code[0] = linked_code(line.species);
  strong.ep[0][0] = line.excitation;
  strong.ep[1][0] = line.excitation + kEvAngstrom / line.wavelength;
  // A stage that cannot be ionised further (H II, He III) has no ionisation energy in the
  // tables: an infinite one leaves the stage above it empty.
  for (int k = 1; k <= kMaxStage; ++k) {
    const double energy = data.ionisation_energy(line.element, k);
    strong.ip[k - 1][0] = energy > 0.0 ? energy : std::numeric_limits<double>::infinity();
  }
  strong.amass[0] = atomic_mass(line.element);
  strong.ionst[0] = line.stage;
  strong.c6[0] = unsoeld_c6(data.ionisation_energy(line.element, line.stage), line.excitation, line.wavelength,
                            line.stage);
  // Atoms only: no molecular equilibrium, no isotopic species.
  mol.nmolat = 0;
  iso.niso = 0;
  iso.iset = 1;
}

}  // namespace

double linked_code(double species) { return static_cast<double>(static_cast<float>(species)); }

double unsoeld_c6(double ionisation_ev, double lower_ev, double wavelength_aa, int stage) {
  const double z2 = static_cast<double>(stage) * stage;
  const double floor_ev = z2 * kHydrogenIonisationEv / kMaxEffectiveN2;
  const double lower = std::max(ionisation_ev - lower_ev, floor_ev);
  const double upper = std::max(ionisation_ev - lower_ev - kEvAngstrom / wavelength_aa, floor_ev);
  const double c6 = 0.3e-30 * z2 * (1.0 / (upper * upper) - 1.0 / (lower * lower));
  return std::max(c6, 0.0);
}

void strong_line_opacity(const Atmosphere& atm, const Line& line, const Composition& composition,
                         const AtomicData& data, const std::array<LayerState, kMaxLayers>& layers,
                         int reference_layer, LineFormation& f) {
  fill_atmos(atm, composition, layers, reference_layer);
  fill_strong_line(line, data);
  // The line's reference value is its continuous opacity per cm at the reference layer.
  for (int i = 0; i < atm.nlayer; ++i) linex.linetab[i][0] = f.kappa_c[i] * layers[i].density;

  const double code = strong.code[0];
  const int row = line.element;
  statsum(code, row);
  strongprep();

  for (int i = 0; i < atm.nlayer; ++i) {
    // kappa0 is the opacity per cm of kappa0 H(a, v) / sqrt(pi).
    f.kappa_line[i] = strong.kappa0[i][0] / kSqrtPi / layers[i].density;
    f.doppler[i] = line.wavelength * strong.vdop[i][0] / kLightSpeed;
    f.damping[i] = strong.adamp[i][0];
  }
}

}  // namespace lte
