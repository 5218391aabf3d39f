#pragma once

// Chemical composition of a model atmosphere.

#include <array>
#include <utility>
#include <vector>

#include "lte_atomic_data.hpp"

namespace lte {

// Solar abundance log eps (H = 12) of element z = 1 .. 95: the toolkit's table, each entry
// the single-precision value of its two-decimal number widened to double, so that the
// engine starts from exactly the abundances the drivers use.
double solar_log_eps(int z);

// Standard atomic weight of element z in atomic mass units (mass number of the longest
// lived isotope for elements without a stable one).
double atomic_mass(int z);

struct Composition {
  std::array<double, kMaxElement + 1> log_eps{};  // index z; log eps with H = 12

  // The solar mixture with every element heavier than helium shifted by metallicity
  // (dex), then the listed (z, log eps) pairs set as given.
  static Composition scaled_solar(double metallicity,
                                  const std::vector<std::pair<int, double>>& overrides);

  // Number of atoms of element z per hydrogen atom.
  double per_hydrogen(int z) const;
};

}  // namespace lte
