// One iteration of a line over all boxes.
#include "driver/driver.hpp"

namespace driver {

double run_iteration(Driver& d, int iatom, double abund) {
    for (int n = 1; n <= d.build.boxes; ++n) {
        produce_model_atmosphere(d, n, iatom, abund);
        run_engine(n);
        organize_output(n);
    }
    get_ews_and_fluxes(d);
    compute_ew_weights(d);
    return compute_weighted_ew(d);
}

}  // namespace driver
