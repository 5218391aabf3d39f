#pragma once

// What the routines linked into the engine share (the records' members take their 1-based
// indices themselves, lte_blocks.hpp): the species codes they compare with, truncation to an
// integer, and the end of a run on records they cannot work on.

#include <climits>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "lte_blocks.hpp"
#include "lte_routines.hpp"

namespace enginelink {

inline constexpr int kLayers = lte::blocks::kLayers;
inline constexpr int kStrongLines = lte::blocks::kStrongLines;
inline constexpr int kElements = lte::blocks::kElements;

// A single-precision constant as the arithmetic uses it: widened to double.
constexpr double single(float value) { return value; }

// The species codes of the fixed broadening recipes. A Ca II code reaches the routines as
// 20.1 held in single precision and widened (20.100000381469727); strongprep and broadfix
// compare with this one value.
inline constexpr double kCaII = single(20.1f);
inline constexpr double kCaI = 20.0;
inline constexpr double kNaI = 11.0;

// int(x), truncated toward zero. A value with no 32-bit integer part (not finite, or out
// of range) gives INT_MIN, which every test of the routines rejects, instead of the
// undefined conversion.
inline int truncated(double x) {
  if (!(x > -2147483648.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

// One line on standard error, then the end of the run with status 1.
[[noreturn]] inline void refuse(const std::string& text) {
  static const rio::Layout line("(a)");
  rio::write(0, line, text);
  rio::error_stop();
}

// Refuses a count or index of the records outside first..last.
inline void check_range(const char* routine, const char* name, int value, int first, int last) {
  if (value < first || value > last)
    refuse(std::string(routine) + ": " + name + " = " + std::to_string(value) + " outside " +
           std::to_string(first) + " to " + std::to_string(last));
}

}  // namespace enginelink
