// The bolometric correction of the oldest build: its one colour grid read
// afresh at every call, the value that of the Teff block at most 250 K below
// the star, linear in log g only.
#include <string>

#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

float bc(const float& teff, const float& logg, const float& feh) {
    static const rio::Layout a80("(a80)");
    if (!(feh == kBuild.grid_feh_low)) refuse(kBuild.grid_feh_message);
    // Exactly kGridRows rows: a shorter file ends the run at its end.
    float t[kGridRows], g[kGridRows], bcol[kGridRows];
    rio::open(7, kBuild.grids[0].file, rio::Status::old);
    std::string heading = rio::blanks(80);
    rio::read(7, a80, heading);
    for (int k = 0; k < kGridRows; ++k) {
        int row_teff = 0;
        rio::read(7, grid_row(), row_teff, g[k], bcol[k]);
        t[k] = static_cast<float>(row_teff);
    }
    rio::close(7);
    // A star exactly on a block temperature takes the block 250 K cooler.
    return block_bc(t, g, bcol, kGridRows, teff, logg, kBuild.bc_reach);
}

}  // namespace starparams
