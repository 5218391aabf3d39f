// Kurucz colour grids: loading, and the bolometric correction of a star
// interpolated in them.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

akurucz_block akurucz{};
ikurucz_block ikurucz{};

namespace {

// Teff (an integer), log g, BC and B-V of one model.
const rio::Layout& grid_row() {
    static const rio::Layout row("(6X,I6,F6.2,56X,F8.3,8X,F8.3)");
    return row;
}

void load_grid(int unit, int grid) {
    static const rio::Layout a80("(a80)");
    const ColourGrid& file = kBuild.grids[grid];
    rio::open(unit, file.file, rio::Status::old);
    std::string heading = rio::blanks(80);
    rio::read(unit, a80, heading);
    float (&a)[kQuantities][kGrids][kGridRows] = akurucz.a;
    int rows = 0;
    for (; rows < kGridRows; ++rows) {
        int teff = 0;
        if (!rio::read_eof(unit, grid_row(), teff, a[kLogg][grid][rows], a[kBc][grid][rows], a[kBv][grid][rows]))
            break;
        a[kTeff][grid][rows] = static_cast<float>(teff);
    }
    ikurucz.n[grid] = rows;
}

}  // namespace

void read_kurucz_data(const float& feh) {
    // The bounds themselves pass, and so does a value that is not a number.
    if (feh < kBuild.grid_feh_low || feh > kBuild.grid_feh_high) refuse("can only get BC data for [Fe/H]=-0.5,-1.0 ");
    load_grid(7, 0);
    load_grid(8, 1);
    rio::close(7);
    rio::close(8);
}

float bc(const float& teff, const float& logg, const float& feh) {
    // Grid temperatures 250 K apart around the star; the look-up at the upper
    // one is made even when its weight is zero. std::trunc keeps a star
    // temperature that is not finite out of integer conversion: such a star
    // finds no block.
    const float quotient = teff / 250.0f;
    const float tlo = 250.0f * std::trunc(quotient);
    const float thi = tlo + 250.0f;
    const float b11 = bc_entry(tlo, logg, kBuild.grids[0].feh);
    const float b21 = bc_entry(thi, logg, kBuild.grids[0].feh);
    const float b12 = bc_entry(tlo, logg, kBuild.grids[1].feh);
    const float b22 = bc_entry(thi, logg, kBuild.grids[1].feh);
    const float ba = b11 + (teff - tlo) * (b21 - b11) / 250.0f;
    const float bb = b12 + (teff - tlo) * (b22 - b12) / 250.0f;
    const float feh1 = kBuild.grids[0].feh, feh2 = kBuild.grids[1].feh;
    return ba + (bb - ba) * (feh - feh1) / (feh2 - feh1);
}

float bc_entry(const float& grid_teff, const float& logg, const float& selector) {
    // A selector that names no grid finds no block, like an empty grid.
    int grid = -1;
    for (int i = 0; i < kGrids; ++i)
        if (selector == kBuild.grids[i].feh) grid = i;
    if (grid < 0) refuse("Error: BC not found");
    const float (&a)[kQuantities][kGrids][kGridRows] = akurucz.a;
    return block_bc(a[kTeff][grid], a[kLogg][grid], a[kBc][grid], ikurucz.n[grid], grid_teff, logg, 50.0f);
}

float block_bc(const float* teff, const float* logg, const float* bcol, int rows, float grid_teff, float g,
               float reach) {
    for (int i = 0; i < rows; ++i) {
        if (!(grid_teff - teff[i] <= reach)) continue;
        // Row i opens the block: below its first log g the first row's value.
        if (g < logg[i]) return bcol[i];
        for (int j = 1; j <= 10; ++j) {
            const int k = i + j;
            // The block has ended: above its last log g the last row's value.
            if (k >= rows || teff[k] != teff[i]) return bcol[k - 1];
            if (logg[k - 1] <= g && g <= logg[k]) {
                const float f = (g - logg[k - 1]) / (logg[k] - logg[k - 1]);
                return bcol[k - 1] + (bcol[k] - bcol[k - 1]) * f;
            }
        }
        // Ten rows without the log g: the search goes on from the next row,
        // which lies in the same block, so a block of any length is walked.
    }
    refuse("Error: BC not found");
}

}  // namespace starparams
