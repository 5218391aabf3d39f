// The constants of the box parameter calculator: the cluster it was made
// for, its counts and the layouts of its table. Single precision throughout;
// where a value is compared with a wider one it is widened, never rounded.
#pragma once

namespace starparams {

struct ColourGrid {
    const char* file;  // in the working directory
    float feh;         // the grid's [Fe/H], also its selector in bc_entry
};

struct Build {
    // The cluster.
    float feh;
    float distance_modulus;
    float excess;  // E(B-V)
    float mass;    // solar masses, one for every box
    // Boxes and the surface-gravity passes.
    int max_boxes;
    int passes;
    float convergence_step;
    // Colour-temperature relations: below this (B-V)0 the colour grids give
    // the temperature.
    float grid_teff_below;
    // Colour grids: the metallicities they serve, and the files.
    float grid_feh_low, grid_feh_high;
    int grid_rows;  // rows loaded at most per grid
    ColourGrid grids[2];
};

inline constexpr Build kBuild{
    .feh = -0.75f,
    .distance_modulus = 13.37f,
    .excess = 0.14f,
    .mass = 0.8f,
    .max_boxes = 40,
    .passes = 10,
    .convergence_step = 0.05f,
    .grid_teff_below = 0.3f,
    .grid_feh_low = -1.0f,
    .grid_feh_high = -0.5f,
    .grid_rows = 450,
    .grids = {{"ubvm05k2.datcd", -0.5f}, {"ubvm10k2.datcd", -1.0f}},
};

inline constexpr int kMaxBoxes = kBuild.max_boxes;
inline constexpr int kGridRows = kBuild.grid_rows;
inline constexpr int kGrids = 2;

}  // namespace starparams
