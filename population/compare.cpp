// ratio, diff and quotient: an observed V-flux histogram compared bin by
// bin with a model histogram. Records are paired by their position; a pair
// counts only when both fractions are positive.
#include <cmath>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "population/tables.hpp"

namespace population {

void compare_main(Comparison comparison) {
    constexpr int kMaxBins = 100;
    static const rio::Layout two_values("(f10.5,2x,2f12.5)");
    static const rio::Layout one_value("(f10.5,2x,f12.5)");
    const char* model = comparison == Comparison::quotient ? "padova_lumtab.10.10_004.dat" : "lumtab.12.00_004.dat";
    // Both inputs must exist: opened without a check, a missing one would be
    // created empty and the run would end as a success with nothing written.
    rio::open(7, model, rio::Status::old);
    rio::open(8, "47tuc.vflux_hist.dat", rio::Status::old);
    double mth = 0.0, fth = 0.0, mobs = 0.0, fobs = 0.0;
    for (int k = 0; k < kMaxBins; ++k) {
        if (!rio::read_list_eof(7, mth, fth)) return;
        if (!rio::read_list_eof(8, mobs, fobs)) return;
        if (!(fth > 0.0 && fobs > 0.0)) continue;
        if (mth != mobs) {
            rio::write_list(6, "Error: mv_th not equal to mv_obs", mth, mobs);
            rio::error_stop();
        }
        switch (comparison) {
            case Comparison::ratio: {
                const double q = fobs / fth;
                rio::write(6, two_values, mth, q, std::log10(q));
                break;
            }
            case Comparison::difference:
                rio::write(6, two_values, mth, fobs - fth);
                break;
            case Comparison::quotient:
                rio::write(6, one_value, mth, fobs / fth);
                break;
        }
    }
    // The pairs end with the shorter file: only records left in both are
    // pairs the bound left out.
    if (rio::input_left(7) && rio::input_left(8)) {
        const char* program = comparison == Comparison::ratio        ? "ratio"
                              : comparison == Comparison::difference ? "diff"
                                                                     : "quotient";
        rio::report_limit(program, kMaxBins, "rows");
    }
}

}  // namespace population
