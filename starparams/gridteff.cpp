// The temperature of a star bluer than the colour-temperature relations
// reach, read off the colour grids at the star's log g.
#include "starparams/starparams.hpp"

namespace starparams {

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

}  // namespace

void get_kurucz_teff(const float& colour, const float& logg, float& teff) {
    // The two grids are walked in step, block after block of rising Teff,
    // each step's colour and Teff the means of the two grids' values. A grid
    // without a usable pair leaves its values unset; no path below uses them.
    float b1 = 0.0f, t1 = 0.0f, b2 = 0.0f, t2 = 0.0f;
    int p1 = -1, p2 = -1;
    next_pair(0, p1, logg, b1, t1);
    next_pair(1, p2, logg, b2, t2);
    float bprev = (b1 + b2) * 0.5f, tprev = (t1 + t2) * 0.5f;
    while (next_pair(0, p1, logg, b1, t1)) {
        if (!next_pair(1, p2, logg, b2, t2)) refuse("Error: logg out of Kurucz table bounds");
        const float bcur = (b1 + b2) * 0.5f, tcur = (t1 + t2) * 0.5f;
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
