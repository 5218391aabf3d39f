// Local physics against analytic limits and against independent formulae (Gray, "The
// Observation and Analysis of Stellar Photospheres": Bell & Berrington's H- free-free
// fit, Wishart's H- bound-free polynomial, the direct hydrogen level sum).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lte_physics.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Composite Simpson rule with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

// --- Voigt function ----------------------------------------------------------------

TEST(Voigt, PureDopplerProfileIsGaussian) {
  for (double v : {0.0, 0.3, 1.0, 1.7, 2.5, 3.5, 5.0, 8.0}) {
    const double expected = std::exp(-v * v);
    EXPECT_NEAR(lte::voigt(0.0, v), expected, 1e-4 * expected + 1e-13) << "v = " << v;
  }
}

TEST(Voigt, LineCentreIsScaledComplementaryErrorFunction) {
  // H(a, 0) = exp(a^2) erfc(a); for large a the asymptotic series 1/(a sqrt(pi)) (1 - 1/(2a^2) + 3/(4a^4)).
  for (double a : {1e-3, 0.01, 0.1, 0.5, 1.0, 2.0, 5.0}) {
    const double expected = std::exp(a * a) * std::erfc(a);
    EXPECT_NEAR(lte::voigt(a, 0.0) / expected, 1.0, 1e-4) << "a = " << a;
  }
  const double a = 40.0;
  const double expected = 1.0 / (a * std::sqrt(kPi)) * (1.0 - 1.0 / (2 * a * a) + 3.0 / (4 * a * a * a * a));
  EXPECT_NEAR(lte::voigt(a, 0.0) / expected, 1.0, 1e-5);
}

TEST(Voigt, FarWingIsLorentzian) {
  // H -> a / (sqrt(pi) v^2) (1 + 3 / (2 v^2)) once the Gaussian core has died away.
  struct Case {
    double a, v;
  };
  for (const Case c : {Case{1e-3, 20.0}, Case{0.01, 30.0}, Case{0.1, 50.0}, Case{1.0, 200.0}}) {
    const double expected = c.a / (std::sqrt(kPi) * c.v * c.v) * (1.0 + 1.5 / (c.v * c.v));
    EXPECT_NEAR(lte::voigt(c.a, c.v) / expected, 1.0, 1e-3) << "a = " << c.a << " v = " << c.v;
  }
}

TEST(Voigt, AgreesWithConvolutionIntegral) {
  // H(a, v) = (a/pi) Integral exp(-y^2) / ((v - y)^2 + a^2) dy; with y = v + a tan(t) this
  // is (1/pi) Integral_{-pi/2}^{pi/2} exp(-(v + a tan t)^2) dt, free of the Lorentz pole.
  for (double a : {0.01, 0.1, 1.0}) {
    for (double v : {0.5, 1.5, 2.5, 4.0, 7.0}) {
      const auto f = [&](double t) {
        const double y = v + a * std::tan(t);
        return std::isfinite(y) ? std::exp(-y * y) : 0.0;
      };
      const double expected = simpson(f, -kPi / 2, kPi / 2, 400000) / kPi;
      EXPECT_NEAR(lte::voigt(a, v) / expected, 1.0, 2e-4) << "a = " << a << " v = " << v;
    }
  }
}

TEST(Voigt, AreaIsSqrtPi) {
  for (double a : {0.0, 0.05, 0.5}) {
    // Out to |v| = 2000 the Lorentz wings leave 2 a / (sqrt(pi) 2000) uncounted.
    const double core = 2.0 * simpson([&](double v) { return lte::voigt(a, v); }, 0.0, 20.0, 20000);
    const double wing = 2.0 * simpson([&](double v) { return lte::voigt(a, v); }, 20.0, 2000.0, 200000);
    const double missing = 2.0 * a / (std::sqrt(kPi) * 2000.0);
    EXPECT_NEAR((core + wing + missing) / std::sqrt(kPi), 1.0, 2e-4) << "a = " << a;
  }
}

// --- Exponential integrals -------------------------------------------------------------

TEST(ExponentialIntegral, AgreesWithQuadrature) {
  // E_n(x) = Integral_0^1 u^(n-2) exp(-x/u) du (t = 1/u in the defining integral).
  for (int n = 1; n <= 4; ++n) {
    for (double x : {0.05, 0.3, 0.99, 1.01, 2.5, 3.99, 4.01, 7.0, 15.0, 30.0, 60.0}) {
      const auto f = [&](double u) { return u <= 0.0 ? 0.0 : std::pow(u, n - 2) * std::exp(-x / u); };
      const double expected = simpson(f, 0.0, 1.0, 200000);
      EXPECT_NEAR(lte::expint(n, x) / expected, 1.0, 1e-9) << "n = " << n << " x = " << x;
    }
  }
}

