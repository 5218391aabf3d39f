// ewmatchlinked run as a program, linked with the driver's test engine in
// place of the engine and on the real grid. The engine entry records every
// "MODEL" it is handed in "models.seen", so the tests see each model build
// and each rebuild from the cache. Expected values come from the test
// engine's curve of growth, worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/tests/drivertest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

using namespace drivertest;
using enginelinktest::pad80;
const std::string kHeading = " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc";
const std::string kTableHeading = "  I      EW(I)     WT(I)   EW(I)*WT(I)";

progtest::Result run_linked(const progtest::WorkDir& dir, const std::string& boxes) {
    progtest::Options o;
    o.stdin_text = boxes;
    return progtest::run(EWMATCHLINKED_TESTENGINE, dir, o);
}

// The linked build's box parameter file: count in record 2, seven values a row.
std::string linked_boxes(const std::string& feh_and_count, const std::vector<Box>& boxes) {
    return box_file("EW" + feh_and_count, boxes, false);
}

// The models the engine was handed, in the order of the engine runs.
std::vector<std::string> models_seen(const progtest::WorkDir& dir) {
    std::vector<std::string> models;
    std::string model;
    for (const std::string& line : lines_of(dir.read("models.seen"))) {
        if (line == "----") {
            models.push_back(model);
            model.clear();
        } else {
            model += line + "\n";
        }
    }
    return models;
}

// A model fresh from the builder: its first record is "KURTYPE" alone; the
// cache writes every record 80 columns wide.
bool freshly_built(const std::string& model) { return model.rfind("KURTYPE\n", 0) == 0; }

int builds(const std::vector<std::string>& models) {
    int count = 0;
    for (const auto& m : models) count += freshly_built(m);
    return count;
}

// A free-format real: a blank, a blank or minus sign, 9 significant digits
// with a decimal point.
std::string free_real(double x) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.9g", std::fabs(x));
    std::string s = digits;
    if (s.find('.') == std::string::npos) s += '.';
    return std::string(" ") + (x < 0 ? "-" : " ") + s;
}

// The iteration trace of "fort.9".
std::string trace(int iatom, double abund, double ewavg, double ewobs) {
    return "iatom,abund,ewavg,ewobs\n " + std::to_string(iatom) + free_real(abund) + free_real(ewavg) +
           free_real(ewobs) + "\n";
}

// A width as the test engine writes it (ten significant digits).
double engine_width(double w) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", w);
    return std::strtod(text, nullptr);
}

// A diagnostic block: the row without EWcalc, the table heading and one row
// per box.
std::string block(const std::string& result_row, const std::vector<double>& ew, const std::vector<double>& wt) {
    std::string b = result_row.substr(0, 46) + "\n" + kTableHeading + "\n";
    char rec[64];
    for (std::size_t i = 0; i < ew.size(); ++i) {
        std::snprintf(rec, sizeof rec, "%5zu  %10.6f%10.6f%10.6f\n", i + 1, ew[i], wt[i], ew[i] * wt[i]);
        b += rec;
    }
    return b;
}

// The atom record as the cache writes it: (I10,5X,F10.4) in 80 columns.
std::string atom_record(int iatom, double abund) {
    char r[96];
    std::snprintf(r, sizeof r, "%10d%5s%10.4f%55s", iatom, "", abund, "");
    return r;
}

