// The single-line build: one line from a user-made "INPUT", 25 boxes, up to
// 50 iterations, a report of every iteration.
#include <cmath>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {

constexpr int kArray = 30;

rpars_block<kArray> rpars;
ipars_block<kArray> ipars;
rline_block<kArray> rline;

}  // namespace

void ewmatchone_main() {
    static const rio::Layout a("(a)");
    Driver d{Variant::ewmatchone, Build{25, 50, 6}, view(rpars, ipars, rline, nullptr, nullptr)};
    std::string keyword;
    read_gc_parameters(d, keyword);
    int iatom = 0;
    double code = 0, wave = 0, ewobs = 0;
    std::string lineid;
    read_line_info(iatom, code, wave, ewobs, lineid);
    if (keyword != "EW") rio::stop();
    if (!has_solar_abundance(code)) {
        output_no_solar_abundance(lineid, wave);
        rio::error_stop();
    }
    double abund = static_cast<double>(0.4f);
    for (int i = 1; i <= d.build.iterations; ++i) {
        const double ewavg = run_iteration(d, iatom, abund);
        rio::write(6, a, "iatom,abund,ewavg,ewobs");
        rio::write_list(6, iatom, abund, ewavg, ewobs);
        estimate_next_abund(wave, ewavg, ewobs, abund);
        // A width the step cannot use (an observed width that is not
        // positive among them) ends the run as a line that does not
        // converge: no abundance that is not finite reaches the builder.
        if (!std::isfinite(ewavg) || !std::isfinite(abund)) rio::stop();
        if (converged(ewavg, ewobs)) {
            output_results(d, ewavg, iatom, abund);
            rio::stop();
        }
    }
}

}  // namespace driver
