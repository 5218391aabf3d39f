// lumtab, midpoints, runsum, binhist, rot, tallylong, ratio, diff and
// quotient run as programs. Expected values are derived by hand in the
// comments or, where rounding matters, in python3 from the formulas with
// single precision emulated by struct pack/unpack 'f'.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace {

namespace fs = std::filesystem;
using progtest::lines_of;

// Runs a program with `input` on standard input.
progtest::Result feed(const std::string& exe, const progtest::WorkDir& dir, const std::string& input = "") {
    progtest::Options options;
    options.stdin_text = input;
    return progtest::run(exe, dir, options);
}

// Runs of a program on standard input that end normally with the expected
// standard output and nothing on standard error.
struct StdoutCase {
    const char* what;
    std::string input, out;
};
void expect_outputs(const std::string& exe, const std::vector<StdoutCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progtest::WorkDir dir;
        auto r = feed(exe, dir, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

std::string repeat(const std::string& line, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += line;
    return s;
}

// ---- lumtab ---------------------------------------------------------------

TEST(Lumtab, FluxPerMagnitudeAsAFractionOfTheTotal) {
    const std::string headings = "luminosity function\nMv  x  y  NS\n";
    expect_outputs(LUMTAB, {
        // F(2) = 10^-0.4, F(3) = 10^-0.8 (0.4f widened), steps of 1:
        // fractions F / (F(2) + F(3)), 9 digits (python3).
        {"steps of one", headings + "0 0.5 9 1\n1 0.6 9 1\n2 0.7 9 1\n",
         "  1.  0.  0.5  0.  0.\n"
         "  1.  1.  0.6  0.715252754  0.715252754\n"
         "  1.  2.  0.7  0.284747246  1.\n"},
        // One step of 2 mag: the only flux, per magnitude, is half the total.
        {"a step of two", headings + "0 0.5 9 3\n2 0.5 9 3\n", "  3.  0.  0.5  0.  0.\n  3.  2.  0.5  0.5  0.5\n"},
        // A single row: SUM = 0 and its fraction 0/0.
        {"one row", headings + "0 0.5 9 1\n", "  1.  0.  0.5  NaN  NaN\n"},
    });
}

TEST(Lumtab, RowsBeyondTheHundredAreReportedAfterTheTable) {
    const std::string headings = "h\nh\n";
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += std::to_string(i) + " 0 0 1\n";
    const std::string report = "lumtab: limit of 100 rows reached, input left unprocessed\n";
    struct Case {
        std::string tail, err;
    };
    const Case cases[] = {{"", ""}, {"\n   \n", ""}, {"100 0 0 1\n", report}, {"\nnot even numbers\n", report}};
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        auto r = feed(LUMTAB, dir, headings + hundred + c.tail);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(r.err, c.err);
        auto rows = lines_of(r.out);
        ASSERT_EQ(rows.size(), 100u);
        // Equal steps and counts: the fractions of rows 2 to 100 add up to 1.
        EXPECT_EQ(rows[99].substr(0, 9), "  1.  99.");
        EXPECT_EQ(rows[99].substr(rows[99].size() - 4), "  1.") << rows[99];
    }
}

TEST(Lumtab, InputEndingBeforeTheFirstRowIsAFailure) {
    for (const char* input : {"", "h\n", "h\nh\n", "h\nh\n0 0.5 9\n"}) {
        progtest::WorkDir dir;
        auto r = feed(LUMTAB, dir, input);
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\": end of file\n");
    }
}

// ---- midpoints --------------------------------------------------------------

// A wide count row: the magnitude in columns 35-41 and the values from
// column 105, other columns filled with numbers the program must ignore.
std::string wide_row(const char* mag, const char* values) {
    char r[200];
    std::snprintf(r, sizeof r, "%-34s%7s%-63s%-36s", " 99 99 99 99 99 99 99 99 99 99 99", mag,
                  " 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77", values);
    return r;
}

TEST(Midpoints, AveragesOfNeighbouringRowsOverTheirStep) {
    const std::string headings = "title\ncolumns\nunits\n";
    progtest::WorkDir dir;
    // M = -1.5 + 13.25 and -0.5 + 13.25: midpoint 12.25, D = 11.75 - 12.75 =
    // -1, so (5 + 7) / 2 / -1 = -6, (10 + 14) / 2 / -1 = -12, (14 + 18) / 2 /
    // -1 = -16; then 12.75 and 13.75: (7 + 1) / 2, (14 + 2) / 2 and
    // (18 + 3) / 2, negated.
    auto r = feed(MIDPOINTS, dir,
                 headings + wide_row("-1.50", "5 10 14 999") + "\n" + wide_row("-0.50", "7, 14, 18") + "\n" +
                     wide_row("0.50", "1 2 3") + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "    12.250    -6.00000   -12.00000   -16.00000\n"
              "    13.250    -4.00000    -8.00000   -10.50000\n");
}

