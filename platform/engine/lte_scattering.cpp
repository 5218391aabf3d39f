#include "lte_scattering.hpp"

#include <array>
#include <cmath>

#include "lte_limits.hpp"

namespace lte {

namespace {

constexpr int kAngles = 3;
// Gauss-Legendre nodes and weights on 0 .. 1 (the weights add up to 1, so J = sum w u).
constexpr std::array<double, kAngles> kMu = {0.11270166537925831, 0.5, 0.88729833462074169};
constexpr std::array<double, kAngles> kWeight = {0.27777777777777778, 0.44444444444444444, 0.27777777777777778};

using Vec = std::array<double, kAngles>;
using Mat = std::array<Vec, kAngles>;  // [row][column]

// Solves T x = b for every column of b (in place), T a 3 x 3 matrix, by Gaussian
// elimination with partial pivoting.
template <int Columns>
void solve(Mat t, std::array<Vec, Columns>& b) {
  for (int k = 0; k < kAngles; ++k) {
    int p = k;
    for (int r = k + 1; r < kAngles; ++r)
      if (std::fabs(t[r][k]) > std::fabs(t[p][k])) p = r;
    if (p != k) {
      std::swap(t[p], t[k]);
      for (auto& col : b) std::swap(col[p], col[k]);
    }
    for (int r = k + 1; r < kAngles; ++r) {
      const double f = t[r][k] / t[k][k];
      for (int c = k; c < kAngles; ++c) t[r][c] -= f * t[k][c];
      for (auto& col : b) col[r] -= f * col[k];
    }
  }
  for (auto& col : b)
    for (int k = kAngles - 1; k >= 0; --k) {
      double v = col[k];
      for (int c = k + 1; c < kAngles; ++c) v -= t[k][c] * col[c];
      col[k] = v / t[k][k];
    }
}

}  // namespace

bool scattering_source(int n, const double* tau, const double* eps, const double* planck, double* source) {
  bool scatters = false;
  for (int i = 0; i < n; ++i) {
    source[i] = planck[i];
    if (eps[i] < 1.0) scatters = true;
  }
  if (!scatters || n < 2) return false;

  // Layer d: -A u(d-1) + (H + A + C) u(d) - C u(d+1) = L, A and C diagonal, H = I - (1 -
  // eps) 1 w^T except at the boundaries. Elimination u(d) = (I - E(d)) u(d+1) + Z(d),
  // E(d) = T^-1 (H + A E(d-1)), T = H + A E(d-1) + C, Z(d) = T^-1 (L + A Z(d-1)).
  std::array<Mat, kMaxLayers> e_store{};  // E(d), columns as stored in solve: e[col][row]
  std::array<Vec, kMaxLayers> z{};
  Mat e_prev{};  // E(d-1), [column][row]
  Vec z_prev{};
  for (int d = 0; d < n; ++d) {
    Vec a{}, c{}, h_diag{}, l{};
    const double scatter = 1.0 - eps[d];
    if (d == 0) {
      const double dt = tau[1] - tau[0];
      for (int m = 0; m < kAngles; ++m) {
        c[m] = 2.0 * kMu[m] * kMu[m] / (dt * dt);
        h_diag[m] = 1.0 + 2.0 * kMu[m] / dt;
      }
    } else if (d == n - 1) {
      const double dt = tau[d] - tau[d - 1];
      const double slope = (planck[d] - planck[d - 1]) / dt;
      for (int m = 0; m < kAngles; ++m) {
        a[m] = 2.0 * kMu[m] * kMu[m] / (dt * dt);
        h_diag[m] = 1.0 + 2.0 * kMu[m] / dt;
        l[m] = 2.0 * kMu[m] / dt * (planck[d] + kMu[m] * slope);
      }
    } else {
      const double up = tau[d] - tau[d - 1];
      const double down = tau[d + 1] - tau[d];
      const double mid = 0.5 * (up + down);
      for (int m = 0; m < kAngles; ++m) {
        a[m] = kMu[m] * kMu[m] / (up * mid);
        c[m] = kMu[m] * kMu[m] / (down * mid);
        h_diag[m] = 1.0;
      }
    }
    Mat h{};  // H + A E(d-1), [row][column]
    for (int r = 0; r < kAngles; ++r) {
      for (int col = 0; col < kAngles; ++col)
        h[r][col] = (r == col ? h_diag[r] : 0.0) - scatter * kWeight[col] + a[r] * e_prev[col][r];
      l[r] += eps[d] * planck[d] + a[r] * z_prev[r];
    }
    Mat t = h;
    for (int r = 0; r < kAngles; ++r) t[r][r] += c[r];
    std::array<Vec, kAngles + 1> rhs{};  // columns of H + A E(d-1), then L + A Z(d-1)
    for (int col = 0; col < kAngles; ++col)
      for (int r = 0; r < kAngles; ++r) rhs[col][r] = h[r][col];
    rhs[kAngles] = l;
    solve<kAngles + 1>(t, rhs);
    for (int col = 0; col < kAngles; ++col) e_prev[col] = rhs[col];
    e_store[d] = e_prev;
    z_prev = rhs[kAngles];
    z[d] = z_prev;
  }
  // Back-substitution; the bottom layer has no C, so u(n-1) = Z(n-1).
  Vec u = z[n - 1];
  for (int d = n - 1; d >= 0; --d) {
    if (d < n - 1) {
      Vec next{};
      for (int r = 0; r < kAngles; ++r) {
        double v = z[d][r] + u[r];
        for (int col = 0; col < kAngles; ++col) v -= e_store[d][col][r] * u[col];
        next[r] = v;
      }
      u = next;
    }
    double j = 0.0;
    for (int m = 0; m < kAngles; ++m) j += kWeight[m] * u[m];
    source[d] = eps[d] * planck[d] + (1.0 - eps[d]) * j;
  }
  return true;
}

}  // namespace lte
