#pragma once

// Fixed dimensions of the engine's data, matching the shared records of the engine-linked
// build.

namespace lte {

inline constexpr int kMaxLayers = 75;   // depth points of a model atmosphere
inline constexpr int kMaxElement = 95;  // atomic numbers 1 .. 95, as the solar table
inline constexpr int kMaxStage = 3;     // neutral, singly and doubly ionised

}  // namespace lte
