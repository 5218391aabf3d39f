// ewmatchone, and the program linked from its object module, run with the
// test engine as "ewfind" on the real grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/tests/drivertest.hpp"

namespace {

using namespace drivertest;

std::vector<Box> boxes25() {
    auto b = grid_boxes(25);
    for (auto& box : b) box.nstar = 3;  // all positive: boxes 1-9 lose theirs all the same
    return b;
}

std::string input_file(const std::string& record) { return "single line\n" + record + "\n"; }

TEST(Ewmatchone, ConvergesInTheThirdIterationAndReportsEveryIteration) {
    for (const char* exe : {EWMATCHONE, EWMATCHONE_OBJ_TEST}) {
        progtest::WorkDir dir;
        auto boxes = boxes25();
        // Start 0.4: W = 10^(0.4 + 1.6) S = 100 S is strong, 20 mA weak, so
        // the first step (exponent 1.5) overshoots onto the linear part; the
        // second lands on log10(20 / S) - 1.6 and the third iteration meets it.
        dir.write("INPUT", input_file(line_record("LIN01", 5000.0, 26.0, 1.0, 1.6, 20.0)));
        auto r = run_driver(exe, dir, box_file("EW", boxes));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto out = lines_of(r.out);
        ASSERT_EQ(out.size(), 3u * 28u + 28u) << r.out;
        double s = curve_sum(boxes, 1.0, 9);
        for (int it = 0; it < 3; ++it) {
            EXPECT_EQ(out[it * 28], "i,   EW(i),  frac_EW");
            for (int n = 1; n <= 9; ++n) {  // no weight: a share of 0
                const std::string& row = out[it * 28 + n];
                EXPECT_EQ(row.substr(0, 3), " " + std::to_string(n) + " ") << row;
                EXPECT_EQ(row.substr(row.size() - 4), "  0.") << row;
            }
            EXPECT_EQ(out[it * 28 + 26], "iatom,abund,ewavg,ewobs");
        }
        EXPECT_EQ(out[27].substr(0, 16), " 26  0.400000006");
        EXPECT_EQ(out[27].substr(out[27].size() - 5), "  20.");
        // The chain with the engine's four-decimal abundance A':
        // A1 = A0 + 1.5 log10(20 / 100 S); A2 = A1 + (T - A1'), T = log10(20/S) - 1.6;
        // the third iteration's width 20 10^(A2' - T), reported A3 = A2 + (T - A2').
        const double a0 = static_cast<double>(0.4f), target = std::log10(20.0 / s) - 1.6;
        const double a1 = a0 + 1.5 * std::log10(20.0 / (100.0 * s));
        const double a2 = a1 + (target - model_abund(a1));
        const double a3 = a2 + (target - model_abund(a2));
        char result[64];
        std::snprintf(result, sizeof result, "%10.2f%8d%10.3f", 20.0 * std::pow(10.0, model_abund(a2) - target), 26, a3);
        EXPECT_EQ(out[84], "  EW_avg   IATOM  Abundance");
        EXPECT_EQ(out[85], result);
        EXPECT_EQ(out[86], "  I      WT(I)");
        EXPECT_EQ(out[87], "    1    0.000000");
        EXPECT_EQ(out[95], "    9    0.000000");
        EXPECT_NE(out[96], "   10    0.000000");
        EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 75u);  // boxes 1-9 run too
        EXPECT_FALSE(dir.exists("fort.9"));
        EXPECT_FALSE(dir.exists("log.output"));
    }
}

TEST(Ewmatchone, ALineThatNeverConvergesEndsSilentlyAfter50Iterations) {
    progtest::WorkDir dir;
    dir.write("INPUT", input_file(line_record("FIX01", 5000.0, 26.0, 40.0, -5.0, 20.0)));
    auto r = run_driver(EWMATCHONE, dir, box_file("EW and anything after column 2", boxes25()));
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = lines_of(r.out);
    ASSERT_EQ(out.size(), 50u * 28u);
    EXPECT_EQ(out.back().substr(0, 4), " 26 ");
}