TEST(Midpoints, ShortInputBlankFieldsAndTheRowBound) {
    const std::string headings = "title\ncolumns\nunits\n";
    const std::string row = wide_row("1.00", "1 1 1") + "\n";
    struct Case {
        const char* what;
        std::string input;
        int status;
        std::size_t rows;
    };
    const Case cases[] = {
        {"no first row", headings, 2, 0},
        {"one row only", headings + row, 0, 0},
        {"blank magnitude after a row", headings + row + row + wide_row("", "1 1 1") + "\n", 2, 1},
        {"blank values", headings + row + wide_row("2.00", "") + "\n", 2, 0},
        // The first row and 1000 more are read; the rest is not, and the
        // run says so.
        {"1002 rows", headings + repeat(row, 1002), 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progtest::WorkDir dir;
        auto r = feed(MIDPOINTS, dir, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(lines_of(r.out).size(), c.rows);
        if (c.status == 2) {
            EXPECT_EQ(r.err.substr(0, 12), "read failed:");
        }
        if (c.status == 1) {
            EXPECT_EQ(r.err, "midpoints: limit of 1000 rows reached, input left unprocessed\n");
        }
    }
}

// ---- runsum ---------------------------------------------------------------

TEST(Runsum, CumulativeFluxFromTheStartRow) {
    expect_outputs(RUNSUM, {
        // p = 1 at Mv 0 and float(10^(-0.4f * 2.5)) = 0.099999994 at 2.5:
        // C1 = 1, 1 + p; C2 = 2, 2; C3 = 0, 4p (python3).
        {"two rows", "0 1 2 0\n2.5 1 0 4\n",
         "    30.000       0.00000       0.00000       0.00000\n"
         "     0.000       0.90909       1.00000       0.00000\n"
         "     2.500       1.00000       1.00000       1.00000\n"},
        {"empty input", "", "    30.000           NaN           NaN           NaN\n"},
    });
    // The start row and 999 data rows.
    progtest::WorkDir dir;
    auto r = feed(RUNSUM, dir, repeat("1 1 1 1\n", 1005));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "runsum: limit of 1000 rows reached, input left unprocessed\n");
    auto rows = lines_of(r.out);
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[999], "     1.000       1.00000       1.00000       1.00000");
}

// ---- binhist ----------------------------------------------------------------

// The 36 bin centres as written, E(k) + 0.15 with E(k) accumulated in
// double from -2.5 in steps of 0.3 (python3).
const char* const kBinCentres[36] = {
    "    -2.350", "    -2.050", "    -1.750", "    -1.450", "    -1.150", "    -0.850", "    -0.550", "    -0.250",
    "     0.050", "     0.350", "     0.650", "     0.950", "     1.250", "     1.550", "     1.850", "     2.150",
    "     2.450", "     2.750", "     3.050", "     3.350", "     3.650", "     3.950", "     4.250", "     4.550",
    "     4.850", "     5.150", "     5.450", "     5.750", "     6.050", "     6.350", "     6.650", "     6.950",
    "     7.250", "     7.550", "     7.850", "     8.150"};

std::string histogram(const std::vector<std::pair<int, const char*>>& filled) {
    std::string h;
    for (int k = 0; k < 36; ++k) {
        std::string value = "   0.00000";
        for (const auto& [bin, v] : filled)
            if (bin == k + 1) value = v;
        h += kBinCentres[k] + value + "\n";
    }
    return h;
}

TEST(Binhist, ThirtySixBinsOfPointThreeMagnitudes) {
    progtest::WorkDir dir;
    // Total 10. -2.5 and -2.2 (read as -2.2000000477, below the edge -2.2)
    // fall into bin 1: 0.3; 7.7 (7.6999998) into bin 34: 0.3; 8.0 into bin
    // 36 (from 7.9999999999999964): 0.4; 8.3 (8.3000002) lies above the last
    // edge 8.299999999999997 and -2.6 below the first: dropped.
    auto r = feed(BINHIST, dir,
                 "   Mv     (B-V)  Teff ...\n Vtotal =   10.0000000\n"
                 "-2.5 1\n-2.2 2\n7.7 3\n8.0 4\n8.3 100\n-2.6 100\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, histogram({{1, "   0.30000"}, {34, "   0.30000"}, {36, "   0.40000"}}));
    EXPECT_EQ(lines_of(r.out)[35], "     8.150   0.40000");
}

TEST(Binhist, UsesTheFirst3000PairsAndNeedsTheTotalSecond) {
    progtest::WorkDir dir;
    // 3001 pairs of flux 1 and a total of 3000: the 3001st would make 1.00033.
    auto r = feed(BINHIST, dir, "heading\n Vtotal =   3000.\n" + repeat("-2.4 1\n", 3001));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "binhist: limit of 3000 rows reached, input left unprocessed\n");
    EXPECT_EQ(r.out, histogram({{1, "   1.00000"}}));

    // The total line still last: the first pair stands in its place and the
    // total line is met as a pair that is not a number. Nothing is written.
    r = feed(BINHIST, dir, "heading\n   1.00000 0.500000E+00\n   2.00000 0.500000E+00\n Vtotal =   1.\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\": bad real \"Vtotal\"\n");

    r = feed(BINHIST, dir, "heading only\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\": end of file\n");
}

