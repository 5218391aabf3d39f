/*
 * Blends two tables record by record in a single pass, holding one record of each in memory. Both
 * public interpolators hand their layout and record width to one template, which opens the files
 * through opnfle, reads units 7 and 8 in step, writes unit 9 and closes all three. Those unit
 * numbers are fixed, so callers can't keep other files on them across a call.
 */
#include "numlib/depthinterp.hpp"

#include "common/recio.hpp"

namespace numlib {

namespace {

constexpr int kMaxRecords = 1000;

// Records are paired by position only; the output has as many records as
// the shorter table (at most 1000).
template <int N>
void interpolate(const double& x1, const double& x2, const double& x, const std::string& table1,
                 const std::string& table2, const std::string& output, const rio::Layout& layout) {
    opnfle(table1, table2, output);
    double a[N], b[N], r[N];
    for (int rec = 0; rec < kMaxRecords; ++rec) {
        if (!rio::read_list_eof(7, rio::arr(a, N))) break;
        if (!rio::read_list_eof(8, rio::arr(b, N))) break;
        // Exact matches copy the record, so no rounding creeps in, and equal parameters never
        // reach the division by x1 - x2.
        if (x1 == x2 || x == x1) {
            for (int k = 0; k < N; ++k) r[k] = a[k];
        } else if (x == x2) {
            for (int k = 0; k < N; ++k) r[k] = b[k];
        } else {
            // Fraction of the way from x1 to x2: 5000, 6000 and target 5250 give 0.25, so a = 8, b
            // = 4 yields 7. A target outside the interval extrapolates.
            const double f = (x1 - x) / (x1 - x2);
            for (int k = 0; k < N; ++k) r[k] = a[k] - (a[k] - b[k]) * f;
        }
        rio::write(9, layout, rio::arr(r, N));
    }
    // The rewind of unit 9 cuts the output after the last record written.
    rio::rewind(7);
    rio::rewind(8);
    rio::rewind(9);
    rio::close(7);
    rio::close(8);
    rio::close(9);
}

}  // namespace

void opnfle(const std::string& table1, const std::string& table2, const std::string& output) {
    rio::open(7, table1);
    rio::open(8, table2);
    rio::rewind(7);
    rio::rewind(8);
    rio::open(9, output);
}

void kinterp(const double& x1, const double& x2, const double& x, const std::string& table1,
             const std::string& table2, const std::string& output) {
    static const rio::Layout depth("(G15.8,F9.1,1P,E10.3,1P,E10.3)");
    interpolate<4>(x1, x2, x, table1, table2, output, depth);
}

void interp(const double& x1, const double& x2, const double& x, const std::string& table1,
            const std::string& table2, const std::string& output) {
    static const rio::Layout six("(6G13.6)");
    interpolate<6>(x1, x2, x, table1, table2, output, six);
}

}  // namespace numlib
