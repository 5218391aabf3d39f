#pragma once

// What the routines linked into the engine share: 1-based access to the members of the
// engine's records they use, the species codes they compare with, truncation to an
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

// Members by their 1-based indices: line i, layer j, element (atomic number) z,
// stage s, list entry k, ratio set m.
inline double& vdop(int i, int j) { return strong.vdop[j - 1][i - 1]; }
inline double& kappa0(int i, int j) { return strong.kappa0[j - 1][i - 1]; }
inline double& adamp(int i, int j) { return strong.adamp[j - 1][i - 1]; }
inline double ep(int i, int level) { return strong.ep[level - 1][i - 1]; }
inline double ip(int i, int k) { return strong.ip[k - 1][i - 1]; }
inline double& upart(int z, int s, int j) { return linex.upart[j - 1][s - 1][z - 1]; }
inline double linetab(int i, int j) { return linex.linetab[j - 1][i - 1]; }
inline double molden(int k, int j) { return mol.molden[j - 1][k - 1]; }
inline double isorat(int k, int m) { return iso.isorat[m - 1][k - 1]; }

}  // namespace enginelink
