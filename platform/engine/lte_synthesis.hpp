#pragma once

// LTE state of a model atmosphere and the opacities of one line in it.

#include <array>

#include "lte_atomic_data.hpp"
#include "lte_composition.hpp"
#include "lte_limits.hpp"
#include "lte_line_file.hpp"
#include "lte_model_file.hpp"
#include "lte_physics.hpp"
#include "lte_transfer.hpp"

namespace lte {

// Share of element z in stage `stage` from the Saha equation over the stages that have
// data (up to doubly ionised); *u_stage receives that stage's partition function.
double stage_fraction(const AtomicData& data, int z, int stage, double t, double ne, double* u_stage);
double stage_fraction(const AtomicData& data, int z, int stage, double t, const PartitionPoint& point, double ne,
                      double* u_stage);

// Number densities at one depth point. The gas is taken as atoms, ions and electrons
// only (no molecules): nuclei = P/kT - n_e, shared out by the composition.
struct LayerState {
  double nuclei_per_reference = 0;  // density of the abundance reference (H at log eps 12), cm^-3
  double density = 0;               // mass density, g cm^-3
  double hydrogen = 0;              // all hydrogen, cm^-3
  double neutral_h = 0;             // cm^-3
  double u_neutral_h = 0;           // partition function of H I
  double neutral_he = 0;            // cm^-3
  ContinuumState continuum;         // what the continuous opacity depends on
};

struct Synthesis {
  LineFormation formation;
  LineSolution solution;
  double abundance = 0.0;            // log eps of the line's element
  double flux_per_angstrom = 0.0;    // continuum F_lambda, erg s^-1 cm^-2 A^-1
  int reference_layer = 0;           // layer whose continuum optical depth is nearest 1
  ContinuumOpacity reference_continuum;  // its continuous opacity, cm^2 g^-1, by source
  std::array<LayerState, kMaxLayers> layers{};
};

// Builds the depth-dependent line and continuum data for `line` (checked by check_line)
// in `atm` with `composition`: the continuum here, the line through the shared records
// and the linked routines (lte_strong_line.hpp).
LineFormation line_formation(const Atmosphere& atm, const Line& line, const Composition& composition,
                             const AtomicData& data, std::array<LayerState, kMaxLayers>* layers = nullptr);

// The whole computation: composition from the model's [M/H] and atom records, line
// formation, transfer, and diagnostics.
Synthesis synthesize(const Atmosphere& atm, const Line& line, const AtomicData& data);

}  // namespace lte
