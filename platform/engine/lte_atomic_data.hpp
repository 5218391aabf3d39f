#pragma once

// Ionisation energies and partition functions of atoms (Barklem & Collet 2016), from the
// tables compiled into the engine (lte_tables.hpp).

#include <string_view>

#include "lte_limits.hpp"

namespace lte {

// Where a temperature falls on the partition-function grid: computed once per layer and
// used for every species, since a run needs the partition functions of a dozen species
// in every layer.
struct PartitionPoint {
  int index = 0;        // lower grid point
  double weight = 0.0;  // share of the upper one, 0 .. 1
};

class AtomicData {
 public:
  // Element symbol, empty when the tables do not know the element.
  std::string_view symbol(int z) const;

  // Energy in eV needed to remove an electron from stage `stage` (1 = neutral);
  // 0 when the tables give none (the stage does not exist or is not tabulated).
  double ionisation_energy(int z, int stage) const;

  bool has_partition(int z, int stage) const;

  // True when stage `stage` of element z can absorb a line and can be placed in the
  // ionisation balance: it has a partition function, still has an electron, and the
  // energy to reach it from the stage below is known.
  bool has_line_stage(int z, int stage) const;

  // Partition function at temperature t (K): linear interpolation of ln Q in ln T
  // between the tabulated temperatures, which are dense enough that the difference to a
  // spline is far below the tables' own accuracy; held at the end values outside the
  // table (above 10^4 K the omission only touches layers far below the line-forming
  // region). Requires has_partition(z, stage).
  double partition(int z, int stage, double t) const;
  double partition(int z, int stage, const PartitionPoint& point) const;

  static PartitionPoint partition_point(double t);

  // Number of tabulated temperatures.
  static constexpr int kGridSize = 42;
};

// The compiled tables.
const AtomicData& atomic_data();

}  // namespace lte
