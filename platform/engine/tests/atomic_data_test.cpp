// The Barklem & Collet tables as the engine sees them.

#include <gtest/gtest.h>

#include <cmath>

#include "lte_atomic_data.hpp"
#include "lte_fields.hpp"

namespace {

const lte::AtomicData& data() { return lte::atomic_data(); }

TEST(AtomicData, IonisationEnergiesFromTheTable) {
  EXPECT_EQ(data().symbol(26), "Fe");
  EXPECT_EQ(data().symbol(92), "U");
  EXPECT_EQ(data().symbol(93), "");
  EXPECT_DOUBLE_EQ(data().ionisation_energy(26, 1), 7.9025);
  EXPECT_DOUBLE_EQ(data().ionisation_energy(26, 2), 16.199);
  EXPECT_DOUBLE_EQ(data().ionisation_energy(1, 2), 0.0);  // -1.000 in the table: no such stage
}

TEST(AtomicData, PartitionFunctionAtGridTemperaturesIsTheTableValue) {
  // Fe_I row of atomic_partition.dat at 3000, 5000 and 10000 K.
  EXPECT_NEAR(data().partition(26, 1, 3000.0), 21.9554, 1e-10);
  EXPECT_NEAR(data().partition(26, 1, 5000.0), 27.7940, 1e-10);
  EXPECT_NEAR(data().partition(26, 1, 10000.0), 59.6627, 1e-10);
  EXPECT_NEAR(data().partition(1, 1, 5000.0), 2.0, 1e-12);
}

TEST(AtomicData, PartitionFunctionInterpolatesLogLinearly) {
  // Half-way in ln T between two grid points lies the geometric mean of their values.
  const double t = std::sqrt(5000.0 * 6000.0);
  EXPECT_NEAR(data().partition(26, 1, t), std::sqrt(27.7940 * 31.7409), 1e-9);
  // Held at the last tabulated value beyond 10^4 K.
  EXPECT_DOUBLE_EQ(data().partition(26, 1, 30000.0), data().partition(26, 1, 10000.0));
}

TEST(AtomicData, StagesThatCanCarryLines) {
  struct Case {
    int z, stage;
    bool expected;
  };
  for (const Case c : {Case{1, 1, true}, Case{1, 2, false}, Case{2, 2, true}, Case{2, 3, false}, Case{26, 3, true},
                       Case{26, 4, false}, Case{92, 1, true}, Case{93, 1, false}, Case{0, 1, false}}) {
    EXPECT_EQ(data().has_line_stage(c.z, c.stage), c.expected) << c.z << " " << c.stage;
  }
}

}  // namespace
