// The continuous opacities the engine takes from compiled tables: the metal bound-free
// sums and H2+ photodissociation, against the values their sources publish.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "lte_h2plus.hpp"
#include "lte_metal_bf.hpp"
#include "lte_physics.hpp"
#include "test_support.hpp"

#ifndef ENGINE_OPACITY_DIR
#error "ENGINE_OPACITY_DIR must name the opacity data directory"
#endif

namespace {

int species_index(const std::string& name) {
  static const std::map<std::string, int> index = {{"C_I", 0},  {"Mg_I", 1}, {"Al_I", 2},
                                                   {"Si_I", 3}, {"Ca_I", 4}, {"Fe_I", 5}};
  const auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

TEST(MetalBoundFree, TablesMatchTheDirectLevelSums) {
  // reference_values.txt: the direct sum over the terms (no table) and the table with
  // the recommended interpolation, which is the engine's; the direct sum within the
  // 0.5 % the data set states for its tables over 3000-10000 A and 3000-12000 K.
  const std::string text = enginetest::read_file(std::string(ENGINE_OPACITY_DIR) + "metal_bf/reference_values.txt");
  int checked = 0;
  for (const std::string& row : enginetest::lines_of(text)) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream in(row);
    std::string name;
    double lambda, t, direct, table;
    in >> name >> lambda >> t >> direct >> table;
    const int species = species_index(name);
    if (species < 0) continue;  // ions: not used by the engine
    const double got = std::log10(lte::metal_bf_sum(species, lambda, t));
    EXPECT_NEAR(got, table, 2e-4) << row;
    EXPECT_NEAR(got, direct, std::log10(1.005)) << row;
    ++checked;
  }
  EXPECT_EQ(checked, 35);
}

TEST(MetalBoundFree, IronAt3000AngstromInTheSun) {
  // The data set's check: Fe I at 3000 A and 5800 K, S = 3.76e-18 cm^2.
  EXPECT_NEAR(lte::metal_bf_sum(5, 3000.0, 5800.0) / 3.76e-18, 1.0, 0.005);
  // No Fe I data redward of the e 7D edge at 4875 A; every table ends at 25000 A.
  EXPECT_EQ(lte::metal_bf_sum(5, 5000.0, 5800.0), 0.0);
  EXPECT_EQ(lte::metal_bf_sum(1, 26000.0, 5800.0), 0.0);
  EXPECT_GT(lte::metal_bf_sum(1, 24000.0, 5800.0), 0.0);
}

TEST(MetalBoundFree, AirWavelengthsBecomeVacuumOnes) {
  // H alpha: 6562.80 A in air, 6564.61 A in vacuum; H beta 4861.33 / 4862.68.
  EXPECT_NEAR(lte::vacuum_wavelength(6562.80), 6564.61, 0.01);
  EXPECT_NEAR(lte::vacuum_wavelength(4861.33), 4862.68, 0.01);
  EXPECT_EQ(lte::vacuum_wavelength(1500.0), 1500.0);
}

TEST(MetalBoundFree, EntersTheContinuumPerAtomOverPartitionFunction) {
  lte::ContinuumState state{.t = 5800.0, .ne = 1e14, .n_hi = 1e17, .u_hi = 2.0};
  const double bare = lte::continuum_opacity(3000.0, state).total();
  state.metal_per_u[5] = 1e12 / 31.0;  // Fe I atoms over U(Fe I)
  const lte::ContinuumOpacity k = lte::continuum_opacity(3000.0, state);
  const double stimulated = -std::expm1(-1.4387768775 / (3000e-8 * 5800.0));
  const double expected = 1e12 / 31.0 * lte::metal_bf_sum(5, lte::vacuum_wavelength(3000.0), 5800.0) * stimulated;
  EXPECT_NEAR(k.metal_bf / expected, 1.0, 1e-12);
  EXPECT_NEAR(k.total() - bare, k.metal_bf, 1e-9 * k.metal_bf);
}

TEST(H2PlusBoundFree, StancilTableAndEquilibriumConstant) {
  // Stancil (1994) Table 2: 0.7547e-18 cm^2 at 500 nm and 5040 K; Barklem & Collet's K at
  // 5040 K: 3.58e20 cm^-3 (h2plus_equilibrium_bc16.txt).
  EXPECT_NEAR(lte::h2plus_equilibrium(5040.0) / 3.58e20, 1.0, 1e-4);
  EXPECT_NEAR(lte::h2plus_bf_per_pair(5000.0, 5040.0) * 3.58e20 / 0.7547e-18, 1.0, 1e-4);
}

TEST(H2PlusBoundFree, AgainstGraysFigureAtTheSolarTestConditions) {
  // Per H I atom and unit electron pressure at 6429 K, log Pe = 1.77, with 77.5 % of the
  // electrons from hydrogen (the data set's conditions): 0.091e-26 cm^4 dyn^-1 at
  // 4923 A from Stancil's cross-section and this K. Gray (2005, Fig. 8.5b) shows
  // 0.160e-26 for the bound-free and free-free absorption of Bates (1952) together, of
  // which the bound-free part is the larger.
  const double t = 6429.0;
  const double pe = std::pow(10.0, 1.77);
  const double ne = pe / (1.380649e-16 * t);
  lte::ContinuumState state{.t = t, .ne = ne, .n_hi = 1.0, .u_hi = 2.0, .n_hii = 0.775 * ne};
  const double per_h_per_pe = lte::continuum_opacity(4923.0, state).h2plus_bf / pe;
  EXPECT_NEAR(per_h_per_pe / 0.091e-26, 1.0, 0.03);
  EXPECT_GT(per_h_per_pe, 0.5 * 0.160e-26);
  EXPECT_LT(per_h_per_pe, 0.160e-26);
}

}  // namespace
