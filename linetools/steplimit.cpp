/*
 * Joins the program name, the limit and the caller's word for its steps into one message on unit
 * 0, then ends the run.
 */
#include "linetools/steplimit.hpp"

#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

void stop_at_step_limit(std::string_view program, long limit, std::string_view steps) {
    static const rio::Layout a("(a)");
    std::string message(program);
    message += ": limit of " + std::to_string(limit) + " ";
    message += steps;
    message += " reached, input left unprocessed";
    rio::write(0, a, message);
    rio::error_stop();
}

}  // namespace linetools
