// The abundance iteration driver: every line of the line list, iterated
// until the light-weighted equivalent width of the boxes meets the
// observed one.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {

constexpr int kLines = 1000;
constexpr int kBoxes = 40;

rpars_block<kBoxes> rpars;
ipars_block<kBoxes> ipars;
rline_block<kBoxes> rline;
rlpars_block rlpars;
clpars_block clpars;

}  // namespace

void ewmatch_main() {
    Driver d{Variant::ewmatch, Build{kBoxes, 20, 7}, view(rpars, ipars, rline, &rlpars, &clpars)};
    init();
    std::string keyword;
    read_gc_parameters(d, keyword);
    if (keyword != "EW") rio::stop();
    for (int k = 1; k <= kLines; ++k) {
        read_line_info(d, k);
        if (!has_solar_abundance(rlpars.code)) {
            output_no_solar_abundance(clpars.lineid, rlpars.wave);
            continue;
        }
        double abund = get_start_abund(rpars.feh, rlpars.code);
        const int iatom = static_cast<int>(nearest(rlpars.code));
        // An [M/H] that is not finite gives no start abundance: no model is
        // built with it.
        if (!std::isfinite(abund)) {
            output_noconverge(d);
            continue;
        }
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
}

}  // namespace driver
