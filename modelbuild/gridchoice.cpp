// Builder entry and grid choice: clamping, bound tests, snapping and the
// choice of extractions and interpolations.
#include <cmath>

#include "common/nearest.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "modelbuild/atmobuild.hpp"
#include "numlib/depthinterp.hpp"

namespace atmobuild {

namespace {

// Callers count on the run ending here. chkpar, for one, goes on to convert Teff and log g to
// integers, which has no defined result for a value that is not a number.
void refuse(const char* message) {
    static const rio::Layout text("(A)");
    rio::write(6, text, message);
    rio::error_stop();
}

}  // namespace

// The title is formatted before getmdl runs, so it shows the values as passed. setlif, by
// contrast, gets [Fe/H] after clamping, so a request for 1.3 has 1.3 in the title and 1.00 in the
// NATOMS record.
void make_kurucz(double& teff, double& logg, double& feh, const double& micro, const int& iatom,
                 const double& abund) {
    static const rio::Layout title_layout("(F7.0,1h/,F6.1,1h/,F7.1,5x,7h mic = ,F6.4)");
    std::string title = rio::blanks(80);
    rio::write_internal(title, 1, 80, title_layout, teff, logg, feh, micro);
    getmdl(teff, logg, feh);
    setlif(micro, feh, iatom, abund, title);
    rio::close(7);  // cuts "MODEL" after its last record
}

void getmdl(double& teff, double& logg, double& feh) {
    static const rio::Layout text("(A)");
    if (!(feh <= 1.0)) {  // also a value that is not a number
        rio::write(6, text, "STAR IS MORE METAL RICH THAN +1.0: +1.0 MODEL USED");
        feh = 1.0;
    }
    if (feh < -3.5) {
        rio::write(6, text, "STAR IS MORE METAL POOR THAN -3.5: -3.5 MODEL USED");
        feh = -3.5;
    }
    // Equality is exact here. The grid values are multiples of 0.5, which a double holds exactly,
    // and a clamped value also returns from this loop. Past it, [Fe/H] lies strictly between two
    // grid values.
    for (double grid : metal) {
        if (feh == grid) {
            cmpmdl(teff, logg, feh, "model   ");
            return;
        }
    }
    // For -1.37 the search stops at i = 5, since -1.37 > -1.5, and the richer neighbour is
    // metal[4] = -1.0.
    int i = 1;  // 0-based index of the poorer neighbour
    while (i < 9 && !(feh > metal[i])) ++i;
    // Both passes write the same MOD tables, so the first result must be complete in "M1" before
    // the second pass overwrites them.
    cmpmdl(teff, logg, metal[i - 1], "M1      ");
    cmpmdl(teff, logg, metal[i], "M2      ");
    numlib::kinterp(metal[i - 1], metal[i], feh, "M1      ", "M2      ", "model   ");
}

void chkpar(int& logg_exact, int& teff_exact, double& teff, double& logg, double teff_bracket[2],
            double logg_bracket[2]) {
    // The negated test also refuses a value that is not a number.
    if (!(teff >= 3500.0 && teff <= 10000.0)) refuse("ERROR: TEMPERATURE IS OUT OF BOUNDS");
    // Truncation makes the snapping one-sided: 4249.7 gives k = 16 and stays between 4000 and
    // 4250. At the upper bound, 10000 gives k = 40 and counts as exact, so no bracket reaches
    // 10250.
    const int k = static_cast<int>(teff / 250.0);
    if (std::fabs(teff - 250.0 * k) < 0.5) {
        teff_bracket[0] = teff_bracket[1] = 250.0 * k;
        // prtmdl looks for the grid point with ==, so the value must become the grid value itself.
        teff = common::nearest(teff);
        teff_exact = 1;
    } else {
        teff_bracket[0] = 250.0 * k;
        teff_bracket[1] = 250.0 * (k + 1);
        teff_exact = 0;
    }
    if (!(logg >= 0.0 && logg <= 5.0)) refuse("ERROR: GRAVITY IS OUT OF BOUNDS");
    const int m = static_cast<int>(logg / 0.5);
    if (std::fabs(logg - 0.5 * m) < 0.005) {
        logg_bracket[0] = logg_bracket[1] = 0.5 * m;
        logg = 0.5 * common::nearest(2.0 * logg);
        logg_exact = 1;
    } else {
        logg_bracket[0] = 0.5 * m;
        logg_bracket[1] = 0.5 * (m + 1);
        logg_exact = 0;
    }
}

void cmpmdl(double& teff, double& logg, const double& gridfeh, const std::string& output) {
    int logg_exact = 0, teff_exact = 0;
    double tb[2], gb[2];
    chkpar(logg_exact, teff_exact, teff, logg, tb, gb);
    static const std::string mod1 = "MOD1    ", mod2 = "MOD2    ", mod3 = "MOD3    ", mod4 = "MOD4    ";
    static const std::string mod5 = "MOD5    ", mod6 = "MOD6    ";
    if (logg_exact == 1 && teff_exact == 1) {
        prtmdl(teff, logg, output, gridfeh);
    } else if (logg_exact == 1) {
        prtmdl(tb[0], logg, mod1, gridfeh);
        prtmdl(tb[1], logg, mod2, gridfeh);
        numlib::kinterp(tb[0], tb[1], teff, mod1, mod2, output);
    } else if (teff_exact == 1) {
        prtmdl(teff, gb[0], mod1, gridfeh);
        prtmdl(teff, gb[1], mod2, gridfeh);
        numlib::kinterp(gb[0], gb[1], logg, mod1, mod2, output);
    } else {
        // For 4321 K and log g 1.73 the corners are (4250, 1.5), (4500, 1.5), (4250, 2.0) and
        // (4500, 2.0). Tables 1 and 3 share the lower Teff, 2 and 4 the upper, so log g is
        // interpolated within each pair before Teff.
        prtmdl(tb[0], gb[0], mod1, gridfeh);
        prtmdl(tb[1], gb[0], mod2, gridfeh);
        prtmdl(tb[0], gb[1], mod3, gridfeh);
        prtmdl(tb[1], gb[1], mod4, gridfeh);
        numlib::kinterp(gb[0], gb[1], logg, mod1, mod3, mod5);
        numlib::kinterp(gb[0], gb[1], logg, mod2, mod4, mod6);
        numlib::kinterp(tb[0], tb[1], teff, mod5, mod6, output);
    }
}

}  // namespace atmobuild
