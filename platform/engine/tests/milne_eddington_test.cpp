// The transfer solution against the Milne-Eddington atmosphere, whose emergent flux is
// known in closed form: source function S = a + b tau_c, constant ratio eta of line to
// continuous opacity at each wavelength. Then tau = (1 + eta) tau_c and
//   F = pi (a + 2 b / (3 (1 + eta))),   1 - F/Fc = D eta / (1 + eta),   D = 2b / (3a + 2b),
// so the equivalent width is D times the integral of eta / (1 + eta) over the profile.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lte_transfer.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSourceA = 1.0;
constexpr double kSourceB = 1.5;
constexpr double kDepthLimit = 2 * kSourceB / (3 * kSourceA + 2 * kSourceB);  // D = 0.5
constexpr double kDoppler = 0.05;  // A

lte::LineFormation milne_eddington(double eta0, double damping) {
  lte::LineFormation f;
  f.nlayer = lte::kMaxLayers;
  f.wavelength = 5000.0;
  // Column mass from 1e-14 to 1e3 g/cm^2 with unit continuous opacity: the top lies
  // optically thin even at the centre of the strongest line used here.
  for (int i = 0; i < f.nlayer; ++i) {
    f.rhox[i] = std::pow(10.0, -14.0 + 17.0 * i / (f.nlayer - 1));
    f.kappa_c[i] = 1.0;
    f.kappa_line[i] = eta0;
    f.doppler[i] = kDoppler;
    f.damping[i] = damping;
    f.source[i] = kSourceA + kSourceB * f.rhox[i];
  }
  return f;
}

// D * Integral eta/(1+eta) dlambda for a Gaussian profile, in mA, by a fine trapezoid sum.
double gaussian_reference_mA(double eta0) {
  const double h = 1e-3;
  double sum = 0.0;
  for (double v = -12.0; v <= 12.0; v += h) {
    const double eta = eta0 * std::exp(-v * v);
    sum += eta / (1.0 + eta) * h;
  }
  return kDepthLimit * sum * kDoppler * 1000.0;
}

TEST(MilneEddington, ContinuumFluxIsEddingtonBarbierExact) {
  const lte::LineSolution s = lte::solve_line(milne_eddington(0.0, 0.0));
  EXPECT_NEAR(s.continuum_flux / (kPi * (kSourceA + 2.0 * kSourceB / 3.0)), 1.0, 1e-11);
  EXPECT_EQ(s.equivalent_width, 0.0);
}

TEST(MilneEddington, LineCentreDepthIsClosedForm) {
  for (double eta0 : {1e-3, 0.5, 20.0, 1e5}) {
    const lte::LineSolution s = lte::solve_line(milne_eddington(eta0, 0.0));
    EXPECT_NEAR(s.central_depth, kDepthLimit * eta0 / (1.0 + eta0), 1e-10) << "eta0 = " << eta0;
  }
}

TEST(MilneEddington, WeakLineLimit) {
  // eta << 1: W = D eta0 sqrt(pi) Doppler width.
  const double eta0 = 1e-6;
  const lte::LineSolution s = lte::solve_line(milne_eddington(eta0, 0.0));
  const double expected = kDepthLimit * eta0 * std::sqrt(kPi) * kDoppler * 1000.0;
  EXPECT_NEAR(s.equivalent_width / expected, 1.0, 1e-3);
}

class MilneEddingtonGaussian : public ::testing::TestWithParam<double> {};

TEST_P(MilneEddingtonGaussian, EquivalentWidthMatchesProfileIntegral) {
  const double eta0 = GetParam();
  const lte::LineSolution s = lte::solve_line(milne_eddington(eta0, 0.0));
  EXPECT_NEAR(s.equivalent_width / gaussian_reference_mA(eta0), 1.0, 2e-3) << "eta0 = " << eta0;
}

// From the linear through the flat part of the curve of growth.
INSTANTIATE_TEST_SUITE_P(CurveOfGrowth, MilneEddingtonGaussian, ::testing::Values(1e-2, 0.3, 1.0, 10.0, 1e3, 1e6),
                         [](const ::testing::TestParamInfo<double>& p) { return "eta" + std::to_string(p.index); });

TEST(MilneEddington, DampingWingsGiveSquareRootLaw) {
  // Far in the Lorentz wings eta = eta0 a / (sqrt(pi) v^2), and
  // Integral eta/(1+eta) dv = pi sqrt(eta0 a / sqrt(pi)); the saturated core adds a few
  // Doppler widths out of some 2000 here.
  const double a = 0.01;
  for (double eta0 : {1e8, 4e8}) {
    const lte::LineSolution s = lte::solve_line(milne_eddington(eta0, a));
    const double expected = kDepthLimit * kDoppler * kPi * std::sqrt(eta0 * a / std::sqrt(kPi)) * 1000.0;
    EXPECT_NEAR(s.equivalent_width / expected, 1.0, 0.01) << "eta0 = " << eta0;
  }
  const double w1 = lte::solve_line(milne_eddington(1e8, a)).equivalent_width;
  const double w4 = lte::solve_line(milne_eddington(4e8, a)).equivalent_width;
  EXPECT_NEAR(w4 / w1, 2.0, 0.01);
}

TEST(MilneEddington, EmergentFluxOfLinearSourceIsExactForAnyLayering) {
  // The piecewise-linear formal solution is exact for S linear in tau, whatever the
  // spacing of the layers and wherever the top layer lies.
  const double tau[] = {0.0, 0.003, 0.2, 0.21, 1.7, 6.0, 30.0, 90.0};
  double source[8];
  for (int i = 0; i < 8; ++i) source[i] = 2.0 + 0.7 * tau[i];
  EXPECT_NEAR(lte::emergent_flux(8, tau, source) / (kPi * (2.0 + 2.0 * 0.7 / 3.0)), 1.0, 1e-11);
}

}  // namespace
