// The nearest integer with halves away from zero, as a double (so that no
// value overflows an integer type): 26.1 gives 26, 26.5 gives 27, -0.5 gives
// -1. It turns species codes into atom numbers and snaps grid values.
#pragma once

#include <cmath>

namespace common {

inline double nearest(double x) { return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5); }

}  // namespace common
