// Flux lists as the histogram programs read them: a heading, the total
// line moved up to be the second line, then pairs of a magnitude and a V
// flux. `binhist` sorts the pairs into magnitude bins; `rot` and
// `tallylong` write the running fraction of the total.
#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/tables.hpp"

namespace population {

double read_flux_list_total(const rio::Layout& total_layout) {
    static const rio::Layout skip("(a)");
    double total = 0.0;
    rio::read(5, skip);
    rio::read(5, total_layout, total);
    return total;
}

void binhist_main() {
    constexpr int kBins = 36;
    constexpr int kMaxPairs = 3000;
    static const rio::Layout total_layout("(10x,f16.10)");
    static const rio::Layout bin_layout("(F10.3,F10.5)");
    // Each edge is the previous one plus 0.3 in double precision, so the
    // edges carry the accumulated rounding (the 36th is 7.9999999999999964).
    double edge[kBins + 1];
    edge[0] = -2.5;
    for (int k = 1; k <= kBins; ++k) edge[k] = edge[k - 1] + 0.3;
    double fsum[kBins] = {};

    const double total = read_flux_list_total(total_layout);
    float mag = 0.0f;
    double flux = 0.0;
    int pairs = 0;
    for (; pairs < kMaxPairs && rio::read_list_eof(5, mag, flux); ++pairs) {
        const double m = mag;
        for (int b = 0; b < kBins; ++b) {
            if (edge[b] <= m && m < edge[b + 1]) {
                fsum[b] += flux / total;
                break;
            }
        }
    }
    const bool pairs_left = pairs == kMaxPairs && rio::input_left(5);
    for (int b = 0; b < kBins; ++b) rio::write(6, bin_layout, edge[b] + 0.15, fsum[b]);
    if (pairs_left) rio::report_limit("binhist", kMaxPairs, "rows");
}

void running_fraction_main(const char* program, int max_rows) {
    static const rio::Layout total_layout("(10x,f16.12)");
    static const rio::Layout row_layout("(f10.4,2x,f10.6)");
    const double total = read_flux_list_total(total_layout);
    // The fraction is carried in single precision from row to row.
    float fraction = 0.0f;
    double value = 0.0, flux = 0.0;
    int rows = 0;
    for (; rows < max_rows && rio::read_list_eof(5, value, flux); ++rows) {
        const double r = static_cast<double>(fraction) + flux / total;
        fraction = static_cast<float>(r);
        rio::write(6, row_layout, value, r);
    }
    if (rows == max_rows && rio::input_left(5)) rio::report_limit(program, max_rows, "rows");
}

}  // namespace population
