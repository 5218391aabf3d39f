#pragma once

// The engine model file "MODEL" (Kurucz-type model in the engine's wrapping).

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "lte_limits.hpp"

namespace lte {

struct Atmosphere {
  std::string title;
  int nlayer = 0;
  std::array<double, kMaxLayers> rhox{};         // column mass, g cm^-2, increasing inwards
  std::array<double, kMaxLayers> temperature{};  // K
  std::array<double, kMaxLayers> pressure{};     // gas pressure, dyn cm^-2
  std::array<double, kMaxLayers> electrons{};    // electron number density, cm^-3
  double microturbulence_kms = 0.0;
  double metallicity = 0.0;                      // [M/H] of the model
  std::vector<std::pair<int, double>> abundances;  // (atomic number, log eps) set by the file
};

// Reads and checks the records of a model file. `name` labels the messages. Throws
// InputError for a missing, short or malformed file, a depth-point count that does not
// match the depth records present, and depth points that are not physical.
Atmosphere parse_model(const std::vector<std::string>& records, const std::string& name);

Atmosphere read_model_file(const std::string& path);

}  // namespace lte
