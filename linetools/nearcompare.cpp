// nearcompare: for every line of a standard star, the program line within
// 0.05 A whose excitation potential is closest, with the abundance of a
// neighbouring line of the same species where the program line has none.
#include <array>
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "linetools/compare_start.hpp"

namespace linetools {

namespace {

constexpr int kStoreLines = 5000;
constexpr long kStandardLines = 100000;
// Single-precision constants, widened.
constexpr double kWindow = static_cast<double>(0.05f);
constexpr double kTraceCentre = static_cast<double>(6843.655f);
constexpr double kNotFound = static_cast<double>(999.99f);
// An abundance above this marks a program line without one.
constexpr double kNoAbundance = 999.0;

// The program table's data records, 1-based as the walks count them.
struct ProgramStore {
    std::array<std::string, kStoreLines> text;
    std::array<double, kStoreLines> w8{}, ep8{};
    std::array<long, kStoreLines> record{};  // its record number in the program table
    int count = 0;
    std::string& line(int j) { return text[static_cast<std::size_t>(j - 1)]; }
};
ProgramStore store;

// Species code (columns 31-40) and abundance (51-60) of stored line i, as
// its text stands now.
void decode_code_abund(int i, double& code, double& abund) {
    static const rio::Layout code_abund("(f10.1,10x,f10.2)");
    const rio::Origin from{kProgramUnit, store.record[static_cast<std::size_t>(i - 1)], 31};
    rio::read_internal(from, std::string_view(store.line(i)).substr(30), code_abund, code, abund);
}

// The first line from `from` down to line 1 of species `code` with an
// abundance; false when there is none.
bool walk_down(int from, double code, double& ab) {
    for (int i = from; i >= 1; --i) {
        double c, a;
        decode_code_abund(i, c, a);
        if (c == code && a < kNoAbundance) {
            ab = a;
            return true;
        }
    }
    return false;
}

// The abundance to use for stored line j: its own, else that of the next
// line above it of the same species within the run of that species, else
// the first one below where the run ends; 999.99 when none has one.
void getab(int j, double& ab) {
    double code, abund;
    decode_code_abund(j, code, abund);
    if (!(abund > kNoAbundance)) {
        ab = abund;
        return;
    }
    // A run that reaches the last stored line is searched downward from
    // there, so that a line of the species below is still found.
    int run_end = store.count;
    for (int i = j + 1; i <= store.count; ++i) {
        double c, a;
        decode_code_abund(i, c, a);
        if (c != code) {
            run_end = i;
            break;
        }
        if (a < kNoAbundance) {
            ab = a;
            return;
        }
    }
    if (!walk_down(run_end, code, ab)) ab = kNotFound;
}

void load_program_table() {
    static const rio::Layout a80("(a80)"), a("(a)");
    std::string record = rio::blanks(80);
    while (rio::read_eof(kProgramUnit, a80, record)) {
        // A store cut short would give wrong "No abundance" messages.
        if (store.count == kStoreLines) {
            rio::write(6, a, "Error: more than 5000 program lines");
            rio::error_stop();
        }
        double abund;
        decode_abundance_line(kProgramUnit, record, store.w8[store.count], store.ep8[store.count], abund);
        store.text[store.count] = record;
        store.record[store.count] = rio::origin(kProgramUnit).record;
        ++store.count;
    }
}

void nearcompare_main() {
    static const rio::Layout a80("(a80)"), f102("(f10.2)");
    start_comparison();
    load_program_table();
    // The abundance of the latest candidate taken; it carries over from one
    // standard line to the next (the trace shows it).
    double abmin = 0;
    std::string record = rio::blanks(80);
    for (long n = 0; n < kStandardLines; ++n) {
        if (!rio::read_eof(kStandardUnit, a80, record)) rio::stop();
        double wave, ep7, abund;
        decode_abundance_line(kStandardUnit, record, wave, ep7, abund);
        const bool trace = std::fabs(wave - kTraceCentre) < 1.0;
        double dwmin = 100, depmin = 100, difference = 0;
        int best = 0;
        for (int j = 1; j <= store.count; ++j) {
            const double w8 = store.w8[static_cast<std::size_t>(j - 1)];
            const double ep8 = store.ep8[static_cast<std::size_t>(j - 1)];
            const double dw = std::fabs(wave - w8);
            if (dw <= kWindow) {
                if (trace) {
                    rio::write_list(6, "New entry abmin = ", abmin);
                    rio::write_list(6, store.line(j));
                }
                // Strictly closer: of equal differences the first stays.
                const double dep = std::fabs(ep7 - ep8);
                if (dep < depmin) {
                    dwmin = dw;
                    depmin = dep;
                    if (trace) {
                        rio::write_list(6, "J =  ", j);
                        rio::write_list(6, "ep7,ep8(j),dwmin,depmin");
                        rio::write_list(6, ep7, ep8, dwmin, depmin);
                    }
                    getab(j, abmin);
                    difference = abund - abmin;
                    best = j;
                    if (trace) {
                        rio::write_list(6, "abmin = ", abmin);
                        rio::write_list(6, store.line(j));
                    }
                }
            } else if (w8 - wave > kWindow) {
                break;
            }
        }
        if (dwmin < 100) {
            // The stored text keeps what is written into it: a later look-up
            // of this line reads the abundance used here.
            std::string& text = store.line(best);
            rio::write_internal(text, 51, 60, f102, abmin);
            rio::write_internal(text, 63, 72, f102, difference);
            rio::write(kComparisonUnit, a80, text);
        } else {
            rio::write_list(6, "No abundance for line at ", wave);
        }
    }
    if (rio::input_left(kStandardUnit)) rio::stop_at_limit("nearcompare", kStandardLines, "steps");
}

}  // namespace

}  // namespace linetools

int main() { rio::program(linetools::nearcompare_main); }
