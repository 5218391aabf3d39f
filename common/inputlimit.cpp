/*
 * Checks a unit for non-blank input still unread, and reports a reached bound on unit 0, after
 * which the run either goes on or ends at once.
 */
#include "common/inputlimit.hpp"

#include <unistd.h>

#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "common/units.hpp"

namespace rio {

bool input_left(int unit) {
    if (unit == 5 && unit_file_name(5) == "standard input" && isatty(0)) return false;
    std::string_view record;
    // Records read here are used up, the non-blank one included, so ask only once normal reading
    // is over.
    while (units::next_record(unit, record)) {
        // Tabs count as blank too, and an empty record finds nothing.
        if (record.find_first_not_of(" \t") != std::string_view::npos) return true;
    }
    return false;
}

void report_limit(std::string_view program, long limit, std::string_view what) {
    static const Layout a("(a)");
    std::string message(program);
    message += ": limit of " + std::to_string(limit) + " ";
    message += what;
    message += " reached, input left unprocessed";
    // The report follows the output when both streams go to one place.
    flush(6);
    write(0, a, message);
    mark_error_stop();
}

void stop_at_limit(std::string_view program, long limit, std::string_view what) {
    report_limit(program, limit, what);
    error_stop();
}

}  // namespace rio
