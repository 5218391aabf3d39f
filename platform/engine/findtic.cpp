#include "findtic.hpp"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kMostIntervals = 8.0;

// mantissa x 10^k, rounded once where possible: 10^-k is exact up to k = 22, so for those
// k the quotient is the double nearest the decimal (0.2 is the double 0.2).
double round_step(int mantissa, int k) {
  if (k < 0 && k >= -22) return mantissa / std::pow(10.0, -k);
  return mantissa * std::pow(10.0, k);
}

}  // namespace

extern "C" void findtic(const double& lo, const double& hi, double& major, double& minor) {
  major = 0.0;
  minor = 0.0;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  // The width of two finite ends can overflow; an eighth of each end cannot.
  const double smallest = std::fabs(hi / kMostIntervals - lo / kMostIntervals);
  if (!(smallest > 0.0) || !std::isfinite(smallest)) return;

  // A range of exactly 8 round intervals (0 to 0.8) keeps that interval although the
  // division may leave `smallest` an ulp above it.
  const double wanted = smallest * (1.0 - 1e-12);
  for (int k = static_cast<int>(std::floor(std::log10(wanted))) - 1;; ++k) {
    for (const int mantissa : {1, 2, 5}) {
      const double step = round_step(mantissa, k);
      if (step < wanted) continue;
      if (!std::isfinite(step)) return;
      major = step;
      minor = mantissa == 2 ? step / 4.0 : step / 5.0;
      return;
    }
  }
}
