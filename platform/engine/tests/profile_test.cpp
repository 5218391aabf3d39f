// Line profiles on a wavelength grid against the engine's own equivalent widths: the area
// of 1 - F/Fc over a fine grid is the width the transfer integrates on its adaptive grid
// (to the 0.4 % that grid is good for).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lte_atomic_data.hpp"
#include "lte_profile.hpp"
#include "lte_synthesis.hpp"
#include "test_support.hpp"

namespace {

lte::Line iron_line(double loggf) {
  lte::Line line;
  line.id = "FeI";
  line.wavelength = 5194.942;
  line.species = 26.0;
  line.excitation = 1.557;
  line.loggf = loggf;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  return line;
}

// Wavelengths line centre +- half_range in steps of `step`.
std::vector<double> grid(double centre, double half_range, double step) {
  std::vector<double> w;
  const int n = static_cast<int>(std::lround(half_range / step));
  for (int i = -n; i <= n; ++i) w.push_back(centre + i * step);
  return w;
}

TEST(LineProfile, AreaIsTheEquivalentWidth) {
  enginetest::ModelRecipe recipe;  // Teff 4250 K, log g 1.5, [M/H] 0
  recipe.metallicity = -1.5;
  recipe.depth_fixture = "am15_t4250_g1.5.depth";
  const lte::Atmosphere atm = enginetest::atmosphere(recipe);
  for (const double loggf : {-4.0, -2.09, 0.0}) {  // weak, saturated, with damping wings
    const lte::Line line = iron_line(loggf);
    const lte::Synthesis s = lte::synthesize(atm, line, lte::atomic_data());
    const double step = 0.002;
    const std::vector<double> w = grid(line.wavelength, 30.0, step);
    const std::vector<double> flux = lte::normalised_flux(s.formation, w);
    double area = 0.0;  // trapezoidal rule, mA
    for (std::size_t i = 1; i < w.size(); ++i) area += 0.5 * ((1.0 - flux[i - 1]) + (1.0 - flux[i])) * step * 1000.0;
    // Beyond 30 A the wings fall as a Lorentzian, dl^-2, whose integral beyond dl is depth x dl.
    area += 2.0 * (1.0 - flux[0]) * 30.0 * 1000.0;
    EXPECT_NEAR(area / s.solution.equivalent_width, 1.0, 0.005) << loggf;
    const std::size_t centre = w.size() / 2;
    EXPECT_NEAR(1.0 - flux[centre], s.solution.central_depth, 1e-12) << loggf;
    EXPECT_NEAR(flux[0], 1.0, 0.01) << loggf;
    for (std::size_t i = 0; i < centre; ++i) {  // symmetric, deepest at the centre
      EXPECT_NEAR(flux[i], flux[w.size() - 1 - i], 1e-9) << loggf;
      EXPECT_GE(flux[i], flux[centre]) << loggf;
    }
  }
}

TEST(LineProfile, AbundanceDeepensTheLine) {
  enginetest::ModelRecipe recipe;
  const lte::Atmosphere atm = enginetest::atmosphere(recipe);  // solar iron, log eps 7.50
  const lte::Line line = iron_line(-3.0);
  const std::vector<double> w = grid(line.wavelength, 0.5, 0.05);
  const std::vector<double> own = lte::line_profile(atm, line, 7.5, lte::atomic_data(), w);
  const std::vector<double> formed =
      lte::normalised_flux(lte::synthesize(atm, line, lte::atomic_data()).formation, w);
  EXPECT_EQ(own, formed);  // the model's own abundance: the engine's own line
  const std::vector<double> richer = lte::line_profile(atm, line, 7.8, lte::atomic_data(), w);
  const std::size_t centre = w.size() / 2;
  EXPECT_LT(richer[centre], own[centre]);
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_LE(richer[i], own[i]) << w[i];
}

}  // namespace
