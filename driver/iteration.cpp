// One iteration of a line over all boxes.
#include "driver/driver.hpp"

namespace driver {

double run_iteration(Driver& d, int iatom, double abund) {
    LinkedSteps* linked = d.linked;
    for (int n = 1; n <= d.build.boxes; ++n) {
        if (linked && !linked->first_build) {
            linked->copy_model(n, iatom, abund);
        } else {
            produce_model_atmosphere(d, n, iatom, abund);
            if (linked) linked->store_model(n);
        }
        run_engine(d, n);
        organize_output(n);
    }
    // Every box's model is built and stored once a box loop has run to its
    // end; lines refused before their first iteration leave the flag set.
    if (linked) linked->first_build = false;
    get_ews_and_fluxes(d);
    compute_ew_weights(d);
    const double ewavg = compute_weighted_ew(d);
    if (linked) output_iteration_trace(iatom, abund, ewavg, d.b.line->ewobs);
    return ewavg;
}

}  // namespace driver
