/*
 * Reports on unit 0 how many steps were taken, then ends the run through the error stop.
 */
#include "linetools/step_cap.hpp"

#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

void step_cap_reached(long steps) {
    static const rio::Layout a("(a)");
    rio::write(0, a, "Error: input left after " + std::to_string(steps) + " steps");
    rio::error_stop();
}

}  // namespace linetools
