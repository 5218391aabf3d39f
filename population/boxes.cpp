// The box table of `boxsplit`: runs of consecutive isochrone points merged
// into boxes of about 3.5 % of the total V flux each.
#include "common/recio.hpp"
#include "population/isochrone.hpp"

namespace population {

void write_boxes(const Points& p, int tip, float vtotal) {
    static const rio::Layout box_row("(2F8.3,F7.0,F7.3,F7.2,F8.3,G13.6,2F9.4,I4)");
    constexpr double kBoxShare = 0.035;
    const double total = vtotal;
    double vsum = 0.0;
    int start = 1;
    while (start <= p.n) {
        // Flux, stars, and the flux-weighted sums of the box.
        double sf = 0.0, sn = 0.0, smv = 0.0, sbv = 0.0, steff = 0.0, slogg = 0.0, svt = 0.0, sr = 0.0;
        int j = start;
        for (; j <= p.n; ++j) {
            const int k = j - 1;
            const double f = vflux(p.nstar[k], p.mv[k]);
            sf += f;
            smv += f * p.mv[k];
            sbv += f * p.bv[k];
            steff += f * p.teff[k];
            slogg += f * p.logg[k];
            svt += f * p.vt[k];
            sr += f * p.radius[k];
            sn += p.nstar[k];
            if (sf / total >= kBoxShare || j == tip || (j == p.n && sf != 0.0)) break;
        }
        if (j > p.n) return;  // no flux from start to the last point
        // A box without flux (possible only when the tip closes it) has no
        // means: it is closed without a row, so the driver never reads 0/0.
        if (sf != 0.0) {
            const double vbin = sf / total;
            vsum += vbin;
            rio::write(8, box_row, smv / sf, sbv / sf, steff / sf, slogg / sf, svt / sf, sr / sf, sn, vbin, vsum, j);
        }
        start = j + 1;
    }
}

}  // namespace population
