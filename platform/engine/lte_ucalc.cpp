// ucalc: partition functions of the engine's own atomic data for the routines linked into
// the engine.

#include <cmath>
#include <cstdio>
#include <string>

#include "common/runend.hpp"
#include "lte_atomic_data.hpp"
#include "lte_blocks.hpp"
#include "lte_routines.hpp"

namespace {

// The stages of the partition-function table `upart`.
constexpr int kTableStages = 4;

// Temperatures above this number are asked for directly, in kelvin, instead of a layer.
constexpr int kLastLayerCode = 500;

[[noreturn]] void refuse(const std::string& text) {
  std::fprintf(stderr, "ucalc: %s\n", text.c_str());
  rio::error_stop();
}

std::string code_text(double code) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", code);
  return text;
}

}  // namespace

extern "C" double ucalc(const double& code, const int& j) {
  const lte::AtomicData& data = lte::atomic_data();
  if (!(code >= 1.0 && code < lte::kMaxElement + 1.0))
    refuse("species code " + code_text(code) + " names no element 1 to " + std::to_string(lte::kMaxElement));
  const int z = static_cast<int>(code);
  const int stage = static_cast<int>(std::lround((code - z) * 10.0)) + 1;
  if (data.symbol(z).empty() || !data.has_partition(z, 1))
    refuse("no partition function for species " + code_text(code) + ": element " + std::to_string(z) +
           " is not in the atomic data");
  if (stage > kTableStages)
    refuse("no partition function for species " + code_text(code) + ": stage " + std::to_string(stage) +
           " lies beyond the " + std::to_string(kTableStages) + " stages of the partition table");

  double t = 0.0;
  if (j > kLastLayerCode) {
    t = j;
  } else {
    const int nlayer = atmos.nlayer;
    if (nlayer < 1 || nlayer > lte::blocks::kLayers || j < 1 || j > nlayer)
      refuse("layer " + std::to_string(j) + " outside 1 to " + std::to_string(nlayer) + " of the model atmosphere");
    t = atmos.t[j - 1];
  }
  // Barklem & Collet tabulate stages I to III, and the engine's ionisation balance ends
  // there. Stage IV, the fourth row of the table, takes 0, which gives it no share in the
  // Saha ratios of the linked routines. A stage beyond the bare nucleus (H III) takes the
  // nucleus's 1: the engine gives the ionisation leading to it an infinite energy, so it
  // holds no atoms either, and the ratio to the stage above it stays defined.
  if (stage > lte::kMaxStage) return 0.0;
  if (!data.has_partition(z, stage)) return 1.0;
  return data.partition(z, stage, t);
}
