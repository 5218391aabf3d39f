// The box parameter calculator: photometry of the boxes of a cluster's
// colour-magnitude diagram in, the abundance driver's box parameter file out
// (a five-column table in the oldest build). Every real is single precision;
// arguments are passed by reference, per-box arrays as their first element
// (box i at index i - 1). The build compiled is STARPARAMS_BUILD (build.hpp).
#pragma once

#include <string_view>

#include "common/layout.hpp"
#include "starparams/build.hpp"
#include "starparams/logg.hpp"

namespace starparams {

// ---- colour grids ---------------------------------------------------------
// akurucz: a(row, grid, quantity), the row index running fastest; rows
// after a grid's last loaded row stay zero. ikurucz: rows loaded per grid.
// Builds whose grids have no B-V column hold three quantities.
enum Quantity { kTeff, kLogg, kBc, kBv };
inline constexpr int kQuantities = kBuild.grid_colours ? 4 : 3;
struct akurucz_block {
    float a[kQuantities][kGrids][kGridRows];
};
struct ikurucz_block {
    int n[kGrids];
};
extern akurucz_block akurucz;
extern ikurucz_block ikurucz;

// Checks the cluster [Fe/H] against the grids and loads them.
void read_kurucz_data(const float& feh);
// Bolometric correction of a star: linear in Teff between grid temperatures
// 250 K apart, then linear in [Fe/H] between two grids; in the oldest build
// the value of the block at most 250 K below the star.
float bc(const float& teff, const float& logg, const float& feh);
// One grid's value at a grid temperature, linear in log g within the block.
float bc_entry(const float& grid_teff, const float& logg, const float& selector);

// One colour grid table: the layout of its rows (Teff, log g, BC and, when
// the build reads it, B-V), and the walk in its blocks: the first block whose
// Teff is at least grid_teff - reach, linear in log g inside it, held at its
// first row's value below and its last row's above.
const rio::Layout& grid_row();
float block_bc(const float* teff, const float* logg, const float* bcol, int rows, float grid_teff, float g,
               float reach);

// ---- colour-temperature relations ----------------------------------------
// Teff of a box from its de-reddened colour, M_V, the cluster [Fe/H] and
// the box's current log g. The V-I relations use neither [Fe/H] nor log g,
// the giants-only relations neither M_V nor log g.
void get_teff(const float& colour, const float& mv, const float& feh, const float& logg, float& teff);
// The grid temperature of a star bluer than the B-V relations reach.
void get_kurucz_teff(const float& colour, const float& logg, float& teff);

// ---- the parameter step ------------------------------------------------------
void compute_params(const float* v0, const float* colour, const float& feh, float* teff, float* logg,
                    float* micro, float* radius, const float& distance_modulus, const int& n);
void get_luminosity(const float& v0, const float& colour, const float& teff, const float& logg,
                    const float& feh, const float& distance_modulus, float& lum);
void compute_stellar_radii(const float& lum, const float& teff, float& radius);
void compute_micro(const float& teff, const float& logg, float& micro);

// ---- boxes file and box parameter file -------------------------------------
// Reads "fractions.dat"; n: the number of complete records read. Builds
// whose records hold no star count leave `nstar` alone. Returns whether the
// file holds records beyond the build's last box.
bool read_gc_boxes(float* v, float* colour, float* fraction, int* nstar, int& n);
void de_redden(float* v, float* colour, const float& excess, const int& n);
// The table on standard output: heading, empty record, one row per box.
void write_params(const float* v0, const float* colour, const float* teff, const float* logg,
                  const float* micro, const float* radius, const float* fraction, const int* nstar,
                  const int& n);

// A refusal of the calculator: the message alone on standard output with the
// layout (a), then the stop after an error.
[[noreturn]] void refuse(std::string_view message);

// The main routine.
void calculator_main();

}  // namespace starparams
