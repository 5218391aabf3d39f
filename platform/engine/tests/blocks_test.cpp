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

// The members through their 1-based accessors, with the interface's indices in its own
// order: the first element of every member at its position, the elements the interface
// names, and the ends of the largest arrays.
TEST(SharedBlocks, OneBasedAccessorsReachTheInterfacePositions) {
  struct Case {
    const char* element;
    const void* address;
    const void* block;
    std::ptrdiff_t byte;
  };
  const Case cases[] = {
      {"t(1)", &atmos.t(1), &atmos, 0},
      {"ne(1)", &atmos.ne(1), &atmos, 1200},
      {"nh(1)", &atmos.nh(1), &atmos, 4800},
      {"vturb(1)", &atmos.vturb(1), &atmos, 5400},
      {"nvdw(1)", &atmos.nvdw(1), &atmos, 7200},
      {"abnum(1)", &atmos.abnum(1), &atmos, 8400},
      {"abnum(95) end", &atmos.abnum(95) + 1, &atmos, 8400 + 8 * 95},
      {"gf(1)", &strong.gf(1), &strong, 0},
      {"wave(1)", &strong.wave(1), &strong, 160},
      {"code(1)", &strong.code(1), &strong, 320},
      {"ep(1, 1)", &strong.ep(1, 1), &strong, 480},
      {"ep(1, 2)", &strong.ep(1, 2), &strong, 480 + 8 * 20},
      {"ip(1, 1)", &strong.ip(1, 1), &strong, 800},
      {"ip(2, 3)", &strong.ip(2, 3), &strong, 800 + 8 * (1 + 20 * 2)},
      {"amass(1)", &strong.amass(1), &strong, 1280},
      {"ionst(1)", &strong.ionst(1), &strong, 1440},
      {"adamp(1, 1)", &strong.adamp(1, 1), &strong, 1600},
      {"adamp(3, 2)", &strong.adamp(3, 2), &strong, 1776},
      {"kappa0(1, 1)", &strong.kappa0(1, 1), &strong, 13600},
      {"c6(1)", &strong.c6(1), &strong, 25600},
      {"vdop(1, 1)", &strong.vdop(1, 1), &strong, 25760},
      {"vdop(20, 75) end", &strong.vdop(20, 75) + 1, &strong, 37760},
      {"linetab(1, 1)", &linex.linetab(1, 1), &linex, 600000},
      {"linetab(500, 75) end", &linex.linetab(500, 75) + 1, &linex, 900000},
      {"lineref(1)", &linex.lineref(1), &linex, 960000},
      {"upart(1, 1, 1)", &linex.upart(1, 1, 1), &linex, 966400},
      {"upart(26, 2, 1)", &linex.upart(26, 2, 1), &linex, 967360},
      {"upart(95, 4, 75) end", &linex.upart(95, 4, 75) + 1, &linex, 1194400},
      {"molat(1)", &mol.molat(1), &mol, 720},
      {"molden(1, 1)", &mol.molden(1, 1), &mol, 760},
      {"molden(2, 10)", &mol.molden(2, 10), &mol, 1488},
      {"isocode(1)", &iso.isocode(1), &iso, 0},
      {"isorat(1, 1)", &iso.isorat(1, 1), &iso, 160},
      {"isorat(3, 2)", &iso.isorat(3, 2), &iso, 336},
      {"absden(1)", &dummy.absden(1), &dummy, 0},
      {"absden(75) end", &dummy.absden(75) + 1, &dummy, 600},
  };
  for (const auto& c : cases) EXPECT_EQ(offset(c.address, c.block), c.byte) << c.element;
  // Both views name the same storage.
  EXPECT_EQ(&strong.adamp(3, 2), &strong.adamp[1][2]);
  EXPECT_EQ(&linex.upart(26, 2, 1), &linex.upart[0][1][25]);
  EXPECT_EQ(&atmos.t(75), &atmos.t[74]);
  EXPECT_EQ(sizeof(cstrong), 100u);
  EXPECT_EQ(sizeof(latmos), 4u);
  EXPECT_EQ(sizeof(lpstuff), 4u);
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
