// Equivalent widths in ATLAS9 model atmospheres: the regimes of the curve of growth and
// their dependence on line strength, abundance and excitation potential.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lte_atomic_data.hpp"
#include "lte_synthesis.hpp"
#include "test_support.hpp"

namespace {

using enginetest::ModelRecipe;

struct LineCase {
  double species = 26.0;
  double excitation = 3.5;
  double loggf = -1.5;
  double wavelength = 5000.0;
};

double equivalent_width(const ModelRecipe& recipe, const LineCase& c) {
  lte::Line line;
  line.id = "test";
  line.wavelength = c.wavelength;
  line.species = c.species;
  line.excitation = c.excitation;
  line.loggf = c.loggf;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  return lte::synthesize(enginetest::atmosphere(recipe), line, lte::atomic_data()).solution.equivalent_width;
}

ModelRecipe giant(double iron = 7.5) {
  ModelRecipe recipe;  // Teff 4250 K, log g 1.5, [M/H] 0
  recipe.atom = 26;
  recipe.abundance = iron;
  return recipe;
}

double slope(double w1, double w2, double step_dex) { return std::log10(w2 / w1) / step_dex; }

TEST(CurveOfGrowth, WeakLinesScaleWithGfTimesAbundance) {
  const double w = equivalent_width(giant(), {.loggf = -7.0});
  EXPECT_NEAR(slope(w, equivalent_width(giant(), {.loggf = -6.5}), 0.5), 1.0, 0.02);
  EXPECT_NEAR(slope(w, equivalent_width(giant(8.0), {.loggf = -7.0}), 0.5), 1.0, 0.02);
  // Only the product gf x abundance matters.
  EXPECT_NEAR(equivalent_width(giant(7.8), {.loggf = -7.3}) / w, 1.0, 0.01);
}

TEST(CurveOfGrowth, SaturatedLinesGrowSlowly) {
  const double w1 = equivalent_width(giant(), {.loggf = -2.0});
  const double w2 = equivalent_width(giant(), {.loggf = -1.0});
  ASSERT_GT(w1, 80.0);  // on the flat part for this giant
  EXPECT_LT(slope(w1, w2, 1.0), 0.35);
  EXPECT_GT(slope(w1, w2, 1.0), 0.0);
}

TEST(CurveOfGrowth, DampingWingsGiveSlopeOneHalf) {
  const double w1 = equivalent_width(giant(), {.loggf = 2.5});
  const double w2 = equivalent_width(giant(), {.loggf = 3.5});
  EXPECT_NEAR(slope(w1, w2, 1.0), 0.5, 0.05);
}

TEST(CurveOfGrowth, GrowsMonotonicallyWithAbundance) {
  double previous = 0.0;
  for (double iron = 2.0; iron <= 10.0; iron += 0.5) {
    const double w = equivalent_width(giant(iron), {});
    EXPECT_GT(w, previous) << "log eps(Fe) = " << iron;
    previous = w;
  }
}

TEST(CurveOfGrowth, LowerExcitationGivesStrongerLines) {
  double previous = INFINITY;
  for (double chi : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) {
    const double w = equivalent_width(giant(), {.excitation = chi, .loggf = -3.0});
    EXPECT_LT(w, previous) << "chi = " << chi;
    previous = w;
  }
}

TEST(CurveOfGrowth, WidthVanishesWithAbundance) {
  const double w0 = equivalent_width(giant(3.5), {});
  const double w1 = equivalent_width(giant(1.5), {});
  const double w2 = equivalent_width(giant(-0.5), {});
  EXPECT_NEAR(w1 / w0, 0.01, 0.01 * 0.02);
  EXPECT_NEAR(w2 / w1, 0.01, 0.01 * 0.02);
  EXPECT_LT(w2, 1e-4);
  EXPECT_GT(w2, 0.0);
}

TEST(CurveOfGrowth, RealisticGiantLine) {
  // Fe I 5000 A, chi 3.5 eV, log gf -1.5 in a K giant: a saturated line of roughly
  // 100-200 mA at solar iron (Arcturus-like stars show Fe I lines of this strength), much
  // weaker in the [M/H] = -1.5 model at the scaled iron abundance.
  const double solar = equivalent_width(giant(), {});
  ModelRecipe poor = giant(6.0);
  poor.depth_fixture = "am15_t4250_g1.5.depth";
  poor.metallicity = -1.5;
  const double metal_poor = equivalent_width(poor, {});
  EXPECT_GT(solar, 60.0);
  EXPECT_LT(solar, 250.0);
  EXPECT_LT(metal_poor, 0.7 * solar);
  EXPECT_GT(metal_poor, 10.0);
}

TEST(CurveOfGrowth, IonisationShiftsStrengthTowardsIonsInHotStars) {
  // At 9000 K iron is almost all Fe II: a weak Fe II line of the same gf and chi is far
  // stronger than the Fe I line; in the cool giant Fe I holds a much larger share.
  ModelRecipe hot;
  hot.depth_fixture = "ap00_t9000_g4.0.depth";
  const LineCase fe1{.species = 26.0, .excitation = 3.0, .loggf = -4.0};
  const LineCase fe2{.species = 26.1, .excitation = 3.0, .loggf = -4.0};
  const double hot_ratio = equivalent_width(hot, fe2) / equivalent_width(hot, fe1);
  const double cool_ratio = equivalent_width(giant(), fe2) / equivalent_width(giant(), fe1);
  EXPECT_GT(hot_ratio, 100.0);
  EXPECT_GT(hot_ratio, 10.0 * cool_ratio);
}

TEST(ContinuumOpticalDepth, FollowsTheModelsRosselandScale) {
  // ATLAS9 layer 56 of 72 lies at Rosseland optical depth 1. For these cool and solar-type
  // models the 5000 A continuum is close to the Rosseland mean, so the engine's own
  // continuous opacity must put that layer near tau_5000 = 1.
  for (const char* model : {"ap00_t4250_g1.5.depth", "ap00_t5750_g4.5.depth", "am15_t4250_g1.5.depth"}) {
    ModelRecipe recipe;
    recipe.depth_fixture = model;
    lte::Line line;
    line.wavelength = 5000.0;
    line.species = 26.0;
    line.excitation = 3.0;
    line.loggf = -3.0;
    lte::check_line(line, lte::atomic_data(), "INPUT");
    const lte::Synthesis s = lte::synthesize(enginetest::atmosphere(recipe), line, lte::atomic_data());
    EXPECT_GT(s.solution.tau_c[55], 0.6) << model;
    EXPECT_LT(s.solution.tau_c[55], 1.6) << model;
  }
}

}  // namespace
