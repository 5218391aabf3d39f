// The composition the engine builds from the solar table, [M/H] and the atom records.

#include <gtest/gtest.h>

#include "lte_composition.hpp"

namespace {

TEST(Composition, SolarTableHoldsSinglePrecisionValues) {
  EXPECT_EQ(lte::solar_log_eps(1), 12.0);
  EXPECT_EQ(lte::solar_log_eps(2), 10.989999771118164);  // 10.99 as a float
  EXPECT_EQ(lte::solar_log_eps(26), 7.5);
  EXPECT_EQ(lte::solar_log_eps(73), static_cast<double>(-0.13f));
  EXPECT_EQ(lte::solar_log_eps(95), 0.0);
}

TEST(Composition, MetalsScaleAndAtomRecordsOverride) {
  // An atom record replaces the scaled value and is not itself scaled: iron stays at 6.25, not
  // 6.25 - 1.5 = 4.75.
  const lte::Composition c = lte::Composition::scaled_solar(-1.5, {{26, 6.25}, {8, 9.0}});
  EXPECT_EQ(c.log_eps[1], 12.0);                      // hydrogen unscaled
  EXPECT_EQ(c.log_eps[2], 10.989999771118164);        // helium unscaled
  EXPECT_EQ(c.log_eps[3], static_cast<double>(3.31f) - 1.5);
  EXPECT_EQ(c.log_eps[20], static_cast<double>(6.35f) - 1.5);
  EXPECT_EQ(c.log_eps[26], 6.25);
  EXPECT_EQ(c.log_eps[8], 9.0);
  // Powers of ten may round in the last bits, so these two compare within 4 ULPs, not exactly.
  EXPECT_DOUBLE_EQ(c.per_hydrogen(1), 1.0);
  EXPECT_DOUBLE_EQ(c.per_hydrogen(26), 1.7782794100389228e-6);  // 10^(6.25 - 12)
}

TEST(Composition, AtomicMasses) {
  EXPECT_DOUBLE_EQ(lte::atomic_mass(1), 1.008);
  EXPECT_DOUBLE_EQ(lte::atomic_mass(26), 55.845);
  EXPECT_DOUBLE_EQ(lte::atomic_mass(92), 238.03);
}

}  // namespace