// ---- rot and tallylong ----------------------------------------------------------

TEST(RunningFraction, SinglePrecisionFractionAndTheRowBounds) {
    struct Case {
        const char* exe;
        std::string input;
        std::size_t rows;
        std::string last;
        std::string err = "";
    };
    const Case cases[] = {
        // 0.25, then float(0.25) + 0.5.
        {ROT, "heading\n Vtotal =   4.\n10.5 1\n11.5 2\n", 2, "   11.5000    0.750000"},
        {TALLYLONG, "heading\n Vtotal =   4.\n10.5 1\n11.5 2\n", 2, "   11.5000    0.750000"},
        // r = float(q) + 1/T row after row; the float carried between rows
        // falls behind the exact sum (python3).
        {ROT, "heading\n Vtotal =   1000.\n" + repeat("1 1\n", 1000), 1000, "    1.0000    0.999991"},
        {TALLYLONG, "heading\n Vtotal =   3000.\n" + repeat("1 1\n", 3000), 3000, "    1.0000    0.999970"},
        // Longer lists are cut at 1000 and 3000 rows, and the runs say so.
        {ROT, "heading\n Vtotal =   1000.\n" + repeat("1 1\n", 1100), 1000, "    1.0000    0.999991",
         "rot: limit of 1000 rows reached, input left unprocessed\n"},
        {TALLYLONG, "heading\n Vtotal =   3000.\n" + repeat("1 1\n", 3100), 3000, "    1.0000    0.999970",
         "tallylong: limit of 3000 rows reached, input left unprocessed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + std::to_string(c.rows));
        progtest::WorkDir dir;
        auto r = feed(c.exe, dir, c.input);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << r.err;
        EXPECT_EQ(r.err, c.err);
        auto rows = lines_of(r.out);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.back(), c.last);
    }
    // Rows already written stay when a later pair is not a number.
    progtest::WorkDir dir;
    auto r = feed(ROT, dir, "heading\n Vtotal =   4.\n10.5 1\n Vtotal =   4.\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "   10.5000    0.250000\n");
}

// ---- ratio, diff and quotient --------------------------------------------------

const char* kModel = "lumtab.12.00_004.dat";
const char* kSecondModel = "padova_lumtab.10.10_004.dat";
const char* kObserved = "47tuc.vflux_hist.dat";

TEST(HistogramComparison, PairsWithTwoPositiveFractions) {
    struct Case {
        const char* what;
        const char* exe;
        std::string model, observed, out;
        int status = 0;
    };
    // Centres as binhist writes them against centres typed by hand; empty
    // bins (0 in either file) are skipped without a look at their magnitudes.
    const std::string model = "    -2.350   0.10000\n    -2.050   0.00000\n    -1.750   0.20000\n    -1.450   0.40000\n";
    const std::string observed = "-2.35 0.1\n-9.99 0.5\n-1.75 0.0\n-1.45 0.04\n";
    const Case cases[] = {
        // 0.1 / 0.1 and 0.04 / 0.4, log10 0 and -1.
        {"ratio", RATIO, model, observed,
         "  -2.35000       1.00000     0.00000\n"
         "  -1.45000       0.10000    -1.00000\n"},
        {"diff", DIFF, model, observed,
         "  -2.35000       0.00000\n"
         "  -1.45000      -0.36000\n"},
        {"quotient", QUOTIENT, model, observed,
         "  -2.35000       1.00000\n"
         "  -1.45000       0.10000\n"},
        // The shorter file ends the walk.
        {"shorter observed", RATIO, model, "-2.35 0.2\n", "  -2.35000       2.00000     0.30103\n"},
        {"shorter model", DIFF, "-2.35 0.2\n", observed, "  -2.35000      -0.10000\n"},
        {"empty model", RATIO, "", observed, ""},
        // A magnitude mismatch in a counted pair ends the run after the
        // rows before it.
        {"mismatch", RATIO, model, "-2.35 0.1\n-2.05 0\n-1.70 0.2\n-1.45 0.4\n",
         "  -2.35000       1.00000     0.00000\n Error: mv_th not equal to mv_obs -1.75 -1.7\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progtest::WorkDir dir;
        dir.write(std::string(c.exe) == QUOTIENT ? kSecondModel : kModel, c.model);
        dir.write(kObserved, c.observed);
        auto r = feed(c.exe, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(HistogramComparison, AtMostAHundredBins) {
    // Records left in both files are pairs the bound leaves out; records
    // left in one file only end with the shorter file in any case.
    struct Case {
        int model, observed;
        std::string err;
    };
    const Case cases[] = {
        {120, 120, "diff: limit of 100 rows reached, input left unprocessed\n"},
        {101, 101, "diff: limit of 100 rows reached, input left unprocessed\n"},
        {120, 100, ""},
        {100, 101, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " and " + std::to_string(c.observed));
        progtest::WorkDir dir;
        dir.write(kModel, repeat("1.0 0.5\n", c.model));
        dir.write(kObserved, repeat("1.0 0.5\n", c.observed));
        auto r = feed(DIFF, dir);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, repeat("   1.00000       0.00000\n", 100));
    }
}

TEST(HistogramComparison, AMissingInputIsAFailureAndCreatesNothing) {
    struct Case {
        const char* exe;
        const char* present;  // the one input that exists, or nullptr
        std::string missing;
        int unit;
    };
    const Case cases[] = {
        {RATIO, nullptr, kModel, 7},
        {RATIO, kModel, kObserved, 8},
        {DIFF, kObserved, kModel, 7},
        {QUOTIENT, kModel, kSecondModel, 7},  // the first model is not the one quotient reads
        {QUOTIENT, kSecondModel, kObserved, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " without " + c.missing);
        progtest::WorkDir dir;
        if (c.present) dir.write(c.present, "-2.35 0.1\n");
        auto r = feed(c.exe, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "open failed: unit " + std::to_string(c.unit) + ", file \"" + c.missing +
                             "\": file does not exist\n");
        EXPECT_EQ(dir.files(), c.present ? std::vector<std::string>{c.present} : std::vector<std::string>{});
    }
}

// ---- the pipeline on a shipped isochrone -----------------------------------------

TEST(HistogramPipeline, IsochroneFluxListHistogramAndItsComparisonWithItself) {
    progtest::WorkDir dir;
    fs::create_directory_symlink(fs::path(ISOCHRONE_DIR) / "isochrones1", dir / "isochrones1");
    auto r = feed(ISOLIGHT, dir, "10.10\n0.0004\nn\nflux.list\n");
    ASSERT_EQ(r.status, 0) << r.err;

    // The total line moved from last to second.
    auto flux_list = lines_of(dir.read("flux.list"));
    ASSERT_EQ(flux_list.back().substr(0, 10), " Vtotal = ");
    std::string moved = flux_list[0] + "\n" + flux_list.back() + "\n";
    for (std::size_t k = 1; k + 1 < flux_list.size(); ++k) moved += flux_list[k] + "\n";
    auto hist = feed(BINHIST, dir, moved);
    ASSERT_EQ(hist.status, 0) << hist.err;
    auto bins = lines_of(hist.out);
    ASSERT_EQ(bins.size(), 36u);
    std::size_t filled = 0;
    double sum = 0;
    for (const auto& b : bins) {
        double v = std::stod(b.substr(10));
        filled += v > 0;
        sum += v;
    }
    // The bins hold the share of the V flux from Mv -2.5 to 8.3; the lower
    // main sequence lies outside them.
    double inside = 0;
    for (std::size_t k = 1; k + 1 < flux_list.size(); ++k) {
        const double mv = std::stod(flux_list[k].substr(0, 10));
        if (mv >= -2.5 && mv < 8.3) inside += std::stod(flux_list[k].substr(10));
    }
    EXPECT_NEAR(sum, inside / std::stod(flux_list.back().substr(10)), 36 * 0.5e-5);
    EXPECT_GE(filled, 25u);

    dir.write(kModel, hist.out);
    dir.write(kSecondModel, hist.out);
    dir.write(kObserved, hist.out);
    for (const char* exe : {RATIO, DIFF, QUOTIENT}) {
        SCOPED_TRACE(exe);
        auto c = feed(exe, dir);
        ASSERT_EQ(c.status, 0) << c.err;
        auto rows = lines_of(c.out);
        ASSERT_EQ(rows.size(), filled);
        for (const auto& row : rows) {
            const std::string values = row.substr(10);
            if (std::string(exe) == RATIO) {
                EXPECT_EQ(values, "       1.00000     0.00000");
            } else if (std::string(exe) == DIFF) {
                EXPECT_EQ(values, "       0.00000");
            } else {
                EXPECT_EQ(values, "       1.00000");
            }
        }
    }
}

}  // namespace
