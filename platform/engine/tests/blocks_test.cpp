// Byte positions of the engine's shared records, computed with Fortran's column-major
// rule P + 8 ((i-1) + M (j-1) + M N (k-1)), and the atmosphere record after a run.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

#include "lte_blocks.hpp"
#include "pelko.hpp"
#include "test_support.hpp"

namespace {

std::ptrdiff_t offset(const void* member, const void* block) {
  return static_cast<const char*>(member) - static_cast<const char*>(block);
}

TEST(SharedBlocks, ElementPositions) {
  // adamp(3, 2) of strong: 1600 + 8 ((3-1) + 20 (2-1)).
  EXPECT_EQ(offset(&strong.adamp[1][2], &strong), 1776);
  // upart(26, 2, 1) of linex: 966400 + 8 ((26-1) + 95 (2-1)).
  EXPECT_EQ(offset(&linex.upart[0][1][25], &linex), 967360);
  // molden(2, 10) of mol: 760 + 8 ((2-1) + 10 (10-1)).
  EXPECT_EQ(offset(&mol.molden[9][1], &mol), 1488);
  // isorat(3, 2) of iso: 160 + 8 ((3-1) + 20 (2-1)).
  EXPECT_EQ(offset(&iso.isorat[1][2], &iso), 336);
  // vdop(20, 75) ends at byte 37760, upart(95, 4, 75) at 1194400.
  EXPECT_EQ(offset(&strong.vdop[74][19] + 1, &strong), 37760);
  EXPECT_EQ(offset(&linex.upart[74][3][94] + 1, &linex), 1194400);
  EXPECT_EQ(offset(&atmos.jref, &atmos), 9316);
  EXPECT_EQ(sizeof(quants), 12164u);
  EXPECT_EQ(sizeof(clinex), 2500u);
}

TEST(SharedBlocks, RunFillsAtmosphereRecord) {
  enginetest::ScratchDir dir;
  enginetest::ModelRecipe recipe;
  recipe.microturbulence = 1.5;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(recipe));
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  pelko();
  std::filesystem::current_path(previous);
  ASSERT_FALSE(pelko_failed());
  EXPECT_EQ(atmos.nlayer, 72);
  EXPECT_DOUBLE_EQ(atmos.t[0], 2417.1);
  EXPECT_DOUBLE_EQ(atmos.ne[71], 3.301e14);
  EXPECT_DOUBLE_EQ(atmos.vturb[10], 1.5e5);
  EXPECT_DOUBLE_EQ(atmos.abnum[0], 1.0);
  EXPECT_NEAR(atmos.abnum[25], 3.1622776601683795e-5, 1e-18);  // Fe at log eps 7.50
  EXPECT_GE(atmos.jref, 1);
  EXPECT_LE(atmos.jref, 72);
  // Hydrogen is most of the nuclei P/kT - n_e at the top of the model.
  const double nuclei = 3.978e-01 / (1.380649e-16 * 2417.1) - 8.373e+06;
  EXPECT_GT(atmos.nh[0], 0.85 * nuclei);
  EXPECT_LT(atmos.nh[0], 0.95 * nuclei);
}

}  // namespace
