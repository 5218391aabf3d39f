// broadfix: the three recipes, their printed tables and the flag protocol. Expected
// values: expected_values.py ("CaII", "CaI", "NaI"), the recipes in double precision
// with the single-precision constants widened.

#include <string>

#include "records_fixture.hpp"

namespace {

using enginetest::relative;

struct Recipe {
  const char* name;
  double wave, code, amass, c6;
  double adamp[2];
  const char* table;
};

// The a(j,i) column is adamp rounded to four digits. For Ca II and Na I, gamma is half the natural
// width plus the other widths: 0.750 + 0.147 + 0.122 + 4.794 = 5.813, in units of 1E+08.
const Recipe kRecipes[] = {
    {"Ca II 8542.09", 8542.09, enginelink::kCaII, 40.078, 2.0e-31, {0.019758151373023735, 0.052531780341222356},
     "\n"
     "\n"
     " LINE BROADENING PARAMETERS FOR CaII INFRARED TRIPLET\n"
     "    natural      stark     helium   hydrogen      gamma     a(j,i)     a(VdW)\n"
     "  1.500E+08  1.474E+07  1.222E+07  4.794E+08  5.813E+08  1.976E-02  6.013E-02\n"
     "  1.500E+08  7.688E+08  2.706E+07  1.061E+09  1.932E+09  5.253E-02  1.038E-01\n"},
    {"Ca I 6717.7", 6717.7, 20.0, 40.078, 2.0e-31, {0.05146949773195972, 0.09114988087606811},
     "\n"
     "\n"
     " LINE BROADENING PARAMETERS FOR CaI LINE AT 6717\n"
     "    natural     helium   hydrogen      gamma     a(j,i)     a(VdW)\n"
     "  4.000E-09  4.075E+06  9.587E+08  1.926E+09  5.147E-02  4.729E-02\n"
     "  4.000E-09  9.020E+06  2.122E+09  4.263E+09  9.115E-02  8.165E-02\n"},
    {"Na I 5889.95", 5889.95, 11.0, 22.99, 1.5e-31, {0.0787653951783419, 0.13530244921324802},
     "\n"
     "\n"
     " LINE BROADENING PARAMETERS FOR NaI LINE AT 5889\n"
     "    natural    VdW*1.2      gamma     a(j,i)     a(VdW)\n"
     "  6.370E+07  3.329E+09  3.361E+09  7.877E-02  3.715E-02\n"
     "  6.370E+07  7.185E+09  7.217E+09  1.353E-01  6.415E-02\n"},
};

using Broadfix = enginetest::LinkedRoutines;

TEST_F(Broadfix, RecipesWriteTheDampingAndPrintTheirTables) {
  for (const Recipe& r : kRecipes) {
    // Opened anew for each recipe, because printed() is compared whole with one table.
    rio::open(kPrintUnit, "print");
    enginetest::recipe_fixture(r.wave, r.code, r.amass, r.c6);
    const int line = 1;
    int flag = -1;
    broadfix(line, flag);
    EXPECT_EQ(flag, -1) << r.name;
    for (int j = 1; j <= 2; ++j) EXPECT_LT(relative(strong.adamp(1, j), r.adamp[j - 1]), 1e-12) << r.name << " layer " << j;
    EXPECT_EQ(printed(), r.table) << r.name;
  }
}

TEST_F(Broadfix, LinesWithoutARecipeReturnFlagZeroAndLeaveEverythingAlone) {
  struct Case {
    const char* name;
    double wave, code;
  };
  // Near misses: 20.1 as a double differs from the widened single-precision constant, and 6716.9
  // would pass for 6717 only if rounded.
  const Case cases[] = {
      {"Ca II 3933.66", 3933.66, enginelink::kCaII},
      {"Ca II code held in double precision", 8542.09, 20.1},
      {"Ca I 6716.9", 6716.9, 20.0},
      {"Ca I 6122.22", 6122.22, 20.0},
      {"Fe I", 6717.7, 26.0},
      {"Na II", 5889.95, 11.1},
  };
  for (const Case& c : cases) {
    enginetest::recipe_fixture(c.wave, c.code, 40.078, 2.0e-31);
    // Taken after the fixture, so a difference can only come from broadfix.
    const auto before = enginetest::snapshot();
    const int line = 1;
    int flag = -1;
    broadfix(line, flag);
    EXPECT_EQ(flag, 0) << c.name;
    EXPECT_TRUE(enginetest::snapshot() == before) << c.name;
  }
  // One check covers all the cases, since the unit is not reopened between them.
  EXPECT_EQ(printed(), "");
}

TEST_F(Broadfix, EveryNaILineAtAnyWavelengthAndAnyFlagTakesTheRecipe) {
  enginetest::recipe_fixture(11403.78, 11.0, 22.99, 1.5e-31);
  const int line = 1;
  int flag = 7;
  broadfix(line, flag);
  EXPECT_EQ(flag, 7);
  // Index 2 skips the two empty lines. The wavelength is cut, not rounded, to 11403, and its five
  // digits leave no blank after "AT".
  EXPECT_EQ(progtest::lines_of(printed())[2], " LINE BROADENING PARAMETERS FOR NaI LINE AT11403");
}

TEST_F(Broadfix, FullModelPrintsTwoEmptyLinesTwoHeadingLinesAndARowPerLayer) {
  enginetest::recipe_fixture(8498.02, enginelink::kCaII, 40.078, 2.0e-31);
  atmos.nlayer = 75;
  for (int j = 1; j <= 75; ++j) {
    atmos.t(j) = 3000.0 + 100.0 * j;
    atmos.ne(j) = 1.0e12;
    atmos.nh(j) = 1.0e16;
    strong.vdop(1, j) = 2.0e5;
  }
  const int line = 1;
  int flag = -1;
  broadfix(line, flag);
  const auto rows = progtest::lines_of(printed());
  ASSERT_EQ(rows.size(), 2u + 2u + 75u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "");
  // Rows from index 4 are layers: seven fields of 11 columns make 77.
  for (std::size_t r = 4; r < rows.size(); ++r) EXPECT_EQ(rows[r].size(), 77u) << r;
  EXPECT_GT(strong.adamp(1, 75), 0.0);
}

TEST_F(Broadfix, LineIndexOutsideTheRecordEndsTheRun) {
  enginetest::recipe_fixture(8542.09, enginelink::kCaII, 40.078, 2.0e-31);
  // The nearest indices outside 1 to 20, one on each side.
  for (int line : {0, 21}) {
    int flag = -1;
    const auto [status, err] = ended_run([&] { broadfix(line, flag); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "broadfix: strong line = " + std::to_string(line) + " outside 1 to 20\n");
  }
}

}  // namespace
