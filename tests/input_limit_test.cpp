// Every program with a fixed bound on its input, run twice: on input that
// fills the bound exactly, followed by blank lines, and on input one row
// beyond it. Blank lines are no input: the first run ends as a success. The
// second writes exactly what the first writes, then one line on standard
// error, and ends with exit status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace {

namespace fs = std::filesystem;
using progtest::lines_of;

// What a run is given: standard input and files by name.
struct Input {
    std::string stdin_text;
    std::map<std::string, std::string> files;
};

struct Case {
    const char* name;
    std::string exe;
    int rows_at_bound;  // input rows that fill the bound
    // The input with `rows` rows, `tail` after the rows of every input.
    std::function<Input(int rows, const std::string& tail)> input;
    std::string report;  // standard error beyond the bound
    std::string output;  // file that holds the output; empty: standard output
    std::size_t records; // records of the output at the bound
};

std::string repeat(int times, const std::function<std::string(int)>& row) {
    std::string s;
    for (int k = 1; k <= times; ++k) s += row(k);
    return s;
}
std::string repeat(int times, const std::string& row) {
    return repeat(times, [&](int) { return row; });
}

// ---- inputs -------------------------------------------------------------------

// A boxes file of the calculators, the shipped colour grids beside it.
Input boxes_file(int rows, const std::string& tail, const std::string& record) {
    Input in;
    in.files["fractions.dat"] = "test cluster\n     V     B-V  fraction  Nstar\n" + repeat(rows, record) + tail;
    for (const char* grid : {"ubvm05k2.datcd", "ubvm10k2.datcd", "ubvm20k2.datcd"})
        in.files[grid] = progtest::slurp(std::string(COLOUR_GRID_DIR) + grid);
    return in;
}

// An isochrone table of `isolight` (mass F8.3) or `boxsplit` (mass E14.7)
// for Z = 0.004 and log age 10.10, and the answers that select it.
Input isochrone(int rows, const std::string& tail, bool box_layout) {
    Input in;
    in.stdin_text = "10.10\n0.004\nn\nout\n";
    std::string table = "hand-made isochrone: M_ini M_act logL logTe logG Mbol Mv B-V\n";
    char r[160];
    for (int i = 0; i < rows; ++i) {
        const double mass = 0.1 + 0.001 * i, logl = -2.0 + 0.001 * i;
        if (box_layout)
            std::snprintf(r, sizeof r, "%16s %14.7E%14.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f\n", "10.10", mass, mass, logl,
                          3.6, 4.5, 0.0, 10.0, 1.0);
        else
            std::snprintf(r, sizeof r, "%16s %8.3f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f\n", "10.10", mass, mass, logl,
                          3.6, 4.5, 0.0, 10.0, 1.0);
        table += r;
    }
    in.files[box_layout ? "Salpeter_allstars/z004_lgage1.10.dat" : "isochrones1/z004_lgage1.10.dat"] = table + tail;
    return in;
}

// A wide count row of `midpoints`: the magnitude in columns 35-41, the
// values from column 105.
std::string wide_row(int k) {
    char r[200];
    char mag[16];
    std::snprintf(mag, sizeof mag, "%7.2f", 0.01 * k);
    std::snprintf(r, sizeof r, "%-34s%7s%-63s%-36s\n", " 99 99 99", mag, " 77 77", "1 2 3");
    return r;
}

// A model and an observed histogram of equal rows.
Input histograms(int rows, const std::string& tail, const char* model) {
    Input in;
    in.files[model] = repeat(rows, "1.0 0.5\n") + tail;
    in.files["47tuc.vflux_hist.dat"] = repeat(rows, "1.0 0.4\n") + tail;
    return in;
}

// A box record of `dew`: columns 1-24 copied, then R, an unused value, N,
// EW and F.
std::string dew_box(int k) {
    char r[96];
    std::snprintf(r, sizeof r, "%3d  14.20  0.85  4750   2.0 0.95 2 %d.0 0.5\n", k, 10 + k);
    return r;
}

// A box parameter file of the drivers; the engine-linked build takes the
// box count after [M/H] and rows without the light fraction.
std::string driver_boxes(int rows, bool linked) {
    std::string s = "test cluster boxes\nEW  -1.5";
    s += linked ? "  " + std::to_string(rows) + "\n" : "\n";
    return s + repeat(rows, linked ? "  15.000  1.000  4500.0  2.00  1.50  1.0000  5\n"
                                   : "  15.000  1.000  4500.0  2.00  1.50  1.0000  0.0250  5\n");
}

// Line records of a molecule: each gets its warning and no engine run.
std::string molecule_lines(int rows) {
    return "molecules\n" + repeat(rows, [](int k) {
               char r[96];
               std::snprintf(r, sizeof r, "CN   %10.3f%10.1f%10.3f%10s%10.3f%20s%5.1f\n", 4000.0 + k, 607.0, 0.5, "",
                             -1.0, "", 10.0);
               return std::string(r);
           });
}