TEST(Ewmatchone, AnObservedWidthThatIsNotPositiveEndsAfterTheFirstIterationReport) {
    for (double ewobs : {0.0, -3.0}) {
        progtest::WorkDir dir;
        dir.write("INPUT", input_file(line_record("LIN01", 5000.0, 26.0, 1.0, 1.6, ewobs)));
        auto r = run_driver(EWMATCHONE, dir, box_file("EW", boxes25()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The report of iteration 1, then the end as for a line that does
        // not converge.
        auto out = lines_of(r.out);
        ASSERT_EQ(out.size(), 28u) << r.out;
        EXPECT_EQ(out[0], "i,   EW(i),  frac_EW");
        EXPECT_EQ(out[26], "iatom,abund,ewavg,ewobs");
        EXPECT_EQ(out[27].substr(0, 16), " 26  0.400000006");
        EXPECT_EQ(out[27].substr(out[27].size() - 4), ewobs == 0.0 ? "  0." : " -3.");
        EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 25u);
    }
}

TEST(Ewmatchone, RunEndsBeforeAnyEngineRun) {
    struct Case {
        const char* keyword;
        const char* input;  // nullptr: no "INPUT"
        int status;
        const char* out;
        const char* err;
    };
    const std::string fine = input_file(line_record("LIN01", 5000.0, 26.0, 1.0, 1.6, 20.0));
    const std::string molecule = input_file(line_record("CN   ", 4000.0, 607.0, 1.0, 1.6, 20.0));
    // ewobs not in columns 76-80: the record is read by its columns
    const std::string shifted = "single line\nLIN01  5000.000      26.0     1.000     1.600    20.0\n";
    const Case cases[] = {
        {"XX", nullptr, 2, "", "open failed: unit 8, file \"INPUT\": file does not exist\n"},
        {"XX", fine.c_str(), 0, "", ""},
        {"EW", molecule.c_str(), 1, " >>>Warning: line CN    at   4000. has no solar abundance\n", ""},
        {"EW", shifted.c_str(), 2, "", "read failed: unit 8, file \"INPUT\", record 2, columns 76-80: end of record\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.input) dir.write("INPUT", c.input);
        auto r = run_driver(EWMATCHONE, dir, box_file(c.keyword, boxes25()));
        EXPECT_EQ(r.status, c.status) << c.keyword;
        EXPECT_EQ(r.out, c.out) << c.keyword;
        EXPECT_EQ(r.err, c.err) << c.keyword;
        EXPECT_FALSE(dir.exists("engine.log"));
    }
}

TEST(Ewmatchone, BoxValuesThatAreNotFiniteAreRefusedWhenTheBoxFileIsRead) {
    // The check is the one of every driver; ewmatchone reads no [M/H]. Box 5
    // gets no weight, but its model would be built all the same.
    const std::string boxes = box_file("EW", boxes25());
    struct Case {
        std::string input;
        const char* out;
    };
    const Case cases[] = {
        {with_box_value(boxes, 5, 5, "Inf"), " ERROR: MICROTURBULENCE IN BOX ROW 5 IS NOT A FINITE NUMBER:  Infinity\n"},
        {with_box_value(boxes, 25, 6, "NaN"), " ERROR: RADIUS IN BOX ROW 25 IS NOT A FINITE NUMBER:  NaN\n"},
    };
    for (const char* exe : {EWMATCHONE, EWMATCHONE_OBJ_TEST}) {
        for (const auto& c : cases) {
            progtest::WorkDir dir;
            dir.write("INPUT", input_file(line_record("LIN01", 5000.0, 26.0, 1.0, 1.6, 20.0)));
            auto r = run_driver(exe, dir, c.input);
            EXPECT_EQ(r.status, 1) << c.out << r.err;
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, "") << c.out;
            EXPECT_EQ(dir.files(), std::vector<std::string>{"INPUT"}) << c.out;
        }
    }
}

}  // namespace
