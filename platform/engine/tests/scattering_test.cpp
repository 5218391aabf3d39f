// The source function with scattering, S = eps B + (1 - eps) J, against the analytic
// results for an isothermal atmosphere, and its effect on the engine's lines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lte_atomic_data.hpp"
#include "lte_scattering.hpp"
#include "lte_synthesis.hpp"
#include "lte_transfer.hpp"
#include "test_support.hpp"

namespace {

// Isothermal atmosphere (B = 1) with constant eps on 75 layers, 8 per decade of tau from
// 1e-4 to 1.8e5, the spacing of a model atmosphere.
std::vector<double> isothermal_source(double eps) {
  constexpr int n = 75;
  std::vector<double> tau(n), e(n, eps), b(n, 1.0), s(n);
  for (int i = 0; i < n; ++i) tau[i] = std::pow(10.0, -4.0 + 9.25 * i / (n - 1));
  EXPECT_TRUE(lte::scattering_source(n, tau.data(), e.data(), b.data(), s.data()));
  return s;
}

TEST(Scattering, SurfaceSourceIsSqrtEpsTimesPlanck) {
  // Semi-infinite, isothermal, constant eps, isotropic coherent scattering: S(0) =
  // sqrt(eps) B exactly (the "square-root-of-epsilon law", e.g. Mihalas 1978, Stellar
  // Atmospheres, sect. 11-1), S rising monotonically to B below the thermalisation depth
  // 1/sqrt(eps).
  for (const double eps : {0.5, 1e-1, 1e-2, 1e-4, 1e-6}) {
    const std::vector<double> s = isothermal_source(eps);
    EXPECT_NEAR(s[0] / std::sqrt(eps), 1.0, 0.01) << "eps " << eps;
    EXPECT_NEAR(s[74], 1.0, 1e-9) << eps;
    for (int i = 1; i < 75; ++i) EXPECT_GE(s[i], s[i - 1] * (1.0 - 1e-9)) << eps << " layer " << i;
  }
}

TEST(Scattering, PureAbsorptionLeavesThePlanckFunction) {
  const double tau[] = {1e-4, 1e-2, 1.0, 10.0};
  const double eps[] = {1.0, 1.0, 1.0, 1.0};
  const double b[] = {1.0, 2.0, 3.0, 4.0};
  double s[4];
  EXPECT_FALSE(lte::scattering_source(4, tau, eps, b, s));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i], b[i]);
}

TEST(Scattering, WeakScatteringChangesTheSourceLittle) {
  // eps close to 1 in a layered atmosphere with B linear in tau, where J = B away from
  // the surface: S = B to within the scattering share there.
  constexpr int n = 60;
  std::vector<double> tau(n), e(n, 0.99), b(n), s(n);
  for (int i = 0; i < n; ++i) {
    tau[i] = std::pow(10.0, -5.0 + 7.0 * i / (n - 1));
    b[i] = 1.0 + 1.5 * tau[i];
  }
  ASSERT_TRUE(lte::scattering_source(n, tau.data(), e.data(), b.data(), s.data()));
  for (int i = 0; i < n; ++i) EXPECT_NEAR(s[i] / b[i], 1.0, 0.01) << i;
  for (int i = 45; i < n; ++i) EXPECT_NEAR(s[i] / b[i], 1.0, 1e-4) << i;
}

lte::Synthesis iron_line(const enginetest::ModelRecipe& recipe, double wavelength, double loggf, bool scattering) {
  lte::Line line;
  line.wavelength = wavelength;
  line.species = 26.0;
  line.excitation = 2.0;
  line.loggf = loggf;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  lte::Synthesis s = lte::synthesize(enginetest::atmosphere(recipe), line, lte::atomic_data());
  if (!scattering) {  // scattering counted as absorption: S = B
    s.formation.scattering.fill(0.0);
    s.solution = lte::solve_line(s.formation);
  }
  return s;
}

TEST(Scattering, StrengthensBlueLinesOfAMetalPoorGiant) {
  // In a metal-poor giant the blue continuum is largely Rayleigh and Thomson scattering.
  // There the Planck function rises steeply with depth, so the mean intensity in the
  // layers where the continuum forms exceeds B: with scattering the continuum is
  // brighter, while the line, whose opacity is absorption, still forms with S near B
  // higher up; the line is deeper and wider than with scattering counted as absorption
  // (an abundance from a measured width comes out lower). In the red and in the Sun the
  // difference is small.
  enginetest::ModelRecipe giant;
  giant.depth_fixture = "am15_t4250_g1.5.depth";
  giant.metallicity = -1.5;
  const double blue = iron_line(giant, 4000.0, -1.0, true).solution.equivalent_width /
                      iron_line(giant, 4000.0, -1.0, false).solution.equivalent_width;
  const double red = iron_line(giant, 7000.0, -1.0, true).solution.equivalent_width /
                     iron_line(giant, 7000.0, -1.0, false).solution.equivalent_width;
  enginetest::ModelRecipe sun;
  sun.depth_fixture = "ap00_t5750_g4.5.depth";
  const double solar = iron_line(sun, 5000.0, -2.0, true).solution.equivalent_width /
                       iron_line(sun, 5000.0, -2.0, false).solution.equivalent_width;
  std::printf("width with scattering / as absorption: giant 4000 A %.4f, 7000 A %.4f; Sun 5000 A %.4f\n", blue, red,
              solar);
  EXPECT_GT(blue, 1.02);
  EXPECT_GT(blue, red);
  EXPECT_NEAR(red, 1.0, 0.01);
  EXPECT_NEAR(solar, 1.0, 0.01);
  const lte::Synthesis s = iron_line(giant, 4000.0, -1.0, true);
  EXPECT_EQ(s.solution.scattering_solutions, s.solution.points + 1);
}

}  // namespace