TEST(Ewmatchlinked, TwentyFiveBoxesOfThirtyRows) {
    progtest::WorkDir dir;
    auto boxes = grid_boxes(25);
    std::string input = linked_boxes("  -1.5  25", boxes);
    for (int n = 26; n <= 30; ++n) input += "box row " + std::to_string(n) + " is never read\n";
    dir.write("vek.lines", "linear curve of growth\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    auto r = run_linked(dir, input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // As in ewmatch: one linear step from 6.0 lands on A1 = log10(EWobs / S)
    // - gf, which the second iteration meets within the engine's four
    // decimals; S over the 25 boxes.
    double a1 = std::log10(20.0 / curve_sum(boxes, 1.0)) + 5.0, a1r = model_abund(a1);
    EXPECT_EQ(r.out, kHeading + "\n\n" +
                         result_row("LIN01", 5000.0, 1.0, -5.0, 20.0, 2 * a1 - a1r, 20.0 * std::pow(10.0, a1r - a1)) +
                         "\n");
    // 25 engine runs per iteration; 25 models built in the whole run, in
    // the first iteration, every later one rebuilt from its stored copy.
    ASSERT_EQ(lines_of(dir.read("engine.log")).size(), 50u);
    auto models = models_seen(dir);
    ASSERT_EQ(models.size(), 50u);
    EXPECT_EQ(builds(models), 25);
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(freshly_built(models[i])) << i;
    for (int n = 1; n <= 25; ++n) {
        EXPECT_TRUE(dir.exists("MODEL" + std::to_string(n))) << n;
        EXPECT_TRUE(dir.exists("output." + std::to_string(n))) << n;
    }
    EXPECT_FALSE(dir.exists("MODEL26"));
    EXPECT_FALSE(dir.exists("output.26"));
    // "fort.9": the converging iteration's trace, the heading of line 1, the
    // row, the table heading and a weight table of 25 rows.
    auto fort9 = lines_of(dir.read("fort.9"));
    ASSERT_EQ(fort9.size(), 2u + 2u + 2u + 25u);
    EXPECT_EQ(fort9[0], "iatom,abund,ewavg,ewobs");
    EXPECT_EQ(fort9[2], kHeading);
    EXPECT_EQ(fort9[5], kTableHeading);
    EXPECT_EQ(fort9.back().substr(0, 5), "   25");
    EXPECT_EQ(dir.read("log.output"), dir.read("fort.9"));
}

TEST(Ewmatchlinked, TracesInTheDiagnosticFileAndTheRunLog) {
    // Box 1 alone carries weight (Teff 5000); box 2 has no stars (Teff 4500).
    const std::vector<Box> boxes = {{5000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}};
    const std::vector<double> weights = {1.0, 0.0};
    // Line 1: the engine gives its observed width at once, so it converges
    // in its first iteration at the start abundance 7.50 - 1.5 with a step of
    // log10(1) = 0. Line 2: twice its observed width at any abundance, so
    // 20 linear steps of log10(1/2) never converge. Line 3: a linear curve,
    // box 1's width 10^(A - 5).
    const std::string fix1 = line_record("FIX01", 5000.0, 26.0, 0.0, -5.0, 1.0, "1.0");
    const std::string fix2 = line_record("FIX02", 5100.0, 26.0, 0.0, -5.0, 1.0, "2.0");
    const std::string lin3 = line_record("LIN03", 5200.0, 26.0, 1.0, -5.0, 20.0);

    const std::string row1 = result_row("FIX01", 5000.0, 1.0, -5.0, 1.0, 6.0, 1.0);
    const std::string trace1 = trace(26, 6.0, 1.0, 1.0);
    const std::string block1 = kHeading + "\n\n" + block(row1, {1.0, 1.0}, weights);
    double a20 = 6.0;
    for (int i = 1; i < 20; ++i) a20 = a20 + std::log10(1.0 / 2.0);
    const std::string trace2 = trace(26, a20, 2.0, 1.0);
    // Line 3: from 6.0 box 1 gives 10 mA, the step log10(20/10) leads to A1,
    // which the engine reads with four decimals.
    const double a1 = 6.0 + std::log10(20.0 / 10.0), a1r = model_abund(a1);
    const double w1 = engine_width(std::pow(10.0, a1r - 5.0)), w2 = engine_width(std::pow(10.0, a1r - 5.0) * 0.9);
    const std::string row3 = result_row("LIN03", 5200.0, 1.0, -5.0, 20.0, a1 + std::log10(20.0 / w1), w1);
    const std::string trace3 = trace(26, a1, w1, 20.0);
    const std::string block3 = block(row3, {w1, w2}, weights);

    {
        progtest::WorkDir dir;
        dir.write("vek.lines", "traces\n" + fix1 + "\n" + fix2 + "\n" + lin3 + "\n");
        dir.write("fort.9", "stale\n");
        dir.write("log.output", "stale\n");
        auto r = run_linked(dir, linked_boxes("  -1.5   2", boxes));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHeading + "\n\n" + row1 + "\n >>>Warning: line FIX02 at   5100. did not converge\n" + row3 +
                             "\n");
        EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 2u * (1 + 20 + 2));
        // "fort.9": the last line's converging trace and its block; the run
        // log: each converged line's trace and block, none of line 2's traces.
        EXPECT_EQ(dir.read("fort.9"), trace3 + block3);
        EXPECT_EQ(dir.read("log.output"), trace1 + block1 + trace3 + block3);
    }
    {
        // A last line that does not converge leaves its 20th trace alone in
        // "fort.9", each iteration's trace having replaced the one before.
        progtest::WorkDir dir;
        dir.write("vek.lines", "traces\n" + fix1 + "\n" + fix2 + "\n");
        auto r = run_linked(dir, linked_boxes("  -1.5   2", boxes));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read("fort.9"), trace2);
        EXPECT_EQ(dir.read("log.output"), trace1 + block1);
    }
}

