// The calculator's main routine: grids, boxes, de-reddening, parameters,
// then the table, written only once every box is computed so that a run
// ending on an error leaves its message alone on standard output.
#include <array>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "starparams/starparams.hpp"

namespace starparams {

namespace {

float v[kMaxBoxes], colour[kMaxBoxes], fraction[kMaxBoxes];
int nstar[kMaxBoxes];  // not read by builds whose records hold none
float teff[kMaxBoxes], micro[kMaxBoxes], radius[kMaxBoxes];  // no radius in the oldest build
// Every box's log g starts at 2.5.
std::array<float, kMaxBoxes> logg = [] {
    std::array<float, kMaxBoxes> start;
    start.fill(2.5f);
    return start;
}();

}  // namespace

void refuse(std::string_view message) {
    static const rio::Layout text("(a)");
    rio::write(6, text, message);
    rio::error_stop();
}

void calculator_main() {
    // The oldest build reads its grid at every bolometric correction, and
    // takes its photometry as it is.
    if constexpr (kBuild.bc_rule == BcRule::loaded) read_kurucz_data(kBuild.feh);
    int n = 0;
    const bool boxes_left = read_gc_boxes(v, colour, fraction, nstar, n);
    if constexpr (kBuild.de_redden) de_redden(v, colour, kBuild.excess, n);
    compute_params(v, colour, kBuild.feh, teff, logg.data(), micro, radius, kBuild.distance_modulus, n);
    write_params(v, colour, teff, logg.data(), micro, radius, fraction, nstar, n);
    if (boxes_left) rio::report_limit(kBuild.program, kMaxBoxes, "boxes");
}

}  // namespace starparams