TEST(ExponentialIntegral, SatisfiesRecurrenceEverywhere) {
  // n E_{n+1}(x) + x E_n(x) = exp(-x): ties neighbouring orders together across both
  // branches of the evaluation, including tiny and large arguments.
  for (int n = 1; n <= 3; ++n) {
    for (double x : {1e-10, 1e-5, 0.01, 0.2, 0.6, 1.5, 3.0, 3.999, 4.0, 5.5, 9.0, 12.0, 25.0, 45.0}) {
      const double lhs = n * lte::expint(n + 1, x) + x * lte::expint(n, x);
      EXPECT_NEAR(lhs / std::exp(-x), 1.0, 1e-11) << "n = " << n << " x = " << x;
    }
  }
}

TEST(ExponentialIntegral, ValuesAtZero) {
  EXPECT_TRUE(std::isinf(lte::expint(1, 0.0)));
  EXPECT_DOUBLE_EQ(lte::expint(2, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(lte::expint(3, 0.0), 0.5);
  EXPECT_DOUBLE_EQ(lte::expint(4, 0.0), 1.0 / 3.0);
  EXPECT_NEAR(lte::expint(4, 1e-12), 1.0 / 3.0 - 0.5e-12, 1e-15);
}

// --- Planck function and Saha equation ---------------------------------------------------

TEST(Planck, WienAndRayleighJeansLimits) {
  const double h = 6.62607015e-27, c = 2.99792458e10, k = 1.380649e-16;
  {
    const double lambda = 1000e-8, t = 3000.0;  // h c / (lambda k T) = 48
    const double wien = 2 * h * c * c / std::pow(lambda, 5) * std::exp(-h * c / (lambda * k * t));
    EXPECT_NEAR(lte::planck_lambda(lambda, t) / wien, 1.0, 1e-12);
  }
  {
    const double lambda = 1.0, t = 1.0e4;  // h c / (lambda k T) = 1.4e-4
    const double x = h * c / (lambda * k * t);
    const double rayleigh_jeans = 2 * c * k * t / std::pow(lambda, 4) * (1.0 - x / 2.0 + x * x / 12.0);
    EXPECT_NEAR(lte::planck_lambda(lambda, t) / rayleigh_jeans, 1.0, 1e-10);
  }
}

TEST(Planck, IntegratesToStefanBoltzmann) {
  const double sigma = 5.670374419e-5;  // erg cm^-2 s^-1 K^-4
  for (double t : {3000.0, 5772.0, 20000.0}) {
    // Integral over ln(lambda) from 10 nm to 1 mm.
    const auto f = [&](double ln_lambda) {
      const double lambda = std::exp(ln_lambda);
      return lte::planck_lambda(lambda, t) * lambda;
    };
    const double integral = simpson(f, std::log(1e-6), std::log(0.1), 20000);
    EXPECT_NEAR(integral * kPi / (sigma * std::pow(t, 4)), 1.0, 1e-5) << "T = " << t;
  }
}

TEST(Saha, HydrogenIonisationByHand) {
  // n(H II)/n(H I) = 2 U(II)/U(I) (2 pi m k T / h^2)^(3/2) exp(-chi/kT) / n_e,
  // with the constant rebuilt here from the CODATA values.
  const double m = 9.1093837015e-28, k = 1.380649e-16, h = 6.62607015e-27;
  const double t = 10000.0, ne = 1.0e13, chi_erg = 13.5984 * 1.602176634e-12;
  const double expected = 2.0 * 1.0 / 2.0 * std::pow(2 * kPi * m * k * t / (h * h), 1.5) *
                          std::exp(-chi_erg / (k * t)) / ne;
  EXPECT_NEAR(lte::saha_ratio(2.0, 1.0, 13.5984, t, ne) / expected, 1.0, 1e-9);
  EXPECT_NEAR(expected, 33.84, 0.05);  // the number worked out on paper
}

// --- Continuous opacity -------------------------------------------------------------------

double bell_berrington_ff(double lambda_aa, double t) {
  // Gray eq. (8.13): log k_ff = -26 + f0 + f1 log(theta) + f2 log(theta)^2, cm^4/dyn per H.
  const double x = std::log10(lambda_aa), lt = std::log10(5040.0 / t);
  const double f0 = -2.2763 - 1.6850 * x + 0.76661 * x * x - 0.053346 * x * x * x;
  const double f1 = 15.2827 - 9.2846 * x + 1.99381 * x * x - 0.142631 * x * x * x;
  const double f2 = -197.789 + 190.266 * x - 67.9775 * x * x + 10.6913 * x * x * x - 0.625151 * x * x * x * x;
  return std::pow(10.0, -26.0 + f0 + f1 * lt + f2 * lt * lt);
}

TEST(ContinuousOpacity, HMinusFreeFreeMatchesBellBerrington) {
  for (double lambda : {4000.0, 5000.0, 8000.0, 12000.0, 20000.0}) {
    for (double theta : {0.6, 0.8, 1.0, 1.2, 1.5}) {
      const double t = 5040.0 / theta;
      EXPECT_NEAR(lte::hminus_ff_coefficient(lambda, t) / bell_berrington_ff(lambda, t), 1.0, 0.03)
          << lambda << " A, theta " << theta;
    }
  }
}

TEST(ContinuousOpacity, HMinusBoundFreeMatchesWishartPolynomial) {
  constexpr double a[] = {1.99654, -1.18267e-5, 2.64243e-6, -4.40524e-10, 3.23992e-14, -1.39568e-18, 2.78701e-23};
  for (double lambda : {4000.0, 5000.0, 6000.0, 8000.0, 10000.0, 12000.0, 14000.0}) {
    double alpha = 0.0;
    for (int i = 6; i >= 0; --i) alpha = alpha * lambda + a[i];
    EXPECT_NEAR(lte::hminus_bf_cross_section(lambda) / (1e-18 * alpha), 1.0, 0.015) << lambda << " A";
  }
  EXPECT_EQ(lte::hminus_bf_cross_section(16500.0), 0.0);  // beyond the detachment threshold
}

TEST(ContinuousOpacity, HMinusPerHydrogenMatchesGrayConstant) {
  // Gray: n(H-)/n(H) = 4.158e-10 Pe theta^(5/2) 10^(0.754 theta), for U(H) = 2.
  for (double t : {3500.0, 5040.0, 8000.0}) {
    const double ne = 1e13, pe = ne * 1.380649e-16 * t, theta = 5040.0 / t;
    const double expected = 4.158e-10 * pe * std::pow(theta, 2.5) * std::pow(10.0, 0.754 * theta);
    EXPECT_NEAR(lte::hminus_per_neutral_h(t, ne, 2.0) / expected, 1.0, 2e-3) << "T = " << t;
  }
}

TEST(ContinuousOpacity, SourcesCombineWithStimulatedEmission) {
  const double lambda = 6000.0, t = 6000.0, ne = 3e13, nh = 1e17, u = 2.0;
  const lte::ContinuumOpacity k = lte::continuum_opacity(lambda, {.t = t, .ne = ne, .n_hi = nh, .u_hi = u});
  const double stimulated = 1.0 - std::exp(-1.4387768775 / (lambda * 1e-8 * t));
  EXPECT_NEAR(k.hminus_bf / (lte::hminus_bf_cross_section(lambda) * lte::hminus_per_neutral_h(t, ne, u) * nh * stimulated),
              1.0, 1e-12);
  // John's free-free coefficient already contains stimulated emission.
  EXPECT_NEAR(k.hminus_ff / (lte::hminus_ff_coefficient(lambda, t) * ne * 1.380649e-16 * t * nh), 1.0, 1e-12);
  EXPECT_NEAR(k.electron / (6.6524587321e-25 * ne), 1.0, 1e-12);
  EXPECT_NEAR(k.total(), k.hminus_bf + k.hminus_ff + k.h_bf + k.h_ff + k.electron + k.rayleigh, 1e-12 * k.total());
}

TEST(ContinuousOpacity, HydrogenBoundFreeMatchesDirectLevelSum) {
  // Gray eq. (8.8) with Gaunt factor 1, summed level by level far past the point where the
  // engine replaces the sum by an integral.
  for (double lambda : {3000.0, 5000.0, 9000.0}) {
    for (double t : {5000.0, 8000.0, 12000.0}) {
      const double kt_ev = 8.617333262e-5 * t;
      const int n0 = lambda <= 911.76337 * 4 ? 2 : lambda <= 911.76337 * 9 ? 3 : 4;
      double sum = 0.0;
      for (int n = n0; n < 2000; ++n) sum += std::exp(-13.598434 * (1.0 - 1.0 / (double(n) * n)) / kt_ev) / std::pow(n, 3);
      const double stimulated = 1.0 - std::exp(-1.4387768775 / (lambda * 1e-8 * t));
      const double expected = 1.0449e-26 * std::pow(lambda, 3) * sum * stimulated;  // per H atom, U = 2
      const lte::ContinuumOpacity k = lte::continuum_opacity(lambda, {.t = t, .ne = 1e10, .n_hi = 1.0, .u_hi = 2.0});
      EXPECT_NEAR(k.h_bf / expected, 1.0, 2e-3) << lambda << " A, " << t << " K";
    }
  }
}

}  // namespace