std::vector<Case> cases() {
    const std::string flux_list_head = "   Mv     (B-V)  Teff ...\n Vtotal =   1000.\n";
    return {
        {"boxcalc", BOXCALC, 40, [](int n, const std::string& t) { return boxes_file(n, t, "14.0 1.10 0.12345 1\n"); },
         "boxcalc: limit of 40 boxes reached, input left unprocessed\n", "", 42},
        // Two passes per box, each with its two trace records.
        {"starbox-vi", STARBOX_VI, 40, [](int n, const std::string& t) { return boxes_file(n, t, "14.0 1.20 0.2 12\n"); },
         "starbox-vi: limit of 40 boxes reached, input left unprocessed\n", "", 4 * 40 + 42},
        {"starbox-bv", STARBOX_BV, 30, [](int n, const std::string& t) { return boxes_file(n, t, "13.0 1.22 0.1 12\n"); },
         "starbox-bv: limit of 30 boxes reached, input left unprocessed\n", "", 32},
        // The diagnostic file: two headings, two rows per point, the total.
        {"isolight", ISOLIGHT, 1000, [](int n, const std::string& t) { return isochrone(n, t, false); },
         "isolight: limit of 1000 points reached, input left unprocessed\n", "fort.9", 2003},
        {"boxsplit", BOXSPLIT, 1000, [](int n, const std::string& t) { return isochrone(n, t, true); },
         "boxsplit: limit of 1000 points reached, input left unprocessed\n", "fort.9", 2003},
        {"lumtab", LUMTAB, 100,
         [](int n, const std::string& t) {
             return Input{"h\nh\n" + repeat(n, [](int k) { return std::to_string(k) + " 0 0 1\n"; }) + t, {}};
         },
         "lumtab: limit of 100 rows reached, input left unprocessed\n", "", 100},
        // The first row and 1000 more.
        {"midpoints", MIDPOINTS, 1000,
         [](int n, const std::string& t) { return Input{"title\ncolumns\nunits\n" + repeat(n + 1, wide_row) + t, {}}; },
         "midpoints: limit of 1000 rows reached, input left unprocessed\n", "", 1000},
        // The start row and 999 read.
        {"runsum", RUNSUM, 999, [](int n, const std::string& t) { return Input{repeat(n, "1 1 1 1\n") + t, {}}; },
         "runsum: limit of 1000 rows reached, input left unprocessed\n", "", 1000},
        {"binhist", BINHIST, 3000,
         [=](int n, const std::string& t) { return Input{flux_list_head + repeat(n, "-2.4 1\n") + t, {}}; },
         "binhist: limit of 3000 rows reached, input left unprocessed\n", "", 36},
        {"rot", ROT, 1000, [=](int n, const std::string& t) { return Input{flux_list_head + repeat(n, "1 1\n") + t, {}}; },
         "rot: limit of 1000 rows reached, input left unprocessed\n", "", 1000},
        {"tallylong", TALLYLONG, 3000,
         [=](int n, const std::string& t) { return Input{flux_list_head + repeat(n, "1 1\n") + t, {}}; },
         "tallylong: limit of 3000 rows reached, input left unprocessed\n", "", 3000},
        {"ratio", RATIO, 100, [](int n, const std::string& t) { return histograms(n, t, "lumtab.12.00_004.dat"); },
         "ratio: limit of 100 rows reached, input left unprocessed\n", "", 100},
        {"diff", DIFF, 100, [](int n, const std::string& t) { return histograms(n, t, "lumtab.12.00_004.dat"); },
         "diff: limit of 100 rows reached, input left unprocessed\n", "", 100},
        {"quotient", QUOTIENT, 100,
         [](int n, const std::string& t) { return histograms(n, t, "padova_lumtab.10.10_004.dat"); },
         "quotient: limit of 100 rows reached, input left unprocessed\n", "", 100},
        // Two headings, 25 shares, the total.
        {"dew", DEW, 25,
         [](int n, const std::string& t) { return Input{"shares\nbox V B-V Teff R Vbox N EW F\n" + repeat(n, dew_box) + t, {}}; },
         "dew: limit of 25 boxes reached, input left unprocessed\n", "", 28},
        // The report comes when the boxes are read, and the line is analysed
        // all the same: its warning.
        {"ewmatch boxes", EWMATCH, 40,
         [](int n, const std::string& t) { return Input{driver_boxes(n, false) + t, {{"vek.lines", molecule_lines(1)}}}; },
         "ewmatch: limit of 40 boxes reached, input left unprocessed\n", "", 1},
        {"ewmatch lines", EWMATCH, 1000,
         [](int n, const std::string& t) { return Input{driver_boxes(40, false), {{"vek.lines", molecule_lines(n) + t}}}; },
         "ewmatch: limit of 1000 lines reached, input left unprocessed\n", "", 1000},
        {"ewmatchlinked lines", EWMATCHLINKED_PROGRAM, 1000,
         [](int n, const std::string& t) { return Input{driver_boxes(2, true), {{"vek.lines", molecule_lines(n) + t}}}; },
         "ewmatchlinked: limit of 1000 lines reached, input left unprocessed\n", "", 1000},
    };
}

progtest::Result run(const Case& c, const progtest::WorkDir& dir, const Input& in) {
    for (const auto& [name, content] : in.files) {
        fs::create_directories((dir / name).parent_path());
        dir.write(name, content);
    }
    progtest::Options options;
    options.stdin_text = in.stdin_text;
    return progtest::run(c.exe, dir, options);
}

TEST(InputLimit, InputBeyondTheBoundIsReportedAfterTheOutputOfTheInputWithinIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        progtest::WorkDir at, beyond;
        const auto within = run(c, at, c.input(c.rows_at_bound, "\n   \n\t\n"));
        const auto over = run(c, beyond, c.input(c.rows_at_bound + 1, ""));
        EXPECT_EQ(within.status, 0) << within.err;
        EXPECT_EQ(within.err, "");
        EXPECT_EQ(over.status, 1);
        EXPECT_EQ(over.err, c.report);
        EXPECT_EQ(over.out, within.out);
        const std::string output = c.output.empty() ? within.out : at.read(c.output);
        EXPECT_EQ(lines_of(output).size(), c.records);
        // Every file the runs leave besides their inputs is the same.
        const Input inputs = c.input(0, "");
        for (const std::string& name : at.files()) {
            if (!inputs.files.count(name)) {
                EXPECT_EQ(beyond.read(name), at.read(name)) << name;
            }
        }
    }
}

}  // namespace
