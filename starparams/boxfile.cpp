// The boxes file "fractions.dat" in, the de-reddening of its photometry, and
// the table of box parameters out.
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

bool read_gc_boxes(float* v, float* colour, float* fraction, int* nstar, int& n) {
    static const rio::Layout a40("(a40)");
    rio::open(8, "fractions.dat", rio::Status::old);
    std::string title = rio::blanks(40);
    rio::read(8, a40, title);
    rio::read(8, a40, title);
    // A record may run over several lines; one that the end of the file cuts
    // short is not counted, and records after the last box are not read.
    n = 0;
    while (n < kMaxBoxes) {
        bool read = false;
        if constexpr (kBuild.star_counts)
            read = rio::read_list_eof(8, v[n], colour[n], fraction[n], nstar[n]);
        else
            read = rio::read_list_eof(8, v[n], colour[n], fraction[n]);
        if (!read) break;
        ++n;
    }
    const bool boxes_left = n == kMaxBoxes && rio::input_left(8);
    rio::close(8);
    return boxes_left;
}

void de_redden(float* v, float* colour, const float& excess, const int& n) {
    const float extinction = 3.136f * excess;
    const float colour_excess = kBuild.colour_excess * excess;
    for (int i = 0; i < n; ++i) {
        colour[i] = colour[i] - colour_excess;
        v[i] = v[i] - extinction;
    }
}

namespace {

bool finite(std::initializer_list<float> values) {
    for (float x : values)
        if (!std::isfinite(x)) return false;
    return true;
}

// A box the relations or the grids could not describe: a temperature that is
// not positive, or a written value that is not finite, has no place in a
// table the driver will read.
bool physical(float v0, float colour, float teff, float logg, float micro, float radius, float fraction) {
    if (!(teff > 0.0f) || !finite({v0, colour, teff, logg, micro})) return false;
    if constexpr (kBuild.radius) return finite({radius, fraction});
    return true;
}

}  // namespace

void write_params(const float* v0, const float* colour, const float* teff, const float* logg,
                  const float* micro, const float* radius, const float* fraction, const int* nstar,
                  const int& n) {
    static const rio::Layout heading(kBuild.heading);
    static const rio::Layout row(kBuild.row);
    for (int i = 0; i < n; ++i)
        if (!physical(v0[i], colour[i], teff[i], logg[i], micro[i], radius[i], fraction[i]))
            refuse("Error: box parameters out of bounds");
    rio::write(6, heading);
    // One row per box; without boxes the row write still gives one empty
    // record.
    if (n == 0) rio::write(6, row);
    for (int i = 0; i < n; ++i) {
        if constexpr (kBuild.radius)
            rio::write(6, row, v0[i], colour[i], teff[i], logg[i], micro[i], radius[i], fraction[i], nstar[i]);
        else
            rio::write(6, row, v0[i], colour[i], teff[i], logg[i], micro[i]);
    }
}

}  // namespace starparams
