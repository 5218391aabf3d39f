// runsum: a per-magnitude table turned into the cumulative V flux of its
// three value columns, each normalised to its total. Single precision
// throughout.
#include <cmath>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/tables.hpp"

namespace population {

void runsum_main() {
    constexpr int kMaxRows = 1000;  // the start row included
    constexpr double kPointFour = 0.4000000059604645;  // 0.4f widened
    static const rio::Layout row_layout("(f10.3,3(2x,f12.5))");
    static float mv[kMaxRows], c1[kMaxRows], c2[kMaxRows], c3[kMaxRows];
    // The start row: a magnitude fainter than any star, nothing summed yet.
    mv[0] = 30.0f;
    c1[0] = c2[0] = c3[0] = 0.0f;
    int n = 1;
    float x1 = 0, x2 = 0, x3 = 0;
    while (n < kMaxRows && rio::read_list_eof(5, mv[n], x1, x2, x3)) {
        const float p = static_cast<float>(std::pow(10.0, -kPointFour * static_cast<double>(mv[n])));
        c1[n] = c1[n - 1] + p * x1;
        c2[n] = c2[n - 1] + p * x2;
        c3[n] = c3[n - 1] + p * x3;
        ++n;
    }
    // The fractions are those of the rows read, normalised by the last of
    // them; the report says that the totals leave rows out.
    const bool rows_left = n == kMaxRows && rio::input_left(5);
    for (int i = 0; i < n; ++i)
        rio::write(6, row_layout, mv[i], c1[i] / c1[n - 1], c2[i] / c2[n - 1], c3[i] / c3[n - 1]);
    if (rows_left) rio::report_limit("runsum", kMaxRows, "rows");
}

}  // namespace population
