// The abundance iteration driver: every line of the line list, iterated
// until the light-weighted equivalent width of the boxes meets the
// observed one. `ewmatch` and the engine-linked build run this loop on
// their own blocks and engine steps.
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {

constexpr int kLines = 1000;

const char* program_name(Variant variant) { return variant == Variant::linked ? "ewmatchlinked" : "ewmatch"; }

}  // namespace

void analyse_line_list(Driver& d) {
    const rlpars_block& rlpars = *d.b.line;
    const clpars_block& clpars = *d.b.id;
    init();
    std::string keyword;
    read_gc_parameters(d, keyword);
    // `ewmatch` reads a fixed number of boxes (the engine-linked build as
    // many as the file names): rows after them would be lost without a word.
    // The lines are analysed all the same, and the run ends with status 1.
    if (d.variant == Variant::ewmatch && rio::input_left(5))
        rio::report_limit(program_name(d.variant), d.build.boxes, "boxes");
    if (keyword != "EW") rio::stop();
    for (int k = 1; k <= kLines; ++k) {
        read_line_info(d, k);
        if (!has_solar_abundance(rlpars.code)) {
            output_no_solar_abundance(clpars.lineid, rlpars.wave);
            continue;
        }
        // Finite: an [M/H] that is not is refused when the box file is read.
        double abund = get_start_abund(*d.b.feh, rlpars.code);
        const int iatom = static_cast<int>(nearest(rlpars.code));
        for (int i = 1; i <= d.build.iterations; ++i) {
            const double ewavg = run_iteration(d, iatom, abund);
            estimate_next_abund(rlpars.wave, ewavg, rlpars.ewobs, abund);
            // Boxes without weight, or widths the step cannot use (an
            // observed width that is not positive among them), give no
            // finite abundance: it must never reach the builder.
            if (!std::isfinite(ewavg) || !std::isfinite(abund)) {
                output_noconverge(d);
                break;
            }
            if (converged(ewavg, rlpars.ewobs)) {
                output_results(d, k, ewavg, abund);
                break;
            }
            if (i == d.build.iterations) output_noconverge(d);
        }
    }
    if (lines_left(kLines)) rio::report_limit(program_name(d.variant), kLines, "lines");
}

}  // namespace driver
