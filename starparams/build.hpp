// The builds of the box parameter calculator: the cluster each was made
// for, its photometry, counts, relations, colour grids and the layout of its
// table. The routines are compiled once per build with STARPARAMS_BUILD
// naming one of the configurations below. Single precision throughout; where
// a value is compared with a wider one it is widened, never rounded.
#pragma once

namespace starparams {

struct ColourGrid {
    const char* file;  // in the working directory
    float feh;         // the grid's [Fe/H], also its selector in bc_entry
};

// How a colour becomes a temperature.
enum class TeffRule {
    bv,      // B-V giant and dwarf relations mixed by M_V; grid temperature below `blue_limit`
    vi,      // V-I giant and dwarf relations mixed by M_V
    giants,  // B-V giant relations only; a colour below `blue_limit` stops the run
};

// Where the bolometric correction comes from.
enum class BcRule {
    loaded,   // grids loaded at the start: linear in Teff, then in [Fe/H] between two grids
    reread,   // the one grid re-read at every call: the block at most 250 K below the star
};

enum class MicroRule {
    gravity,  // vt = 1 + 0.6 (4.44 - log g) / 2.82
    linear,   // vt = 2.5 - 1.5 (log g - 0.5) / 4
};

struct Build {
    const char* program;  // named in the report of boxes left unread
    // The cluster.
    float feh;
    float distance_modulus;
    float excess;         // E(B-V)
    float colour_excess;  // colour excess per unit E(B-V)
    bool de_redden;
    float mass;           // solar masses, one for every box
    // Boxes.
    int max_boxes;
    bool star_counts;     // a boxes file record ends with the star count
    // Temperatures and the surface-gravity passes.
    TeffRule teff_rule;
    float theta1_z2;      // [Fe/H]^2 coefficient of the bluer giant relation
    float blue_limit;
    int passes;
    bool converge;        // the passes end once log g changes by less than 0.05
    bool teff_fixed;      // Teff is taken once, before the passes
    // Colour grids.
    int grid_count;
    ColourGrid grids[2];
    int grid_rows;        // rows loaded at most per grid; rows read at every call (reread)
    bool grid_colours;    // the grid rows are read with their B-V
    float grid_feh_low, grid_feh_high;  // the metallicities they serve
    const char* grid_feh_message;
    BcRule bc_rule;
    float bc_reach;       // a block serves grid temperatures up to this far above it
    bool bc_trace;        // every bolometric correction is written on standard output
    // The rest of the step and the table.
    MicroRule micro;
    bool radius;          // radius computed; the table is the box parameter file
    const char* heading;  // layouts of the table
    const char* row;
};

// B-V photometry, two colour grids.
inline constexpr Build kBoxcalc{
    .program = "boxcalc",
    .feh = -0.75f,
    .distance_modulus = 13.37f,
    .excess = 0.14f,
    .colour_excess = 1.0f,
    .de_redden = true,
    .mass = 0.8f,
    .max_boxes = 40,
    .star_counts = true,
    .teff_rule = TeffRule::bv,
    .theta1_z2 = 0.007969f,
    .blue_limit = 0.3f,
    .passes = 10,
    .converge = true,
    .teff_fixed = false,
    .grid_count = 2,
    .grids = {{"ubvm05k2.datcd", -0.5f}, {"ubvm10k2.datcd", -1.0f}},
    .grid_rows = 450,
    .grid_colours = true,
    .grid_feh_low = -1.0f,
    .grid_feh_high = -0.5f,
    .grid_feh_message = "can only get BC data for [Fe/H]=-0.5,-1.0 ",
    .bc_rule = BcRule::loaded,
    .bc_reach = 50.0f,
    .bc_trace = false,
    .micro = MicroRule::gravity,
    .radius = true,
    .heading = "('    Vavg   (B-V)  Teff   logg   micro  radius','   fraction  Nstar',/)",
    .row = "(2F8.3,F7.0,F7.3,F7.2,F8.2,F10.5,I8)",
};

// V-I photometry: the colour excess is 1.281 E(B-V); grid rows without B-V;
// every bolometric correction traced.
inline constexpr Build kStarboxVi = [] {
    Build b = kBoxcalc;
    b.program = "starbox-vi";
    b.feh = -0.7f;
    b.distance_modulus = 13.5f;
    b.excess = 0.03f;
    b.colour_excess = 1.281f;
    b.teff_rule = TeffRule::vi;
    b.grid_colours = false;
    b.bc_trace = true;
    b.heading = "('    Vavg   (V-I)  Teff   logg   micro  radius','   fraction  Nstar',/)";
    return b;
}();

// The older B-V build for a metal-poor cluster: one colour grid, 30 boxes,
// two passes.
inline constexpr Build kStarboxBv = [] {
    Build b = kBoxcalc;
    b.program = "starbox-bv";
    b.feh = -2.0f;
    b.distance_modulus = 11.71f;
    b.excess = 0.18f;
    b.max_boxes = 30;
    b.blue_limit = 0.35f;
    b.passes = 2;
    b.converge = false;
    b.grid_count = 1;
    b.grids[0] = {"ubvm20k2.datcd", -2.0f};
    b.grid_feh_low = b.grid_feh_high = -2.0f;
    b.grid_feh_message = "can only get BC data for [Fe/H]=-2 at present";
    b.micro = MicroRule::linear;
    return b;
}();

// The oldest build: no de-reddening, no star counts, giants only with Teff
// fixed, the grid re-read for every bolometric correction, a five-column
// table.
inline constexpr Build kStarboxObj = [] {
    Build b = kStarboxBv;
    b.program = "starbox-obj";
    b.de_redden = false;
    b.star_counts = false;
    b.teff_rule = TeffRule::giants;
    b.theta1_z2 = 0.00799f;
    b.teff_fixed = true;
    b.grid_rows = 401;
    b.grid_colours = false;
    b.grid_feh_message = "can only get B.C. for [Fe/H]=-2 at present";
    b.bc_rule = BcRule::reread;
    b.bc_reach = 250.0f;
    b.radius = false;
    b.heading = "('  V      (B-V)   Teff   logg   micro',/)";
    b.row = "(2F8.3,F7.0,F7.3,F7.2)";
    return b;
}();

#ifndef STARPARAMS_BUILD
#error "STARPARAMS_BUILD names the calculator build being compiled (kBoxcalc, kStarboxVi, ...)"
#endif
inline constexpr Build kBuild = STARPARAMS_BUILD;

inline constexpr int kMaxBoxes = kBuild.max_boxes;
inline constexpr int kGridRows = kBuild.grid_rows;
inline constexpr int kGrids = kBuild.grid_count;

}  // namespace starparams
