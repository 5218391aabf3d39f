// ewmatch run as a program with the test engine as "ewfind" and the real
// grid; expected abundances from the test engine's curve of growth.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "driver/tests/drivertest.hpp"

namespace {

using namespace drivertest;
const std::string kEwmatch = EWMATCH;
const std::string kHeading = " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc";

TEST(Ewmatch, LinearCurveConvergesInTheSecondIterationForFeIAndFeII) {
    progtest::WorkDir dir;
    auto boxes = grid_boxes(40);
    dir.write("vek.lines", "linear curve of growth\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n" +
                               line_record("LIN02", 5200.0, 26.1, 2.0, -5.0, 15.0) + "\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // W = 10^(A + gf) S: from A = 7.50 - 1.5 = 6.0 both reduced widths lie on
    // the linear part, so one step lands on A1 = log10(EWobs / S) - gf. The
    // engine sees A1 with four decimals, so the second iteration's width is
    // EWobs 10^(A1' - A1) and the reported abundance A1 + (A1 - A1').
    double s = curve_sum(boxes, 1.0);
    auto row = [&](const char* id, double wave, double ep, double ewobs) {
        double a1 = std::log10(ewobs / s) + 5.0, a1r = model_abund(a1);
        return result_row(id, wave, ep, -5.0, ewobs, 2 * a1 - a1r, ewobs * std::pow(10.0, a1r - a1));
    };
    EXPECT_EQ(r.out, kHeading + "\n\n" + row("LIN01", 5000.0, 1.0, 20.0) + "\n" + row("LIN02", 5200.0, 2.0, 15.0) + "\n");
    // Two iterations of 40 boxes per line; Fe II starts from the iron entry
    // and hands the builder atom 26.
    auto runs = lines_of(dir.read("engine.log"));
    ASSERT_EQ(runs.size(), 160u);
    EXPECT_EQ(runs[0], "26 6.000000 4250.0");
    EXPECT_EQ(runs[80], "26 6.000000 4250.0");
    for (int n : {7, 10, 40}) {
        EXPECT_TRUE(dir.exists("output." + std::to_string(n)));
        EXPECT_TRUE(dir.exists("log." + std::to_string(n)));
    }
    // The run ended at the end of the list: "INPUT" holds only the heading.
    EXPECT_EQ(dir.read("INPUT"), std::string("linear curve of growth") + std::string(58, ' ') + "\n");
}

TEST(Ewmatch, StepExponentsTwoAndOneAndAHalf) {
    progtest::WorkDir dir;
    auto boxes = grid_boxes(40);
    // W = (10^(A+gf) Teff/5000)^p. With p = 1/2 and both widths strong the
    // step of exponent 2 is exact; with p = 2/3, one width strong and one
    // weak, so is the step of exponent 1.5.
    dir.write("vek.lines", "power curves\n" + line_record("POW01", 5000.0, 26.0, 0.5, 0.0, 100.0) + "\n" +
                               line_record("POW02", 5000.0, 26.0, 0.0, -3.0, 20.0, "0.6666666666666667") + "\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    // The second iteration: W = EWobs 10^(p (A1' - A1)), A1' as the engine
    // reads it, then one more step with exponent 2 (both strong) or 1 (both
    // weak).
    auto row = [](const char* id, double gf, double ewobs, double p, double a1, double e2) {
        double a1r = model_abund(a1);
        double w = ewobs * std::pow(10.0, p * (a1r - a1));
        return result_row(id, 5000.0, p, gf, ewobs, a1 + e2 * std::log10(ewobs / w), w);
    };
    double a1 = 2.0 * std::log10(100.0 / curve_sum(boxes, 0.5));
    double a2 = 1.5 * std::log10(20.0 / curve_sum(boxes, 2.0 / 3.0)) + 3.0;
    EXPECT_EQ(r.out, kHeading + "\n\n" + row("POW01", 0.0, 100.0, 0.5, a1, 2.0) + "\n" +
                         row("POW02", -3.0, 20.0, 2.0 / 3.0, a2, 1.0) + "\n");
    EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 160u);
}

TEST(Ewmatch, LinesAroundAnUnconvergedLineAndTheToleranceBoundary) {
    progtest::WorkDir dir;
    auto boxes = single_weight_boxes(40);
    // Line 1: W - EWobs is exactly the tolerance 0.019999999552965164, which
    // converges; line 2: W one step of the double grid above it, which never
    // does; line 3: a linear curve.
    dir.write("vek.lines", "boundary\n" +
                               line_record("FIX01", 5000.0, 26.0, 0.0, -5.0, 1.0, "1.0199999995529652") + "\n" +
                               line_record("FIX02", 5100.0, 26.0, 0.0, -5.0, 1.0, "1.0199999995529654") + "\n" +
                               line_record("LIN03", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    dir.write("fort.9", "stale\n");
    dir.write("log.output", "stale\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    double a_fix = 6.0 + std::log10(1.0 / 1.0199999995529652);
    // box 1 alone: Teff 5000 gives S = 1
    double a_lin = std::log10(20.0) + 5.0, a_lin_r = model_abund(a_lin);
    double w_lin = 20.0 * std::pow(10.0, a_lin_r - a_lin);
    std::string row1 = result_row("FIX01", 5000.0, 1.0199999995529652, -5.0, 1.0, a_fix, 1.0199999995529652);
    std::string row3 = result_row("LIN03", 5200.0, 1.0, -5.0, 20.0, 2 * a_lin - a_lin_r, w_lin);
    EXPECT_EQ(r.out, kHeading + "\n\n" + row1 + "\n >>>Warning: line FIX02 at   5100. did not converge\n" + row3 + "\n");
    EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 40u + 800u + 80u);

    // Blocks: 44 records for line 1, 42 for every later line; "fort.9" holds
    // the latest, "log.output" all of them.
    auto block = [](const std::string& row, double ew1, double ew_other, bool first) {
        std::string b = first ? kHeading + "\n\n" : "";
        b += row.substr(0, 46) + "\n  I      EW(I)     WT(I)   EW(I)*WT(I)\n";
        char rec[64];
        for (int n = 1; n <= 40; ++n) {
            double wt = n == 1 ? 1.0 : 0.0, ew = n == 1 ? ew1 : ew_other;
            std::snprintf(rec, sizeof rec, "%5d  %10.6f%10.6f%10.6f\n", n, ew, wt, ew * wt);
            b += rec;
        }
        return b;
    };
    std::string block1 = block(row1, 1.0199999995529652, 1.0199999995529652, true);
    // boxes 2 to 40 have Teff 4500: W = 10^(A + gf) 0.9
    std::string block3 = block(row3, w_lin, 0.9 * w_lin, false);
    EXPECT_EQ(lines_of(block1).size(), 44u);
    EXPECT_EQ(lines_of(block3).size(), 42u);
    EXPECT_EQ(dir.read("fort.9"), block3);
    EXPECT_EQ(dir.read("log.output"), block1 + block3);
}

TEST(Ewmatch, AnAppendToTheRunLogThatFailsEndsTheRun) {
    progtest::WorkDir dir;
    // The engine gives line 1 its observed width at once: it converges in
    // its first iteration. A directory "log.output" outlives the removal at
    // the start and takes no append.
    dir.write("vek.lines", "h\n" + line_record("FIX01", 5000.0, 26.0, 0.0, -5.0, 1.0, "1.0") + "\n" +
                               line_record("LIN02", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    std::filesystem::create_directory(dir / "log.output");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", single_weight_boxes(40)));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(ends_with_append_failure(r.err)) << r.err;
    // Line 1's row stands; line 2 is never analysed.
    EXPECT_EQ(r.out, kHeading + "\n\n" + result_row("FIX01", 5000.0, 1.0, -5.0, 1.0, 6.0, 1.0) + "\n");
    EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 40u);
}

TEST(Ewmatch, MetallicityAboveTheGridIsClampedAfterTheFirstLine) {
    progtest::WorkDir dir;
    auto boxes = single_weight_boxes(40);
    dir.write("vek.lines", "rich\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -8.5, 2.0) + "\n" +
                               line_record("LIN02", 5000.0, 26.0, 1.0, -8.5, 2.0) + "\n");
    auto r = run_driver(EWMATCH_RICHGRID, dir, box_file("EW   1.5", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    double a1 = std::log10(2.0) + 8.5, a1r = model_abund(a1);
    std::string row = result_row("LIN01", 5000.0, 1.0, -8.5, 2.0, 2 * a1 - a1r, 2.0 * std::pow(10.0, a1r - a1));
    std::string row2 = "LIN02" + row.substr(5);
    EXPECT_EQ(r.out, "STAR IS MORE METAL RICH THAN +1.0: +1.0 MODEL USED\n" + kHeading + "\n\n" + row + "\n" +
                         row2 + "\n");
    auto runs = lines_of(dir.read("engine.log"));
    ASSERT_EQ(runs.size(), 160u);
    EXPECT_EQ(runs[0].substr(0, 11), "26 9.000000");   // 7.50 + 1.5
    EXPECT_EQ(runs[80].substr(0, 11), "26 8.500000");  // 7.50 + 1.0
}

TEST(Ewmatch, RunsThatEndBeforeAnyLine) {
    struct Case {
        const char* keyword_record;
        int boxes;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"XX  -1.5", 40, 0, ""},
        {"ew  -1.5", 40, 0, ""},
        // the boxes are read before the keyword is tested
        {"XX  -1.5", 39, 2, "read failed: unit 5, file \"standard input\": end of file\n"},
        {"EW  -1.5", 39, 2, "read failed: unit 5, file \"standard input\": end of file\n"},
        // [M/H] from column 3 of record 2
        {"EW", 40, 2, "read failed: unit 5, file \"standard input\", record 2, columns 3-80: end of record\n"},
        {" EW -1.5", 40, 2, "read failed: unit 5, file \"standard input\", record 2, columns 3-80: bad real \"W\"\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("vek.lines", "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
        dir.write("fort.9", "old\n");
        auto r = run_driver(kEwmatch, dir, box_file(c.keyword_record, grid_boxes(c.boxes)));
        EXPECT_EQ(r.status, c.status) << c.keyword_record;
        EXPECT_EQ(r.out, "") << c.keyword_record;
        EXPECT_EQ(r.err, c.err) << c.keyword_record;
        EXPECT_FALSE(dir.exists("fort.9"));  // removed when the run starts
        EXPECT_FALSE(dir.exists("engine.log"));
    }
}

TEST(Ewmatch, ALineRecordWithTooFewNumbersIsNamedInTheFailureReport) {
    progtest::WorkDir dir;
    // The observed width is missing: four numbers from column 6 on.
    dir.write("vek.lines", "h\nLIN01  5000.000      26.0     1.000    -5.000\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", grid_boxes(40)));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "read failed: unit 7, file \"vek.lines\", record 2, columns 6-80: end of record\n");
    EXPECT_FALSE(dir.exists("engine.log"));
}

TEST(Ewmatch, LinesWithoutAnAbundanceAreRefusedWithoutAnEngineRun) {
    progtest::WorkDir dir;
    std::string list = "molecules and a line without width\n";
    for (int k = 1; k <= 1001; ++k) list += line_record("CN   ", 4000.0 + k, 607.0, 0.5, -1.0, 10.0) + "\n";
    dir.write("vek.lines", "h\n" + line_record("H0   ", 5000.0, 0.3, 1.0, -5.0, 10.0) + "\n" +
                               line_record("H0   ", 5001.0, 0.3, 1.0, -5.0, 0.0) + "\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", grid_boxes(40)));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, " >>>Warning: line H0    at   5000. has no solar abundance\n"
                     " >>>Warning: line H0    at   5001. has no solar abundance\n");
    EXPECT_FALSE(dir.exists("engine.log"));

    dir.write("vek.lines", list);
    r = run_driver(kEwmatch, dir, box_file("EW  -1.5", grid_boxes(40)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ewmatch: limit of 1000 lines reached, input left unprocessed\n");
    auto out = lines_of(r.out);
    ASSERT_EQ(out.size(), 1000u);  // line 1001 is never analysed
    EXPECT_EQ(out[0], " >>>Warning: line CN    at   4001. has no solar abundance");
    EXPECT_EQ(out[999], " >>>Warning: line CN    at   5000. has no solar abundance");
    EXPECT_FALSE(dir.exists("engine.log"));
}

TEST(Ewmatch, AnObservedWidthThatIsNotPositiveIsRefusedAfterItsFirstIteration) {
    progtest::WorkDir dir;
    auto boxes = single_weight_boxes(40);
    // The first iteration runs as for any line: its first build clamps
    // [M/H], so that the message comes first and the later lines start
    // from +1.0. The step then gives no finite abundance.
    dir.write("vek.lines", "h\n" + line_record("ZERO ", 5000.0, 26.0, 1.0, -8.5, 0.0) + "\n" +
                               line_record("NEG  ", 5001.0, 26.0, 1.0, -8.5, -3.0) + "\n" +
                               line_record("LIN03", 5000.0, 26.0, 1.0, -8.5, 2.0) + "\n");
    auto r = run_driver(EWMATCH_RICHGRID, dir, box_file("EW   1.5", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    // Line 3 from 8.5: box 1 alone gives W = 10^(8.5 - 8.5) = 1, one linear
    // step lands on log10(2) + 8.5, the second iteration converges.
    double a1 = std::log10(2.0) + 8.5, a1r = model_abund(a1);
    std::string row = result_row("LIN03", 5000.0, 1.0, -8.5, 2.0, 2 * a1 - a1r, 2.0 * std::pow(10.0, a1r - a1));
    EXPECT_EQ(r.out, "STAR IS MORE METAL RICH THAN +1.0: +1.0 MODEL USED\n"
                     " >>>Warning: line ZERO  at   5000. did not converge\n"
                     " >>>Warning: line NEG   at   5001. did not converge\n" +
                         row + "\n");
    auto runs = lines_of(dir.read("engine.log"));
    ASSERT_EQ(runs.size(), 40u + 40u + 80u);
    EXPECT_EQ(runs[0].substr(0, 11), "26 9.000000");   // 7.50 + 1.5
    EXPECT_EQ(runs[40].substr(0, 11), "26 8.500000");  // 7.50 + 1.0
    EXPECT_EQ(runs[80].substr(0, 11), "26 8.500000");
}

TEST(Ewmatch, BoxValuesThatAreNotFiniteAreRefusedWhenTheBoxFileIsRead) {
    // The check is the engine-linked build's (which has every case): one
    // case of each record kind here. Rows of eight values: V, colour, Teff,
    // log g, microturbulence, radius, light fraction, star count.
    const std::string boxes = box_file("EW  -1.5", grid_boxes(40));
    struct Case {
        std::string input;
        const char* out;
    };
    const Case cases[] = {
        {box_file("EW  NaN", grid_boxes(40)), " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER:  NaN\n"},
        {box_file("EW  -Inf", grid_boxes(40)), " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER: -Infinity\n"},
        {box_file("EW  inf", grid_boxes(40)), " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER:  Infinity\n"},
        {with_box_value(boxes, 40, 3, "NaN"), " ERROR: TEFF IN BOX ROW 40 IS NOT A FINITE NUMBER:  NaN\n"},
        {with_box_value(boxes, 7, 6, "Inf"), " ERROR: RADIUS IN BOX ROW 7 IS NOT A FINITE NUMBER:  Infinity\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("vek.lines", "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n" +
                                   line_record("LIN02", 5200.0, 26.1, 2.0, -5.0, 15.0) + "\n");
        auto r = run_driver(kEwmatch, dir, c.input);
        EXPECT_EQ(r.status, 1) << c.out << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "") << c.out;
        // No line was read and no model built.
        EXPECT_EQ(dir.files(), std::vector<std::string>{"vek.lines"}) << c.out;
    }
}

TEST(Ewmatch, AnEngineRunWithoutOutputEndsTheRunNamingTheMissingCopy) {
    progtest::WorkDir dir;
    progtest::WorkDir engine;
    engine.write("ewfind", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(engine / "ewfind", std::filesystem::perms::owner_all);
    dir.write("vek.lines", "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    // Copies of an earlier run must not stand in for the missing output.
    dir.write("OUTPUT", "1\n2\n3\n4\n5\n6\n7\n");
    for (int n = 1; n <= 40; ++n) dir.write("output." + std::to_string(n), "1\n2\n3\n4\n5\n6\n" + std::string(52, ' ') + "10 1\n");
    auto r = run_driver(kEwmatch, dir, box_file("EW  -1.5", grid_boxes(40)), engine.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("open failed: unit 10, file \"output.1\": file does not exist\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
