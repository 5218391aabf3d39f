// lumtab: a luminosity-function table (star counts per magnitude) turned
// into the V flux per magnitude as a fraction of the total, with its
// running sum. Double precision.
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/tables.hpp"

namespace population {

void lumtab_main() {
    constexpr int kMaxRows = 100;
    constexpr double kPointFour = 0.4000000059604645;  // 0.4f widened
    double mv[kMaxRows], second[kMaxRows], flux[kMaxRows], ns[kMaxRows];
    double unused = 0.0;

    std::string heading = rio::blanks(80);
    rio::read_list(5, heading);
    rio::read_list(5, heading);
    rio::read_list(5, mv[0], second[0], unused, ns[0]);
    double sum = 0.0;
    int n = 1;
    while (n < kMaxRows && rio::read_list_eof(5, mv[n], second[n], unused, ns[n])) {
        const double step = mv[n] - mv[n - 1];
        flux[n] = std::pow(10.0, -kPointFour * mv[n]) * ns[n];
        sum += flux[n];
        flux[n] /= step;
        ++n;
    }
    // The tables hold 100 rows.
    const bool rows_left = n == kMaxRows && rio::input_left(5);
    flux[0] = 0.0;
    double cum = 0.0;
    for (int i = 0; i < n; ++i) {
        flux[i] /= sum;
        cum += flux[i];
        rio::write_list(6, ns[i], mv[i], second[i], flux[i], cum);
    }
    if (rows_left) rio::report_limit("lumtab", kMaxRows, "rows");
}

}  // namespace population
