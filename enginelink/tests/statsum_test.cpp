// statsum: the neodymium and uranium fits, the thorium table, the rows from the engine's
// ucalc, the single value, the notices and the rows it refuses. Expected values of the
// fits and the table: expected_values.py.

#include <string>

#include "lte_atomic_data.hpp"
#include "records_fixture.hpp"

namespace {

using enginetest::relative;

// Sets the layer count from the list of temperatures and stores them from atmos.t[0] on, so layer
// j of the 1-based accessor linex.upart(row, stage, layer) belongs to the j-th temperature. The
// tests call statsum(atom, q) after this and read row q back, or compare snapshots of the records
// where nothing may be written.
class Statsum : public enginetest::LinkedRoutines {
 protected:
  void layers(std::initializer_list<double> temperatures) {
    atmos.nlayer = static_cast<int>(temperatures.size());
    int j = 0;
    for (double t : temperatures) atmos.t[j++] = t;
  }
};

// atom picks the fit and q only the row that receives it: 60.3 with row 7 must give the same
// numbers as 60.1 with row 60.
TEST_F(Statsum, NeodymiumAndUraniumFromTheirFits) {
  struct Case {
    double atom;
    int q;
    double u[3][3];  // [layer 4000, 5000, 6000 K][stage]
  };
  const Case cases[] = {
      {60.1, 60,
       {{48.1156477165243, 71.87885218329252, 31.701651302193408},
        {77.71516873838763, 98.8309362381372, 41.20184623475618},
        {120.64583096319593, 130.20681275227622, 50.74240271809803}}},
      {92.0, 92,
       {{48.63202133886787, 23.852214142782415, 17.625122609612813},
        {69.57777460597843, 28.289212487645344, 20.082234769496957},
        {97.6180853109809, 33.80663264549506, 22.338602413501015}}},
      // Any row and any stage in the code: the fit of the element goes to row q.
      {60.3, 7,
       {{48.1156477165243, 71.87885218329252, 31.701651302193408},
        {77.71516873838763, 98.8309362381372, 41.20184623475618},
        {120.64583096319593, 130.20681275227622, 50.74240271809803}}},
  };
  layers({4000.0, 5000.0, 6000.0});
  atmos.iprint = 1;
  for (const Case& c : cases) {
    // The return value carries no result when a row is filled; it is 0 and the values go to upart.
    EXPECT_EQ(statsum(c.atom, c.q), 0.0);
    for (int j = 1; j <= 3; ++j) {
      for (int s = 1; s <= 3; ++s)
        EXPECT_LT(relative(linex.upart(c.q, s, j), c.u[j - 1][s - 1]), 1e-12) << c.atom << " stage " << s << " layer " << j;
      // The fits cover three stages, so the fourth is set to exactly 1.
      EXPECT_EQ(linex.upart(c.q, 4, j), 1.0);
    }
  }
  // The values at 5000 K quoted with the fits.
  statsum(60.0, 60);
  // The quoted values have one decimal, hence a tolerance of half a unit in it: 77.715 against
  // 77.7. Layer 2 is still the 5000 K set above.
  EXPECT_NEAR(linex.upart(60, 1, 2), 77.7, 0.05);
  EXPECT_NEAR(linex.upart(60, 2, 2), 98.8, 0.05);
  EXPECT_NEAR(linex.upart(60, 3, 2), 41.2, 0.05);
  statsum(92.0, 92);
  EXPECT_NEAR(linex.upart(92, 1, 2), 69.6, 0.05);
  EXPECT_NEAR(linex.upart(92, 2, 2), 28.3, 0.05);
  EXPECT_NEAR(linex.upart(92, 3, 2), 20.1, 0.05);
}

// The temperatures cover each branch of the table. Stage 1 stays at 14.66 from 3000 to 3600 K;
// 4650 K is midway between the nodes 3600 and 5700 K, (14.66 + 35.40) / 2 = 25.03; above 8000 K
// the value grows in proportion to temperature, 77.35 x 9000 / 8000 = 87.019.
TEST_F(Statsum, ThoriumInterpolatesItsNodesLayerByLayer) {
  layers({3000.0, 3600.0, 4650.0, 5700.0, 6850.0, 8000.0, 9000.0, 16000.0});
  atmos.iprint = 1;
  const double expected[3][8] = {
      {14.65999984741211, 14.65999984741211, 25.030000686645508, 35.400001525878906, 56.375, 77.3499984741211,
       87.01874828338623, 154.6999969482422},
      {19.56999969482422, 19.56999969482422, 32.73500061035156, 45.900001525878906, 66.77000045776367,
       87.63999938964844, 98.59499931335449, 175.27999877929688},
      {35.220001220703125, 35.220001220703125, 45.6200008392334, 56.02000045776367, 66.9950008392334,
       77.97000122070312, 87.71625137329102, 155.94000244140625},
  };
  EXPECT_EQ(statsum(90.0, 90), 0.0);
  for (int s = 1; s <= 3; ++s)
    for (int j = 1; j <= 8; ++j)
      EXPECT_LT(relative(linex.upart(90, s, j), expected[s - 1][j - 1]), 1e-14) << "stage " << s << " layer " << j;
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(linex.upart(90, 4, j), 1.0);
  // The expected numbers are single-precision values widened to double, 154.699997 for 154.7, so
  // the decimal value needs this looser tolerance.
  EXPECT_NEAR(linex.upart(90, 1, 8), 154.7, 1e-5);
}

TEST_F(Statsum, OtherElementsFillAllFourStagesFromUcalc) {
  layers({3000.0, 5000.0, 7500.0});
  EXPECT_EQ(statsum(26.1, 26), 0.0);
  // The call named 26.1, yet stages 1 to 4 are filled, from codes 26.0 to 26.3.
  for (int s = 1; s <= 4; ++s) {
    const double code = 26.0 + (s - 1) / 10.0;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(linex.upart(26, s, j), ucalc(code, j)) << "stage " << s << " layer " << j;
  }
  // Fe I at 5000 K: the Barklem & Collet value 27.7940.
  EXPECT_NEAR(linex.upart(26, 1, 2), 27.7940, 1e-10);
}

// Above 500 the second argument is a temperature in kelvin instead of a row. The value is returned
// directly, and the snapshot shows that upart and the other records keep their contents.
TEST_F(Statsum, RowAbove500AsksUcalcForOneValueAndWritesNothing) {
  atmos.nlayer = 3;
  const auto before = enginetest::snapshot();
  EXPECT_EQ(statsum(26.0, 600), lte::atomic_data().partition(26, 1, 600.0));
  EXPECT_EQ(statsum(26.1, 5000), ucalc(26.1, 5000));
  EXPECT_TRUE(enginetest::snapshot() == before);
  EXPECT_EQ(printed(), "");
}

TEST_F(Statsum, NoticesOnlyAbovePrintLevelThreeAndOnlyForTheirOwnElements) {
  layers({5000.0});
  atmos.iprint = 3;
  statsum(60.0, 60);
  statsum(90.0, 90);
  EXPECT_EQ(printed(), "");
  // Opens the print unit afresh after the first read, so the text compared below comes from the
  // calls at level 4.
  rio::open(kPrintUnit, "print");
  atmos.iprint = 4;
  statsum(60.0, 60);
  statsum(92.0, 92);
  statsum(90.0, 90);
  statsum(26.0, 26);
  // Four calls leave three notices: neodymium and uranium share one text, and iron has none.
  EXPECT_EQ(printed(),
            "\nTHERE ARE SPECIAL PARTITION FUNCTIONS FOR NEODYNIUM OR URANIUM\n"
            "\nTHERE ARE SPECIAL PARTITION FUNCTIONS FOR NEODYNIUM OR URANIUM\n"
            "\nTHERE ARE SPECIAL PARTITION FUNCTIONS FOR THORIUM\n");
}

// A row of 500 is still refused, as the single-value form starts above it. Neodymium is refused at
// 600 too, where iron returns a value: the special elements have no single-value form.
TEST_F(Statsum, RowsOutsideTheTableAreRefusedWithNothingWritten) {
  struct Case {
    double atom;
    int q;
    const char* species;
  };
  const Case cases[] = {{26.0, 0, "26.0000"},   {26.0, 96, "26.0000"}, {26.1, 500, "26.1000"}, {26.0, -4, "26.0000"},
                        {60.0, 600, "60.0000"}, {92.0, 0, "92.0000"},  {90.0, 96, "90.0000"}};
  layers({5000.0});
  // At level 4 a notice would be printed for 60, 90 and 92, so the empty print file at the end
  // shows that the row is checked first.
  atmos.iprint = 4;
  for (const Case& c : cases) {
    const auto before = enginetest::snapshot();
    // Starts at a value statsum does not return here, so the 0 must come from the call.
    double value = -1.0;
    const std::string err = standard_error_of([&] { value = statsum(c.atom, c.q); });
    EXPECT_EQ(value, 0.0) << c.atom << " " << c.q;
    EXPECT_EQ(err, "statsum: row " + std::to_string(c.q) + " for species " + c.species +
                       " is not a row 1 to 95 of the partition-function table; nothing written\n");
    EXPECT_TRUE(enginetest::snapshot() == before) << c.atom << " " << c.q;
  }
  EXPECT_EQ(printed(), "");
}

// One layer more than the records hold ends the run with status 1, unlike a bad row, which is
// reported and returns 0.
TEST_F(Statsum, LayerCountOutsideTheTableEndsTheRun) {
  atmos.nlayer = 76;
  const auto [status, err] = ended_run([] { statsum(26.0, 26); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "statsum: nlayer = 76 outside 1 to 75\n");
}

}  // namespace
