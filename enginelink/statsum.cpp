// statsum: one element's row of the engine's partition-function table, from the fits of
// neodymium and uranium, the thorium table, or the engine's own ucalc.

#include <cmath>
#include <cstdio>
#include <string>

#include "enginelink/engine_records.hpp"

namespace enginelink {

namespace {

// Coefficients A(s, k) of ln U = sum_k A(s, k) (ln T)^(k - 1), [k - 1][s - 1].
constexpr double kNdPart[6][3] = {
    {-3693.40716, -6140.01006, -898.340934},    {2076.72551, 3437.97948, 495.993575},
    {-461.06188, -768.130434, -109.861091},     {50.4289636, 85.5970362, 12.1995868},
    {-2.70949776, -4.75533573, -0.677229656},   {0.0570499143, 0.105363768, 0.0150250139},
};
constexpr double kUuPart[6][3] = {
    {-780.733849, 120.793703, 5184.80529},      {415.269002, -130.861494, -3025.64444},
    {-85.0971724, 44.8063653, 703.396006},      {8.30809555, -6.84490372, -81.4028851},
    {-0.37714161, 0.488529516, 4.68959696},     {0.00608341139, -0.0132730303, -0.107563314},
};

// Thorium partition functions P(s, m) at 3600, 5700 and 8000 K, [m - 1][s - 1].
constexpr double kThPart[3][3] = {
    {single(14.66f), single(19.57f), single(35.22f)},
    {single(35.40f), single(45.90f), single(56.02f)},
    {single(77.35f), single(87.64f), single(77.97f)},
};

// Rows above this number ask for a single value instead of a table row.
constexpr int kLastRow = 500;

// A table-filling call must name a row of the table; anything else writes nothing.
bool row_refused(double atom, int q) {
  if (q >= 1 && q <= kElements) return false;
  static const rio::Layout line("(a)");
  char code[32];
  std::snprintf(code, sizeof code, "%.4f", atom);
  rio::write(0, line, "statsum: row " + std::to_string(q) + " for species " + code +
                          " is not a row 1 to 95 of the partition-function table; nothing written");
  return true;
}

void fill_stage_four(int q) {
  for (int j = 1; j <= atmos.nlayer; ++j) linex.upart(q, 4, j) = 1.0;
}

void fill_from_fit(const double (&a)[6][3], int q) {
  for (int s = 1; s <= 3; ++s) {
    for (int j = 1; j <= atmos.nlayer; ++j) {
      const double l = std::log(atmos.t(j));
      // (ln T)^(k - 1) by successive products, as an integer power is formed.
      double sum = 0.0;
      double power = 1.0;
      for (int k = 1; k <= 6; ++k) {
        sum = sum + a[k - 1][s - 1] * power;
        power = power * l;
      }
      linex.upart(q, s, j) = std::exp(sum);
    }
  }
  fill_stage_four(q);
}

void fill_thorium(int q) {
  for (int s = 1; s <= 3; ++s) {
    const double p1 = kThPart[0][s - 1];
    const double p2 = kThPart[1][s - 1];
    const double p3 = kThPart[2][s - 1];
    for (int j = 1; j <= atmos.nlayer; ++j) {
      const double t = atmos.t(j);
      double u = p1;
      if (t > 3600.0 && t <= 5700.0) u = p1 + (t - 3600.0) / 2100.0 * (p2 - p1);
      if (t > 5700.0 && t <= 8000.0) u = p2 + (t - 5700.0) / 2300.0 * (p3 - p2);
      if (t > 8000.0) u = ((t - 8000.0) / 8000.0 + 1.0) * p3;
      linex.upart(q, s, j) = u;
    }
  }
  fill_stage_four(q);
}

void notice(const rio::Layout& text) {
  if (atmos.iprint > 3) rio::write(atmos.iunit, text);
}

}  // namespace

}  // namespace enginelink

extern "C" double statsum(const double& atom, const int& q) {
  using namespace enginelink;
  static const rio::Layout nd_u_notice("(/,'THERE ARE SPECIAL PARTITION FUNCTIONS ','FOR NEODYNIUM OR URANIUM')");
  static const rio::Layout th_notice("(/,'THERE ARE SPECIAL PARTITION FUNCTIONS ','FOR THORIUM')");
  const int n = truncated(atom);
  if (n == 60 || n == 92 || n == 90) {
    if (row_refused(atom, q)) return 0.0;
    check_range("statsum", "nlayer", atmos.nlayer, 1, kLayers);
    if (n == 90) {
      fill_thorium(q);
      notice(th_notice);
    } else {
      fill_from_fit(n == 60 ? kNdPart : kUuPart, q);
      notice(nd_u_notice);
    }
    return 0.0;
  }
  if (q > kLastRow) return ucalc(atom, q);
  if (row_refused(atom, q)) return 0.0;
  check_range("statsum", "nlayer", atmos.nlayer, 1, kLayers);
  for (int s = 1; s <= 4; ++s) {
    // (10 n + s - 1) / 10 in double precision: the code of stage s, e.g. 26.1 for Fe II.
    const double code = (10.0 * n + (s - 1)) / 10.0;
    for (int j = 1; j <= atmos.nlayer; ++j) linex.upart(q, s, j) = ucalc(code, j);
  }
  return 0.0;
}
