// midpoints: a wide count table turned into a per-magnitude table, the
// values of neighbouring rows averaged and divided by their magnitude step,
// at the midpoint magnitudes. Single precision throughout.
#include <string>
#include <string_view>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/tables.hpp"

namespace population {

namespace {
struct CountRow {
    float mag, x1, x2, x3;
};

// The magnitude sits in columns 35-41, the values are the first three
// numbers of columns 105-140.
CountRow count_row(const std::string& record) {
    CountRow r{};
    const std::string_view rec(record);
    rio::read_list_internal(rio::origin(5, 35), rec.substr(34, 7), r.mag);
    rio::read_list_internal(rio::origin(5, 105), rec.substr(104, 36), r.x1, r.x2, r.x3);
    r.mag = r.mag + 13.25f;
    return r;
}
}  // namespace

void midpoints_main() {
    constexpr int kMaxRows = 1000;
    static const rio::Layout record_layout("(a)");
    static const rio::Layout row_layout("(f10.3,3(2x,f10.5))");
    std::string record = rio::blanks(140);
    for (int k = 0; k < 4; ++k) rio::read(5, record_layout, record);
    CountRow prev = count_row(record);
    int rows = 0;
    for (; rows < kMaxRows && rio::read_eof(5, record_layout, record); ++rows) {
        const CountRow row = count_row(record);
        const float d = prev.mag - row.mag;
        rio::write(6, row_layout, (prev.mag + row.mag) * 0.5f, ((prev.x1 + row.x1) * 0.5f) / d,
                   ((prev.x2 + row.x2) * 0.5f) / d, ((prev.x3 + row.x3) * 0.5f) / d);
        prev = row;
    }
    if (rows == kMaxRows && rio::input_left(5)) rio::report_limit("midpoints", kMaxRows, "rows");
}

}  // namespace population