TEST(Ewmatchlinked, AnAppendToTheRunLogThatFailsEndsTheRun) {
    progtest::WorkDir dir;
    // Line 1 converges in its first iteration; a directory "log.output"
    // takes no append of its trace and block.
    dir.write("vek.lines", "h\n" + line_record("FIX01", 5000.0, 26.0, 0.0, -5.0, 1.0, "1.0") + "\n" +
                               line_record("LIN02", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    std::filesystem::create_directory(dir / "log.output");
    auto r = run_linked(dir, linked_boxes("  -1.5   2", {{5000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}}));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(ends_with_append_failure(r.err)) << r.err;
    EXPECT_EQ(r.out, kHeading + "\n\n" + result_row("FIX01", 5000.0, 1.0, -5.0, 1.0, 6.0, 1.0) + "\n");
    EXPECT_EQ(lines_of(dir.read("engine.log")).size(), 2u);
}

TEST(Ewmatchlinked, RebuiltModelsAreTheStoredCopiesWithTheCurrentAtomRecord) {
    struct Case {
        const char* id;
        double code;
        int iatom;
        double start;  // xabu + [M/H]: above 10, or negative
    };
    const Case cases[] = {{"H I  ", 1.0, 1, 12.00 - 1.5}, {"U I  ", 92.0, 92, static_cast<double>(-0.50f) - 1.5}};
    auto boxes = grid_boxes(3);
    const double s = curve_sum(boxes, 1.0);
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        // A molecule first: refused without a box loop, it leaves the first
        // build to the next line. Each line's log gf puts its start width at
        // about 10 S mA on the linear part; the step lands on its 20 mA.
        const double gf = 1.0 - c.start;
        dir.write("vek.lines", "cache\n" + line_record("CN   ", 4000.0, 607.0, 0.5, -1.0, 10.0) + "\n" +
                                   line_record(c.id, 5000.0, c.code, 1.0, gf, 20.0) + "\n" +
                                   line_record("FeI  ", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
        auto r = run_linked(dir, linked_boxes("  -1.5   3", boxes));
        ASSERT_EQ(r.status, 0) << r.err;
        // No heading: line 1, the molecule, has no result.
        auto out = lines_of(r.out);
        ASSERT_EQ(out.size(), 3u) << r.out;
        EXPECT_EQ(out[0], " >>>Warning: line CN    at   4000. has no solar abundance");

        // Two iterations of three boxes per line: the start, then the step.
        struct Step {
            int iatom;
            double abund;
        };
        const Step steps[] = {{c.iatom, c.start},
                              {c.iatom, c.start + std::log10(20.0 / (10.0 * s))},
                              {26, 6.0},
                              {26, 6.0 + std::log10(20.0 / (10.0 * s))}};
        auto models = models_seen(dir);
        ASSERT_EQ(models.size(), 12u);
        EXPECT_EQ(builds(models), 3);
        for (int n = 1; n <= 3; ++n) {
            const std::string stored = dir.read("MODEL" + std::to_string(n));
            // The stored copy is the builder's model of the first analysed
            // line, with its atom and start abundance.
            EXPECT_EQ(stored, models[n - 1]) << n;
            auto records = lines_of(stored);
            std::size_t natoms = 0;
            while (natoms < records.size() && records[natoms].rfind("NATOMS", 0) != 0) ++natoms;
            ASSERT_LT(natoms + 1, records.size());
            EXPECT_EQ(records[natoms + 1], atom_record(c.iatom, c.start).substr(0, 25)) << n;
            for (int k = 1; k < 4; ++k) {
                auto expected = lines_of(pad80(stored));
                expected[natoms + 1] = atom_record(steps[k].iatom, steps[k].abund);
                auto seen = lines_of(models[static_cast<std::size_t>(3 * k + n - 1)]);
                EXPECT_EQ(seen, expected) << "box " << n << " step " << k;
            }
        }
    }
}

TEST(Ewmatchlinked, ANonFiniteTrialAbundanceNeverReachesTheCache) {
    const std::vector<Box> boxes = {{5000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}};
    progtest::WorkDir dir;
    // Line 1: a width of 0 makes the step infinite after iteration 1; the
    // line gets the warning. Line 2 converges in its second iteration,
    // without the heading, which belongs to line 1 alone.
    dir.write("vek.lines", "zero width\n" + line_record("FIX01", 5000.0, 26.0, 0.0, -5.0, 1.0, "0.0") + "\n" +
                               line_record("LIN02", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    auto r = run_linked(dir, linked_boxes("  -1.5   2", boxes));
    ASSERT_EQ(r.status, 0) << r.err;
    const double a1 = 6.0 + std::log10(20.0 / 10.0), a1r = model_abund(a1);
    const double w1 = engine_width(std::pow(10.0, a1r - 5.0));
    EXPECT_EQ(r.out, " >>>Warning: line FIX01 at   5000. did not converge\n" +
                         result_row("LIN02", 5200.0, 1.0, -5.0, 20.0, a1 + std::log10(20.0 / w1), w1) + "\n");
    auto models = models_seen(dir);
    ASSERT_EQ(models.size(), 6u);
    EXPECT_EQ(builds(models), 2);
    EXPECT_EQ(lines_of(dir.read("engine.log")),
              (std::vector<std::string>{"26 6.000000 5000.0", "26 6.000000 4500.0", "26 6.000000 5000.0",
                                        "26 6.000000 4500.0", "26 " + std::to_string(a1r) + " 5000.0",
                                        "26 " + std::to_string(a1r) + " 4500.0"}));
}

TEST(Ewmatchlinked, BoxCountsAndRunsThatEndBeforeAnyLine) {
    struct Case {
        const char* keyword_record;
        int rows;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        // refused right after record 2: no box row is read
        {"EW  -1.5   0", 0, 1, "ERROR: NUMBER OF BOXES IS OUT OF BOUNDS\n", ""},
        {"EW  -1.5  41", 41, 1, "ERROR: NUMBER OF BOXES IS OUT OF BOUNDS\n", ""},
        {"EW  -1.5  -3", 0, 1, "ERROR: NUMBER OF BOXES IS OUT OF BOUNDS\n", ""},
        {"XX  -1.5  41", 41, 1, "ERROR: NUMBER OF BOXES IS OUT OF BOUNDS\n", ""},
        // 1 and 40 boxes are read; another keyword stops silently
        {"XX  -1.5  40", 40, 0, "", ""},
        {"XX  -1.5   1", 1, 0, "", ""},
        {"EW  -1.5  40", 39, 2, "", "read failed: unit 5, file \"standard input\": end of file\n"},
        // record 2 without the box count
        {"EW  -1.5", 40, 2, "",
         "read failed: unit 5, file \"standard input\", record 2, columns 3-80: end of record\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("vek.lines", "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
        dir.write("fort.9", "old\n");
        auto r = run_linked(dir, box_file(c.keyword_record, grid_boxes(c.rows), false));
        EXPECT_EQ(r.status, c.status) << c.keyword_record;
        EXPECT_EQ(r.out, c.out) << c.keyword_record;
        EXPECT_EQ(r.err, c.err) << c.keyword_record;
        EXPECT_FALSE(dir.exists("fort.9")) << c.keyword_record;  // removed when the run starts
        EXPECT_FALSE(dir.exists("models.seen")) << c.keyword_record;
    }
}

TEST(Ewmatchlinked, AnEngineRunWithoutOutputEndsTheRunNamingTheMissingCopy) {
    progtest::WorkDir dir;
    // The engine writes no "OUTPUT" for this line; the files of an earlier
    // run must not stand in for it.
    dir.write("vek.lines", "h\n" + line_record("NONE1", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    dir.write("OUTPUT", "1\n2\n3\n4\n5\n6\n" + std::string(52, ' ') + "10 1\n");
    for (int n = 1; n <= 2; ++n) dir.write("output." + std::to_string(n), dir.read("OUTPUT"));
    auto r = run_linked(dir, linked_boxes("  -1.5   2", grid_boxes(2)));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("open failed: unit 10, file \"output.1\": file does not exist\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(models_seen(dir).size(), 2u);
}

TEST(Ewmatchlinked, BoxValuesThatAreNotFiniteAreRefusedWhenTheBoxFileIsRead) {
    // Rows of seven values: V, colour, Teff, log g, microturbulence, radius,
    // star count. Every value that reaches a model or a weight is checked,
    // wherever it stands; [M/H] is the second value of record 2.
    const std::string boxes = linked_boxes("  -1.5   3", grid_boxes(3));
    struct Case {
        std::string input;
        const char* out;
    };
    const Case cases[] = {
        {with_box_value(boxes, 2, 3, "NaN"), " ERROR: TEFF IN BOX ROW 2 IS NOT A FINITE NUMBER:  NaN\n"},
        {with_box_value(boxes, 3, 3, "Inf"), " ERROR: TEFF IN BOX ROW 3 IS NOT A FINITE NUMBER:  Infinity\n"},
        {with_box_value(boxes, 1, 4, "nan"), " ERROR: LOG G IN BOX ROW 1 IS NOT A FINITE NUMBER:  NaN\n"},
        {with_box_value(boxes, 3, 4, "-Infinity"), " ERROR: LOG G IN BOX ROW 3 IS NOT A FINITE NUMBER: -Infinity\n"},
        {with_box_value(boxes, 2, 5, "NAN"), " ERROR: MICROTURBULENCE IN BOX ROW 2 IS NOT A FINITE NUMBER:  NaN\n"},
        // beyond the range of a double
        {with_box_value(boxes, 2, 5, "1e999"),
         " ERROR: MICROTURBULENCE IN BOX ROW 2 IS NOT A FINITE NUMBER:  Infinity\n"},
        {with_box_value(boxes, 1, 6, "NaN"), " ERROR: RADIUS IN BOX ROW 1 IS NOT A FINITE NUMBER:  NaN\n"},
        {with_box_value(boxes, 3, 6, "-inf"), " ERROR: RADIUS IN BOX ROW 3 IS NOT A FINITE NUMBER: -Infinity\n"},
        {with_box_value(boxes, 3, 7, "NaN"), " ERROR: STAR COUNT IN BOX ROW 3 IS NOT A FINITE NUMBER:  NaN\n"},
        {with_box_value(boxes, 1, 7, "infinity"), " ERROR: STAR COUNT IN BOX ROW 1 IS NOT A FINITE NUMBER:  Infinity\n"},
        {box_file("EW  NaN   3", grid_boxes(3), false), " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER:  NaN\n"},
        {box_file("EW  Inf   3", grid_boxes(3), false), " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER:  Infinity\n"},
        {box_file("EW  -1d999   3", grid_boxes(3), false),
         " ERROR: [M/H] IN RECORD 2 IS NOT A FINITE NUMBER: -Infinity\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("vek.lines", "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n");
        auto r = run_linked(dir, c.input);
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "") << c.out;
        // No line was read and no model built.
        EXPECT_EQ(dir.files(), std::vector<std::string>{"vek.lines"}) << c.out;
    }
    {
        // V and colour are read and never used: no value of theirs stops
        // the run. Box 1 alone has stars; the line converges in its second
        // iteration as in the other runs of this curve.
        progtest::WorkDir dir;
        dir.write("vek.lines", "h\n" + line_record("LIN01", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
        const std::string unused = with_box_value(
            with_box_value(linked_boxes("  -1.5   2", {{5000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}}), 1, 1,
                           "NaN"),
            2, 2, "-Inf");
        auto r = run_linked(dir, unused);
        ASSERT_EQ(r.status, 0) << r.err;
        const double a1 = 6.0 + std::log10(20.0 / 10.0), a1r = model_abund(a1);
        const double w1 = engine_width(std::pow(10.0, a1r - 5.0));
        EXPECT_EQ(r.out, kHeading + "\n\n" + result_row("LIN01", 5200.0, 1.0, -5.0, 20.0, a1 + std::log10(20.0 / w1), w1) +
                             "\n");
    }
}

TEST(Ewmatchlinked, AStoredModelThatCannotBeOverwrittenNeverStandsInForThisRunsModel) {
    // Run without root's privileges, so that the permissions of files apply.
    if (const auto why = progtest::unprivileged_unavailable(); !why.empty()) GTEST_SKIP() << why;
    progtest::WorkDir dir;
    dir.write("vek.lines", "h\n" + line_record("LIN01", 5200.0, 26.0, 1.0, -5.0, 20.0) + "\n");
    progtest::Options o;
    o.unprivileged = true;
    // An earlier run of another cluster, whose box 1 is 1000 K cooler,
    // leaves its stored models read-only.
    o.stdin_text = linked_boxes("  -1.5   2", {{4000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}});
    auto earlier = progtest::run(EWMATCHLINKED_TESTENGINE, dir, o);
    ASSERT_EQ(earlier.status, 0) << earlier.err;
    for (const char* stored : {"MODEL1", "MODEL2"}) {
        ASSERT_TRUE(dir.exists(stored));
        std::filesystem::permissions(dir / stored, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    }
    std::filesystem::remove(dir / "models.seen");
    std::filesystem::remove(dir / "engine.log");

    o.stdin_text = linked_boxes("  -1.5   2", {{5000.0, 2.0, 1.5, 1.0, 1}, {4500.0, 2.0, 1.5, 1.0, 0}});
    auto r = progtest::run(EWMATCHLINKED_TESTENGINE, dir, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Box 1 alone carries weight: from 6.0 its width is 10 mA at 5000 K, one
    // linear step lands on A1, and the second iteration meets 20 mA.
    const double a1 = 6.0 + std::log10(20.0 / 10.0), a1r = model_abund(a1);
    const double w1 = engine_width(std::pow(10.0, a1r - 5.0));
    EXPECT_EQ(r.out, kHeading + "\n\n" + result_row("LIN01", 5200.0, 1.0, -5.0, 20.0, a1 + std::log10(20.0 / w1), w1) +
                         "\n");
    // The rebuilt models of the second iteration are this run's.
    EXPECT_EQ(lines_of(dir.read("engine.log")),
              (std::vector<std::string>{"26 6.000000 5000.0", "26 6.000000 4500.0",
                                        "26 " + std::to_string(a1r) + " 5000.0",
                                        "26 " + std::to_string(a1r) + " 4500.0"}));
    auto models = models_seen(dir);
    ASSERT_EQ(models.size(), 4u);
    EXPECT_EQ(dir.read("MODEL1"), models[0]);
    EXPECT_EQ(dir.read("MODEL2"), models[1]);
}

}  // namespace
