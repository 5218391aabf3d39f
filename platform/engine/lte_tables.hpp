#pragma once

// The engine's atomic and opacity tables, compiled into it. The build generates their
// definitions (engine_tables.cpp in the build tree) from the project's data files with
// `engine_tablegen`, and generates them again whenever a data file changes, so that a run
// reads no table file.
//
// Sources (data/atomic/README.md, data/opacity/README.md):
// - ionisation energies and partition functions: Barklem & Collet (2016, A&A 588, A96);
// - metal bound-free: LTE level-summed cross-sections S(lambda, T) of the Opacity Project
//   (Cunto et al. 1993, resampled by Allende Prieto et al. 2003) for C I, Mg I, Al I,
//   Si I, Ca I and of the Iron Project (Bautista 1997) for Fe I;
// - H2+ photodissociation: Stancil (1994, ApJ 430, 360), Table 2, with the equilibrium
//   constant of H2+ <-> H + H+ of Barklem & Collet (2016).

#include "lte_limits.hpp"

namespace lte::tables {

// Partition functions: ln Q on 42 temperatures.
inline constexpr int kPartitionPoints = 42;

struct Element {
  char symbol[4];                                // empty when the tables do not know the element
  double ionisation[kMaxStage];                  // eV; 0 where the tables give none
  bool has_partition[kMaxStage];
  double ln_q[kMaxStage][kPartitionPoints];
};

extern const double kPartitionLnT[kPartitionPoints];
extern const Element kElements[kMaxElement + 1];  // index z; entry 0 unused

// Metal bound-free: log10 S (cm^2) on the rows of one species' table, at the 19 values
// theta = 5040 / T = 0.2, 0.3, ..., 2.0; rows by increasing vacuum wavelength, each edge
// a pair of rows 1e-6 apart (blue side first); S = 0 redward of the last row.
inline constexpr int kBoundFreeThetas = 19;
inline constexpr double kBoundFreeThetaFirst = 0.2;
inline constexpr double kBoundFreeThetaStep = 0.1;

struct BoundFreeTable {
  int z;
  int stage;
  int rows;
  const double* log_lambda;  // log10 of the vacuum wavelength, A
  const double* log_s;       // rows x kBoundFreeThetas
};

inline constexpr int kMetalBoundFreeSpecies = 6;
extern const BoundFreeTable kMetalBoundFree[kMetalBoundFreeSpecies];

// H2+ photodissociation cross-section per H2+ molecule: log10 sigma (cm^2) at 42
// wavelengths and 8 temperatures.
inline constexpr int kH2PlusWavelengths = 42;
inline constexpr int kH2PlusTemperatures = 8;
extern const double kH2PlusLogLambda[kH2PlusWavelengths];  // log10 of the wavelength, A
extern const double kH2PlusTemperature[kH2PlusTemperatures];  // K
extern const double kH2PlusLogSigma[kH2PlusWavelengths][kH2PlusTemperatures];
// The depth (eV) of the H2+ ground-state potential at the separation where the transition
// to the repulsive state absorbs each wavelength, fitted to the temperature dependence of
// the bound-free absorption per H atom and proton (lte_h2plus.hpp).
extern const double kH2PlusWellDepth[kH2PlusWavelengths];

// K(T) = n(H I) n(H+) / n(H2+): ln T and log10 K (cm^-3) at the nodes of the table.
inline constexpr int kH2PlusEquilibriumPoints = 20;
extern const double kH2PlusEquilibriumLnT[kH2PlusEquilibriumPoints];
extern const double kH2PlusEquilibriumLogK[kH2PlusEquilibriumPoints];

}  // namespace lte::tables
