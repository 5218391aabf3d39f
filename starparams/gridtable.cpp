// One colour grid table: the layout of its rows and the walk in its Teff
// blocks that gives a bolometric correction.
#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

const rio::Layout& grid_row() {
    // Teff (an integer), log g, BC and B-V of one model; builds without the
    // B-V column stop after BC.
    static const rio::Layout row(kBuild.grid_colours ? "(6X,I6,F6.2,56X,F8.3,8X,F8.3)" : "(6X,I6,F6.2,56X,F8.3)");
    return row;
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
