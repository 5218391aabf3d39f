// The temperature of a star bluer than the B-V relations reach, read off
// the colour grids at the star's log g.
#include "starparams/starparams.hpp"

namespace starparams {

static_assert(kBuild.grid_colours, "the grid temperature needs the grids' B-V");

namespace {

// The next usable pair of a grid after row p: consecutive rows (k, k + 1)
// with g(k) <= log g < g(k + 1), that is one per Teff block whose log g
// range holds the star's. Gives its colour at log g and its Teff and moves p
// to k; without one, p moves past the grid so that no later search finds
// anything.
bool next_pair(int grid, int& p, const float& logg, float& colour, float& teff) {
    const float* t = akurucz.a[kTeff][grid];
    const float* g = akurucz.a[kLogg][grid];
    const float* bv = akurucz.a[kBv][grid];
    const int rows = ikurucz.n[grid];
    for (int k = p + 1; k + 1 < rows; ++k) {
        if (g[k] <= logg && logg < g[k + 1]) {
            colour = bv[k] + (bv[k + 1] - bv[k]) * (logg - g[k]) / (g[k + 1] - g[k]);
            teff = t[k];
            p = k;
            return true;
        }
    }
    p = rows;
    return false;
}

// A step of the walk: the mean of the grids' values, or the one grid's own.
float step_value(const float (&value)[kGrids]) {
    if constexpr (kGrids == 2) return (value[0] + value[1]) * 0.5f;
    return value[0];
}

}  // namespace

void get_kurucz_teff(const float& colour, const float& logg, float& teff) {
    // The grids are walked in step, block after block of rising Teff, the
    // first grid leading. A grid without a usable pair leaves its values
    // unset; no path below uses them.
    float b[kGrids] = {}, t[kGrids] = {};
    int p[kGrids];
    for (int grid = 0; grid < kGrids; ++grid) {
        p[grid] = -1;
        next_pair(grid, p[grid], logg, b[grid], t[grid]);
    }
    float bprev = step_value(b), tprev = step_value(t);
    while (next_pair(0, p[0], logg, b[0], t[0])) {
        for (int grid = 1; grid < kGrids; ++grid)
            if (!next_pair(grid, p[grid], logg, b[grid], t[grid])) refuse("Error: logg out of Kurucz table bounds");
        const float bcur = step_value(b), tcur = step_value(t);
        // Colour falls as Teff rises: the star lies between the two steps.
        if (bprev >= colour && bcur <= colour) {
            // Two steps of the star's very colour: the earlier one's Teff
            // rather than 0 / 0.
            if (bprev == bcur) {
                teff = tprev;
                return;
            }
            const float factor = (colour - bcur) / (bprev - bcur);
            teff = tcur + (tprev - tcur) * factor;
            return;
        }
        bprev = bcur;
        tprev = tcur;
    }
    refuse("Error: B-V out of Kurucz table bounds");
}

}  // namespace starparams
