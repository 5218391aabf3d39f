// The boxes file "fractions.dat" in, the de-reddening of its photometry, and
// the box parameter file out.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

void read_gc_boxes(float* v, float* colour, float* fraction, int* nstar, int& n) {
    static const rio::Layout a40("(a40)");
    rio::open(8, "fractions.dat", rio::Status::old);
    std::string title = rio::blanks(40);
    rio::read(8, a40, title);
    rio::read(8, a40, title);
    // A record may run over several lines; one that the end of the file cuts
    // short is not counted, and records after the last box are not read.
    n = 0;
    while (n < kMaxBoxes && rio::read_list_eof(8, v[n], colour[n], fraction[n], nstar[n])) ++n;
    rio::close(8);
}

void de_redden(float* v, float* colour, const float& excess, const int& n) {
    const float extinction = 3.136f * excess;
    for (int i = 0; i < n; ++i) {
        colour[i] = colour[i] - excess;
        v[i] = v[i] - extinction;
    }
}

namespace {

// A box the relations or the grids could not describe: a temperature that is
// not positive, or a value that is not finite, has no place in a file the
// driver will read.
bool physical(float v0, float colour, float teff, float logg, float micro, float radius, float fraction) {
    return teff > 0.0f && std::isfinite(v0) && std::isfinite(colour) && std::isfinite(teff) &&
           std::isfinite(logg) && std::isfinite(micro) && std::isfinite(radius) && std::isfinite(fraction);
}

}  // namespace

void write_params(const float* v0, const float* colour, const float* teff, const float* logg,
                  const float* micro, const float* radius, const float* fraction, const int* nstar,
                  const int& n) {
    static const rio::Layout heading("('    Vavg   (B-V)  Teff   logg   micro  radius','   fraction  Nstar',/)");
    static const rio::Layout row("(2F8.3,F7.0,F7.3,F7.2,F8.2,F10.5,I8)");
    for (int i = 0; i < n; ++i)
        if (!physical(v0[i], colour[i], teff[i], logg[i], micro[i], radius[i], fraction[i]))
            refuse("Error: box parameters out of bounds");
    rio::write(6, heading);
    // One row per box; without boxes the row write still gives one empty
    // record.
    if (n == 0) rio::write(6, row);
    for (int i = 0; i < n; ++i)
        rio::write(6, row, v0[i], colour[i], teff[i], logg[i], micro[i], radius[i], fraction[i], nstar[i]);
}

}  // namespace starparams
