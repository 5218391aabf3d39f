// The box parameter file, read from standard input.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {

// A value that is not finite gives no model or no weight: the lines would
// end in "did not converge", or the run in the builder's bound message
// without the box. The run is refused where the value is read.
void refuse_non_finite(const std::string& what, double value) {
    if (std::isfinite(value)) return;
    rio::write_list(6, "ERROR: " + what + " IS NOT A FINITE NUMBER:", value);
    rio::error_stop();
}

}  // namespace

void read_gc_parameters(Driver& d, std::string& keyword) {
    static const rio::Layout a80("(a80)"), a("(a)"), a2("(a2)");
    Blocks& b = d.b;
    std::string title = rio::blanks(80);
    rio::read(5, a80, title);
    keyword = rio::blanks(2);
    if (d.variant == Variant::ewmatchone) {
        rio::read(5, a2, keyword);
        *b.feh = -2.0;
    } else {
        std::string record = rio::blanks(80);
        rio::read(5, a, record);
        keyword = record.substr(0, 2);
        std::string_view rest = std::string_view(record).substr(2);
        if (d.variant == Variant::linked) {
            int nbox = 0;
            rio::read_list_internal(rio::origin(5, 3), rest, *b.feh, nbox);
            // The count replaces the length of the box arrays, which it must
            // not exceed, and the weighting needs at least one box.
            if (nbox < 1 || nbox > d.build.boxes) {
                rio::write(6, a, "ERROR: NUMBER OF BOXES IS OUT OF BOUNDS");
                rio::error_stop();
            }
            d.build.boxes = nbox;
            *b.nbox = nbox;
        } else {
            rio::read_list_internal(rio::origin(5, 3), rest, *b.feh);
        }
        refuse_non_finite("[M/H] IN RECORD 2", *b.feh);
    }
    for (int i = 0; i < d.build.boxes; ++i) {
        if (d.variant == Variant::linked) {
            rio::read_list(5, b.vavg[i], b.colour[i], b.teff[i], b.logg[i], b.micro[i], b.radius[i],
                           b.nstar_real[i]);
        } else {
            rio::read_list(5, b.vavg[i], b.colour[i], b.teff[i], b.logg[i], b.micro[i], b.radius[i],
                           b.fraction[i], b.nstar[i]);
        }
        // The values that reach the builder or the weights; V, colour and
        // the light fraction are never used.
        const std::string row = " IN BOX ROW " + std::to_string(i + 1);
        refuse_non_finite("TEFF" + row, b.teff[i]);
        refuse_non_finite("LOG G" + row, b.logg[i]);
        refuse_non_finite("MICROTURBULENCE" + row, b.micro[i]);
        refuse_non_finite("RADIUS" + row, b.radius[i]);
        if (b.nstar_real) refuse_non_finite("STAR COUNT" + row, b.nstar_real[i]);
    }
    // The single-line build computes boxes 1 to 9 but gives them no weight.
    if (d.variant == Variant::ewmatchone)
        for (int i = 0; i < 9; ++i) b.nstar[i] = 0;
}

}  // namespace driver
