// Kurucz colour grids loaded once per run, and the bolometric correction of
// a star interpolated in them.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

akurucz_block akurucz{};
ikurucz_block ikurucz{};

namespace {

void load_grid(int unit, int grid) {
    static const rio::Layout a80("(a80)");
    rio::open(unit, kBuild.grids[grid].file, rio::Status::old);
    std::string heading = rio::blanks(80);
    rio::read(unit, a80, heading);
    float (&a)[kQuantities][kGrids][kGridRows] = akurucz.a;
    int rows = 0;
    for (; rows < kGridRows; ++rows) {
        int teff = 0;
        bool read = false;
        if constexpr (kBuild.grid_colours)
            read = rio::read_eof(unit, grid_row(), teff, a[kLogg][grid][rows], a[kBc][grid][rows], a[kBv][grid][rows]);
        else
            read = rio::read_eof(unit, grid_row(), teff, a[kLogg][grid][rows], a[kBc][grid][rows]);
        if (!read) break;
        a[kTeff][grid][rows] = static_cast<float>(teff);
    }
    ikurucz.n[grid] = rows;
}

}  // namespace

void read_kurucz_data(const float& feh) {
    // A grid set for one metallicity takes only that value; a range takes its
    // bounds, and a value that is not a number passes.
    constexpr float low = kBuild.grid_feh_low, high = kBuild.grid_feh_high;
    const bool refused = low == high ? !(feh == low) : (feh < low || feh > high);
    if (refused) refuse(kBuild.grid_feh_message);
    // Grid 1 on unit 7, grid 2 on unit 8.
    for (int grid = 0; grid < kGrids; ++grid) load_grid(7 + grid, grid);
    for (int grid = 0; grid < kGrids; ++grid) rio::close(7 + grid);
}

float bc(const float& teff, const float& logg, const float& feh) {
    // Grid temperatures 250 K apart around the star; the look-up at the upper
    // one is made even when its weight is zero. std::trunc keeps a star
    // temperature that is not finite out of integer conversion: such a star
    // finds no block.
    const float quotient = teff / 250.0f;
    const float tlo = 250.0f * std::trunc(quotient);
    const float thi = tlo + 250.0f;
    float at_teff[kGrids];
    for (int grid = 0; grid < kGrids; ++grid) {
        const float blo = bc_entry(tlo, logg, kBuild.grids[grid].feh);
        const float bhi = bc_entry(thi, logg, kBuild.grids[grid].feh);
        at_teff[grid] = blo + (teff - tlo) * (bhi - blo) / 250.0f;
    }
    float value = at_teff[0];
    if constexpr (kGrids == 2) {
        // Linear in [Fe/H] through the grids of -0.5 and -1.0.
        const float feh1 = kBuild.grids[0].feh, feh2 = kBuild.grids[1].feh;
        value = at_teff[0] + (at_teff[1] - at_teff[0]) * (feh - feh1) / (feh2 - feh1);
    }
    if constexpr (kBuild.bc_trace) {
        rio::write_list(6, "teff,logg,bc");
        rio::write_list(6, teff, logg, value);
    }
    return value;
}

float bc_entry(const float& grid_teff, const float& logg, const float& selector) {
    // With two grids the selector names one; a selector that names none finds
    // no block, like an empty grid. One grid is searched whatever the selector.
    int grid = kGrids == 1 ? 0 : -1;
    for (int i = 0; kGrids > 1 && i < kGrids; ++i)
        if (selector == kBuild.grids[i].feh) grid = i;
    if (grid < 0) refuse("Error: BC not found");
    const float (&a)[kQuantities][kGrids][kGridRows] = akurucz.a;
    return block_bc(a[kTeff][grid], a[kLogg][grid], a[kBc][grid], ikurucz.n[grid], grid_teff, logg,
                    kBuild.bc_reach);
}

}  // namespace starparams
