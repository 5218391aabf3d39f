#include "lte_strong_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

#include "lte_blocks.hpp"
#include "lte_damping.hpp"
#include "lte_physics.hpp"
#include "lte_routines.hpp"

namespace lte {

namespace {

constexpr double kEvAngstrom = 12398.419843320026;  // h c in eV A

// Switches of `atmos` for the linked routines: print level 1 (no tables of the default
// damping) and the fixed recipes of broadfix for the Ca II triplet, Ca I 6717 and Na I,
// which serve lines whose record carries no damping of its own: a line's own damping
// number takes precedence over the recipes.
constexpr int kPrintLevel = 1;
constexpr int kSpecialBroadening = 1;
constexpr int kNoSpecialBroadening = 0;

// broadfix's Na I recipe multiplies the van der Waals width by its own enhancement.
constexpr double kSodiumCode = 11.0;

void fill_atmos(const Atmosphere& atm, const Line& line, const Composition& composition,
                const std::array<LayerState, kMaxLayers>& layers, int reference_layer) {
  atmos.nlayer = atm.nlayer;
  atmos.jref = reference_layer + 1;
  atmos.iprint = kPrintLevel;
  atmos.iunit = kLogUnit;
  atmos.ispec = line.damping == 0.0 ? kSpecialBroadening : kNoSpecialBroadening;
  const double helium_weight = helium_perturber_weight(atomic_mass(line.element));
  for (int i = 0; i < atm.nlayer; ++i) {
    atmos.t[i] = atm.temperature[i];
    atmos.ne[i] = atm.electrons[i];
    atmos.nh[i] = layers[i].hydrogen;
    atmos.vturb[i] = atm.microturbulence_kms * 1.0e5;
    atmos.nvdw[i] = layers[i].neutral_h + helium_weight * layers[i].neutral_he;
  }
  const double hydrogen = composition.per_hydrogen(1);
  for (int z = 1; z <= kMaxElement; ++z) atmos.abnum[z - 1] = composition.per_hydrogen(z) / hydrogen;
}

// Makes the kernel supply the memory pages of [begin, begin + bytes) at once. The records'
// layout lets statsum and strongprep stride over a page per layer; in a process that runs
// one line, taking those pages one fault at a time costs several times more than one
// request for all of them. Kernels without the request (before Linux 5.14) refuse it and
// the pages come by faults as before.
void prefault(void* begin, std::size_t bytes) {
#ifdef __linux__
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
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
  const double unsoeld =
      unsoeld_c6(data.ionisation_energy(line.element, line.stage), line.excitation, line.wavelength, line.stage);
  // A Na I line without damping of its own takes broadfix's recipe, whose factor applies
  // to Unsoeld's width as it stands.
  const bool sodium_recipe = line.damping == 0.0 && linked_code(line.species) == kSodiumCode;
  strong.c6[0] = sodium_recipe ? unsoeld : van_der_waals_c6(line, unsoeld, strong.amass[0]);
  // Atoms only: no molecular equilibrium, no isotopic species.
  mol.nmolat = 0;
  iso.niso = 0;
  iso.iset = 1;
}

}  // namespace

double linked_code(double species) { return static_cast<double>(static_cast<float>(species)); }

double helium_perturber_weight(double mass_amu) {
  constexpr double kPolarisabilityRatio = 1.383 / 4.5;  // He / H
  constexpr double kHydrogenMass = 1.008;
  constexpr double kHeliumMass = 4.0026;
  const double speed_ratio2 = (1.0 / mass_amu + 1.0 / kHeliumMass) / (1.0 / mass_amu + 1.0 / kHydrogenMass);
  return std::pow(kPolarisabilityRatio, 0.4) * std::pow(speed_ratio2, 0.3);
}

void strong_line_opacity(const Atmosphere& atm, const Line& line, const Composition& composition,
                         const AtomicData& data, const std::array<LayerState, kMaxLayers>& layers,
                         int reference_layer, LineFormation& f) {
  prefault(&linex.upart[0][0][0], sizeof linex.upart[0] * static_cast<std::size_t>(atm.nlayer));
  prefault(&strong, sizeof strong);
  prefault(&atmos, sizeof atmos);
  prefault(&dummy, sizeof dummy.absden);
  fill_atmos(atm, line, composition, layers, reference_layer);
  fill_strong_line(line, data);
  // The line's reference value is its continuous opacity per cm at the reference layer,
  // the one entry of its row of linetab that strongprep reads. The other layers' entries
  // are left alone: the row strides over a memory page per layer, and in a process that
  // runs one line, touching a page for the first time costs more than the whole
  // computation of that layer.
  linex.linetab[reference_layer][0] = f.kappa_c[reference_layer] * layers[reference_layer].density;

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
