#pragma once

// Ionisation energies and partition functions of atoms (Barklem & Collet 2016).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lte_limits.hpp"

namespace lte {

class AtomicData {
 public:
  // Reads ionization_energies.dat and indexes atomic_partition.dat in dir (which ends in
  // '/'). Throws InputError when a file is missing or unreadable. The partition-function
  // file stays open: a species' row is read and converted on its first use, since a run
  // needs only a handful of the 280 rows. Not for use from several threads at once.
  explicit AtomicData(const std::string& dir);
  ~AtomicData();
  AtomicData(const AtomicData&) = delete;
  AtomicData& operator=(const AtomicData&) = delete;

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
  // region). Requires has_partition(z, stage). Throws InputError when the row is
  // malformed.
  double partition(int z, int stage, double t) const;

  // Number of tabulated temperatures.
  static constexpr int kGridSize = 42;

 private:
  using Grid = std::array<double, kGridSize>;
  struct Row {
    std::uint32_t offset = 0;  // byte position of the row's values in the file
    std::uint32_t length = 0;  // 0: no row for this species
  };
  const Grid& ln_q(int z, int stage) const;

  std::string partition_path_;
  int partition_fd_ = -1;
  std::array<std::array<char, 4>, kMaxElement + 1> symbol_{};
  std::array<std::array<double, kMaxStage>, kMaxElement + 1> ionisation_{};
  std::array<std::array<Row, kMaxStage>, kMaxElement + 1> rows_{};
  Grid ln_t_{};
  mutable std::array<std::array<bool, kMaxStage>, kMaxElement + 1> converted_{};
  // Left without initialiser: only the rows in use are ever touched, which keeps a
  // short-lived process from paying for memory it does not need.
  mutable std::array<std::array<Grid, kMaxStage>, kMaxElement + 1> ln_q_;
};

// The tables from the project's data directory, loaded on first use and kept for the
// life of the process.
const AtomicData& atomic_data();

}  // namespace lte
