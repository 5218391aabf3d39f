// The continuous opacities the engine takes from compiled tables: the metal bound-free
// sums and H2+ photodissociation, against the values their sources publish.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "lte_h2plus.hpp"
#include "lte_heminus.hpp"
#include "lte_metal_bf.hpp"
#include "lte_physics.hpp"
#include "lte_tables.hpp"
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

TEST(H2PlusFreeFree, QuasiStaticShareOfTheFreePairs) {
  // The fitted well depth of the bonding potential peaks at the equilibrium separation,
  // where it must be the dissociation energy of H2+ (D_e = 2.79 eV; 2.65 eV from the
  // lowest vibrational level); it falls towards the red, where the pairs absorb at
  // larger separations.
  double deepest = 0.0;
  for (double d : lte::tables::kH2PlusWellDepth) deepest = std::max(deepest, d);
  EXPECT_NEAR(deepest, 2.79, 0.05);
  // ff / bf = Q(3/2, x) / P(3/2, x), x = D / kT.
  const double t = 6429.0;
  double previous = 0.0;
  for (const double lambda : {4000.0, 5000.0, 6000.0, 8000.0, 12000.0}) {
    const double ratio = lte::h2plus_ff_per_pair(lambda, t) / lte::h2plus_bf_per_pair(lambda, t);
    EXPECT_GT(ratio, previous) << lambda;
    previous = ratio;
  }
}

TEST(H2PlusFreeFree, TotalAgainstBatesAsGrayShowsIt) {
  // Gray (2005, Fig. 8.5b) shows Bates' (1952) bound-free plus free-free H2+ absorption at
  // 6429 K, log Pe = 1.77: 0.169, 0.160 and 0.143e-26 cm^4 dyn^-1 per H atom at 4340,
  // 4923 and 6137 A (77.5 % of the electrons from hydrogen). The engine's sum lies 28 %
  // below: Barklem & Collet's K exceeds the one Stancil computed his cross-sections with
  // by 6-19 %, which lowers both parts by that much, and the quasi-static share of the
  // free pairs is a lower bound (it leaves out the quantum tunnelling and the
  // high-lying quasi-bound levels Stancil counts as free).
  const double t = 6429.0;
  const double pe = std::pow(10.0, 1.77);
  const double ne = pe / (1.380649e-16 * t);
  lte::ContinuumState state{.t = t, .ne = ne, .n_hi = 1.0, .u_hi = 2.0, .n_hii = 0.775 * ne};
  struct Case {
    double lambda, bates;
  };
  for (const Case c : {Case{4340.0, 0.169e-26}, Case{4923.0, 0.160e-26}, Case{6137.0, 0.143e-26}}) {
    const lte::ContinuumOpacity k = lte::continuum_opacity(c.lambda, state);
    const double total = (k.h2plus_bf + k.h2plus_ff) / pe;
    EXPECT_GT(total, 0.68 * c.bates) << c.lambda;
    EXPECT_LT(total, 0.76 * c.bates) << c.lambda;
    EXPECT_GT(k.h2plus_ff, 0.15 * k.h2plus_bf) << c.lambda;
  }
}

TEST(HeliumMinusFreeFree, PhaseShiftModel) {
  // The same integral evaluated independently (python3, a 20000-point rectangle rule in
  // k): 3.5401e-28 and 5.1522e-28 cm^4 dyn^-1 per He atom at 5000 and 6000 A, 6429 K;
  // 4.9714e-25 at 20 micron, 10^4 K.
  EXPECT_NEAR(lte::heminus_ff_coefficient(5000.0, 6429.0) / 3.540083697253101e-28, 1.0, 1e-4);
  EXPECT_NEAR(lte::heminus_ff_coefficient(6000.0, 6429.0) / 5.152245744176465e-28, 1.0, 1e-4);
  EXPECT_NEAR(lte::heminus_ff_coefficient(200000.0, 1.0e4) / 4.971377208699801e-25, 1.0, 1e-4);
}

TEST(HeliumMinusFreeFree, AgainstGraysFigure) {
  // Gray (2005, Fig. 8.5) at 6429 K and log Pe = 1.77: He- free-free about 0.4-0.7e-28
  // cm^4 dyn^-1 per H atom at 5000-6000 A. Per H atom with the toolkit's solar helium
  // (log eps 10.99, n(He)/n(H) = 0.098) the engine gives 0.35e-28 at 5000 A and 0.50e-28
  // at 6000 A.
  const double helium = std::pow(10.0, 10.99 - 12.0);
  EXPECT_GT(lte::heminus_ff_coefficient(6000.0, 6429.0) * helium, 0.4e-28);
  EXPECT_LT(lte::heminus_ff_coefficient(6000.0, 6429.0) * helium, 0.7e-28);
  // In the continuum it enters per He atom and electron pressure.
  lte::ContinuumState state{.t = 6429.0, .ne = 1e14, .n_hi = 1e17, .u_hi = 2.0, .n_hei = 1e16};
  EXPECT_NEAR(lte::continuum_opacity(6000.0, state).heminus_ff /
                  (lte::heminus_ff_coefficient(6000.0, 6429.0) * 1e14 * 1.380649e-16 * 6429.0 * 1e16),
              1.0, 1e-12);
}

}  // namespace
