// The box parameter file, read from standard input.
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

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
    }
    for (int i = 0; i < d.build.boxes; ++i) {
        if (d.variant == Variant::linked) {
            rio::read_list(5, b.vavg[i], b.colour[i], b.teff[i], b.logg[i], b.micro[i], b.radius[i],
                           b.nstar_real[i]);
        } else {
            rio::read_list(5, b.vavg[i], b.colour[i], b.teff[i], b.logg[i], b.micro[i], b.radius[i],
                           b.fraction[i], b.nstar[i]);
        }
    }
    // The single-line build computes boxes 1 to 9 but gives them no weight.
    if (d.variant == Variant::ewmatchone)
        for (int i = 0; i < 9; ++i) b.nstar[i] = 0;
}

}  // namespace driver
