#include "lte_physics.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "lte_h2plus.hpp"
#include "lte_heminus.hpp"
#include "lte_metal_bf.hpp"

namespace lte {

namespace {

// Complex numbers with plain division: the library's complex division guards against
// overflow and infinities that cannot occur here, and costs several times more.
struct Cx {
  double re, im;
};
inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx operator+(double a, Cx b) { return {a + b.re, b.im}; }
inline Cx operator-(double a, Cx b) { return {a - b.re, -b.im}; }
inline Cx operator*(double a, Cx b) { return {a * b.re, a * b.im}; }
inline Cx operator/(Cx a, Cx b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

constexpr double kEulerGamma = 0.57721566490153286061;

}  // namespace

double planck_lambda(double wavelength_cm, double t) {
  const double l5 = wavelength_cm * wavelength_cm * wavelength_cm * wavelength_cm * wavelength_cm;
  return 2.0 * kPlanck * kLightSpeed * kLightSpeed / l5 / std::expm1(kHcOverK / (wavelength_cm * t));
}

double saha_ratio(double u_lower, double u_upper, double chi_ev, double t, double ne) {
  return 2.0 * u_upper / u_lower * kSahaConstant * t * std::sqrt(t) * std::exp(-chi_ev / (kBoltzmannEv * t)) / ne;
}

double hminus_bf_cross_section(double wavelength_aa) {
  // John (1988), A&A 193, 189: sigma = 1e-18 lambda^3 x^(3/2) sum C_n x^((n-1)/2), with
  // x = 1/lambda - 1/lambda0 and lambda in micron.
  constexpr double kThreshold = 1.6419;
  constexpr std::array<double, 6> c = {152.519, 49.534, -118.858, 92.536, -34.194, 4.982};
  const double lambda = wavelength_aa * 1.0e-4;
  if (lambda >= kThreshold) return 0.0;
  const double x = 1.0 / lambda - 1.0 / kThreshold;
  const double r = std::sqrt(x);
  double f = c[5];
  for (int n = 4; n >= 0; --n) f = f * r + c[static_cast<std::size_t>(n)];
  return 1.0e-18 * lambda * lambda * lambda * x * r * f;
}

double hminus_ff_coefficient(double wavelength_aa, double t) {
  // John (1988): k = 1e-29 sum_{n=1..6} theta^((n+1)/2) (A_n l^2 + B_n + C_n/l + D_n/l^2
  // + E_n/l^3 + F_n/l^4), l in micron, theta = 5040/T; two fits split at 0.3645 micron.
  struct Row {
    double a, b, c, d, e, f;
  };
  static constexpr std::array<Row, 6> kLong = {{
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
      {2483.3460, 285.8270, -2054.2910, 2827.7760, -1341.5370, 208.9520},
      {-3449.8890, -1158.3820, 8746.5230, -11485.6320, 5303.6090, -812.9390},
      {2200.0400, 2427.7190, -13651.1050, 16755.5240, -7510.4940, 1132.7380},
      {-696.2710, -1841.4000, 8624.9700, -10051.5300, 4400.0670, -655.0200},
      {88.2830, 444.5170, -1863.8640, 2095.2880, -901.7880, 132.9850},
  }};
  static constexpr std::array<Row, 6> kShort = {{
      {518.1021, -734.8666, 1021.1775, -479.0721, 93.1373, -6.4285},
      {473.2636, 1443.4137, -1977.3395, 922.3575, -178.9275, 12.3600},
      {-482.2089, -737.1616, 1096.8827, -521.1341, 101.7963, -7.0571},
      {115.5291, 169.6374, -245.6490, 114.2430, -21.9972, 1.5097},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  }};
  const double l = wavelength_aa * 1.0e-4;
  if (l < 0.1823) return 0.0;
  const auto& rows = l >= 0.3645 ? kLong : kShort;
  const double theta = 5040.0 / t;
  const double inv = 1.0 / l;
  double sum = 0.0;
  double theta_power = theta;  // theta^((n+1)/2) for n = 1
  const double sqrt_theta = std::sqrt(theta);
  for (const Row& row : rows) {
    const double poly = row.a * l * l + row.b + inv * (row.c + inv * (row.d + inv * (row.e + inv * row.f)));
    sum += theta_power * poly;
    theta_power *= sqrt_theta;
  }
  return 1.0e-29 * sum;
}

double hminus_per_neutral_h(double t, double ne, double u_hi) {
  // Saha equation for H- -> H + e with U(H-) = 1.
  return ne / (2.0 * u_hi * kSahaConstant * t * std::sqrt(t)) *
         std::exp(kHMinusBindingEv / (kBoltzmannEv * t));
}

ContinuumOpacity continuum_opacity(double wavelength_aa, const ContinuumState& state) {
  ContinuumOpacity k;
  const double t = state.t;
  const double ne = state.ne;
  const double n_hi = state.n_hi;
  const double u_hi = state.u_hi;
  const double wavelength_cm = wavelength_aa * 1.0e-8;
  const double stimulated = -std::expm1(-kHcOverK / (wavelength_cm * t));
  const double kt_ev = kBoltzmannEv * t;

  k.hminus_bf = hminus_bf_cross_section(wavelength_aa) * hminus_per_neutral_h(t, ne, u_hi) * n_hi * stimulated;
  k.hminus_ff = hminus_ff_coefficient(wavelength_aa, t) * ne * kBoltzmann * t * n_hi;

  // Hydrogenic photoionisation from level n: sigma_n = alpha0 lambda^3 / n^5 below the
  // edge of that level; level populations 2 n^2 exp(-chi_n/kT) / U.
  constexpr double kAlpha0 = 1.0449e-26;  // cm^2 A^-3
  const double l3 = wavelength_aa * wavelength_aa * wavelength_aa;
  const double ionisation = kHydrogenIonisationEv / kt_ev;
  const double ground = std::exp(-ionisation);  // exp(-I/kT)
  int n0 = static_cast<int>(std::ceil(std::sqrt(wavelength_aa / kHydrogenEdgeAngstrom)));
  if (n0 < 1) n0 = 1;
  double levels = 0.0;
  constexpr int kExplicitLevels = 10;
  for (int n = n0; n < n0 + kExplicitLevels; ++n) {
    const double dn = n;
    levels += std::exp(-ionisation * (1.0 - 1.0 / (dn * dn))) / (dn * dn * dn);
  }
  // The remaining levels crowd towards the limit; their sum is replaced by the integral
  // over n from the half-way point, which is exact to a few 1e-4 of the total here.
  const double n_tail = n0 + kExplicitLevels - 0.5;
  levels += 0.5 / ionisation * (std::exp(-ionisation * (1.0 - 1.0 / (n_tail * n_tail))) - ground);
  const double per_neutral = 2.0 / u_hi * kAlpha0 * l3;
  k.h_bf = per_neutral * levels * n_hi * stimulated;
  k.h_ff = per_neutral * (0.5 / ionisation) * ground * n_hi * stimulated;

  k.h2plus_bf = h2plus_bf_per_pair(wavelength_aa, t) * n_hi * state.n_hii * stimulated;
  k.h2plus_ff = k.h2plus_bf * h2plus_free_to_bound(wavelength_aa, t);
  k.heminus_ff = state.n_hei > 0.0 ? heminus_ff_coefficient(wavelength_aa, t) * ne * kBoltzmann * t * state.n_hei : 0.0;

  const BoundFreePoint point = bound_free_point(vacuum_wavelength(wavelength_aa), t);
  double metals = 0.0;
  for (int species = 0; species < tables::kMetalBoundFreeSpecies; ++species)
    if (state.metal_per_u[species] > 0.0) metals += state.metal_per_u[species] * metal_bf_sum(species, point);
  k.metal_bf = metals * stimulated;

  k.electron = kThomson * ne;

  // Dalgarno's expansion, used by Kurucz; held at its 1300 A value blueward, where it
  // would diverge towards Lyman alpha.
  const double w = wavelength_aa > 1300.0 ? wavelength_aa : 1300.0;
  const double w2 = 1.0 / (w * w);
  k.rayleigh = (5.799e-13 + w2 * (1.422e-6 + w2 * 2.784)) * w2 * w2 * n_hi;
  return k;
}

double voigt(double a, double v) {
  // Humlicek (1982), JQSRT 27, 437: w(z) for z = v + i a in four regions, H = Re w.
  const double x = std::fabs(v);
  const double y = a;
  const Cx t{y, -x};
  const double s = x + y;
  Cx w;
  if (s >= 15.0) {
    w = (0.5641896 * t) / (0.5 + t * t);
  } else if (s >= 5.5) {
    const Cx u = t * t;
    w = (t * (1.410474 + 0.5641896 * u)) / (0.75 + u * (3.0 + u));
  } else if (y >= 0.195 * x - 0.176) {
    w = (16.4955 + t * (20.20933 + t * (11.96482 + t * (3.778987 + 0.5642236 * t)))) /
        (16.4955 + t * (38.82363 + t * (39.27121 + t * (21.69274 + t * (6.699398 + t)))));
  } else {
    const Cx u = t * t;
    const Cx num =
        t * (36183.31 - u * (3321.9905 - u * (1540.787 - u * (219.0313 - u * (35.76683 - u * (1.320522 - 0.56419 * u))))));
    const Cx den =
        32066.6 - u * (24322.84 - u * (9022.228 - u * (2186.181 - u * (364.2191 - u * (61.57037 - u * (1.841439 - u))))));
    // Only the real part is wanted: Re exp(u) = exp(Re u) cos(Im u).
    return std::exp(u.re) * std::cos(u.im) - (num / den).re;
  }
  return w.re;
}

namespace {

// Coefficients of the power series E_n(x) = (-x)^(n-1)/(n-1)! (psi(n) - ln x)
// - sum_{m != n-1} (-x)^m / ((m - n + 1) m!), m = 0 .. kSeriesTerms - 1.
constexpr int kSeriesTerms = 35;
constexpr int kMaxOrder = 4;

struct SeriesTable {
  double c[kMaxOrder + 1][kSeriesTerms] = {};
  double psi[kMaxOrder + 1] = {};
};

constexpr SeriesTable make_series_table() {
  SeriesTable t;
  for (int n = 1; n <= kMaxOrder; ++n) {
    t.psi[n] = -kEulerGamma;
    for (int k = 1; k < n; ++k) t.psi[n] += 1.0 / k;
    double factorial = 1.0;
    double sign = 1.0;
    for (int m = 0; m < kSeriesTerms; ++m) {
      if (m > 0) factorial *= m;
      if (m != n - 1) t.c[n][m] = -sign / ((m - n + 1) * factorial);
      sign = -sign;
    }
  }
  return t;
}

constexpr SeriesTable kSeries = make_series_table();

}  // namespace

double expint(int n, double x) {
  if (x <= 0.0) return n == 1 ? std::numeric_limits<double>::infinity() : 1.0 / (n - 1);
  // The flux integral needs E_4 some 10^4 times per line, so each branch runs the fixed
  // number of terms that keeps the relative error below about 2e-12 on its interval
  // (power series below x = 4, where its cancellation is still harmless; continued
  // fraction above, where it converges fast).
  if (x < 4.0) {
    const int terms = x < 0.25 ? 12 : x < 0.5 ? 15 : x < 1.0 ? 18 : x < 2.0 ? 24 : kSeriesTerms;
    const double* c = kSeries.c[n];
    // Even and odd powers summed separately: two independent Horner chains in x^2.
    const double x2 = x * x;
    int m = terms - 1;
    if (m % 2 != 0) --m;  // highest even index
    double even = c[m];
    for (int k = m - 2; k >= 0; k -= 2) even = even * x2 + c[k];
    int j = terms - 1;
    if (j % 2 == 0) --j;  // highest odd index
    double odd = c[j];
    for (int k = j - 2; k >= 1; k -= 2) odd = odd * x2 + c[k];
    double lead = 1.0;  // (-x)^(n-1) / (n-1)!
    for (int k = 1; k < n; ++k) lead *= -x / k;
    return lead * (kSeries.psi[n] - std::log(x)) + (even + x * odd);
  }
  // E_n(x) = e^-x / (x + n - 1 n / (x + n + 2 - 2 (n + 1) / (x + n + 4 - ...))),
  // evaluated from a fixed depth upwards.
  const int depth = x < 6.0 ? 20 : x < 10.0 ? 14 : x < 20.0 ? 10 : 7;
  double t = x + n + 2.0 * depth;
  for (int i = depth; i >= 1; --i) t = x + n + 2.0 * (i - 1) - static_cast<double>(i) * (n - 1 + i) / t;
  return std::exp(-x) / t;
}

}  // namespace lte
