#include "enginelink/atomcount.hpp"

#include <cstdint>

namespace {

constexpr std::int32_t kGroupDivisors[5] = {100000000, 1000000, 10000, 100, 1};

}  // namespace

extern "C" void atomcount(const double& code, const int& z, int& count) {
  count = 0;
  // A code whose integer part does not fit a 32-bit integer (or that is not a
  // number) cannot be truncated to one; it holds no atoms. Negative codes go
  // through the same steps: -106 is read as the groups 0, 0, 0, -1, -6.
  if (!(code > -2147483649.0 && code < 2147483648.0)) return;
  std::int32_t m = static_cast<std::int32_t>(code);
  for (const std::int32_t d : kGroupDivisors) {
    const std::int32_t g = m / d;
    if (g == z) ++count;
    m -= g * d;
  }
}
