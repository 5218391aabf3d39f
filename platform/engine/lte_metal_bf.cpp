/*
 * Interpolates tabulated metal photoionisation sums in wavelength and temperature. The work is
 * split in two: bound_free_point finds the theta nodes and weights, which depend on no species,
 * and metal_bf_sum applies them to one species' table, so a caller looping over species computes
 * the point once.
 */
#include "lte_metal_bf.hpp"

#include <algorithm>
#include <cmath>

namespace lte {

// At 5000 A, s2 = 4 and n - 1 = 2.790e-4, so the result is 5001.395 A.
double vacuum_wavelength(double air_aa) {
  if (air_aa < 2000.0) return air_aa;
  const double s2 = 1.0e8 / (air_aa * air_aa);  // (10^4 / lambda)^2, micron^-2
  const double n = 1.0 + 8.34254e-5 + 2.406147e-2 / (130.0 - s2) + 1.5998e-4 / (38.9 - s2);
  return air_aa * n;
}

BoundFreePoint bound_free_point(double vacuum_aa, double t) {
  BoundFreePoint p;
  p.log_lambda = std::log10(vacuum_aa);
  constexpr int kNodes = tables::kBoundFreeThetas;
  const double theta =
      std::clamp(5040.0 / t, tables::kBoundFreeThetaFirst,
                 tables::kBoundFreeThetaFirst + (kNodes - 1) * tables::kBoundFreeThetaStep);
  const double u = (theta - tables::kBoundFreeThetaFirst) / tables::kBoundFreeThetaStep;
  // The four nodes around theta (the end ones at the ends of the grid).
  p.first = std::clamp(static_cast<int>(u) - 1, 0, kNodes - 4);
  // Away from the grid ends, u = 5.3 gives first = 4, so nodes 4 to 7 are used with u in the
  // middle interval. The four weights sum to 1, and a u exactly on a node returns that node's
  // value.
  for (int a = 0; a < 4; ++a) {
    double l = 1.0;
    for (int b = 0; b < 4; ++b)
      if (b != a) l *= (u - (p.first + b)) / static_cast<double>(a - b);
    p.lagrange[a] = l;
  }
  return p;
}

double metal_bf_sum(int species, double vacuum_aa, double t) {
  return metal_bf_sum(species, bound_free_point(vacuum_aa, t));
}

double metal_bf_sum(int species, const BoundFreePoint& point) {
  const tables::BoundFreeTable& table = tables::kMetalBoundFree[species];
  const double x = point.log_lambda;
  const double* lambda = table.log_lambda;
  if (x > lambda[table.rows - 1]) return 0.0;
  // Row pair around x; blueward of the table the first pair's line is continued.
  int row = static_cast<int>(std::upper_bound(lambda, lambda + table.rows, x) - lambda);
  // row is the upper row of the pair, hence the minimum of 1. At x equal to the last node,
  // upper_bound returns table.rows, which is pulled back to give w = 1.
  row = std::clamp(row, 1, table.rows - 1);
  const double w = (x - lambda[row - 1]) / (lambda[row] - lambda[row - 1]);
  constexpr int kNodes = tables::kBoundFreeThetas;
  double log_s = 0.0;
  for (int a = 0; a < 4; ++a) {
    const double lo = table.log_s[(row - 1) * kNodes + point.first + a];
    const double hi = table.log_s[row * kNodes + point.first + a];
    log_s += point.lagrange[a] * (lo + w * (hi - lo));
  }
  return std::pow(10.0, log_s);
}

}  // namespace lte
