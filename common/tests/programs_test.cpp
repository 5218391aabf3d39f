// What the record I/O layer guarantees every program, shown on the programs
// themselves: no file a program opens takes the place of a standard stream
// it was started without, an open that cannot make its file names the first
// cause, a record without a line end ends the run instead of growing, and no
// program writes its output into the file its input comes from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "driver/tests/drivertest.hpp"
#include "linetools/tests/linebuild_test.hpp"

namespace {

using linebuild_test::cols;
using linebuild_test::file_of;
using linebuild_test::line_list_record;

using Files = std::map<std::string, std::string>;

// Inputs on which each program writes records on standard output.
const std::string kModel = " 12.0 0.1\n 12.3 0.2\n";
const std::string kObserved = " 12.0 0.1\n 12.3 0.4\n";
const std::string kMaster =
    file_of({cols({"  5000.000", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "       0.0"})});
const std::string kTemplate = "FeI    5000.000      26.0     2.500          0.5000E+00\n";
const std::string kMeasured = file_of({line_list_record("meas", "5000.0", "99.9", "9.999", "9.999", " 12.0")});
const std::string kReference = "FeI    6141.713   3.600  -1.400    85.0    7.50\n";
const std::string kPerLine = "L01    6141.713   2.223   -0.50    45.6     7.45\n";

const Files kRatioInputs = {{"lumtab.12.00_004.dat", kModel}, {"47tuc.vflux_hist.dat", kObserved}};
const Files kQuotientInputs = {{"padova_lumtab.10.10_004.dat", kModel}, {"47tuc.vflux_hist.dat", kObserved}};
const Files kWideInputs = {
    {"ca.lines", file_of({"selected", line_list_record("CaI", "5000.000", "26.0", "2.500", "-1.000", "45.6")})},
    {"gfCNall.ln1", kMaster}};
const Files kNarrowInputs = {
    {"cr.list", file_of({"selected", cols({"  5000.000", "      26.0", "     2.500", "    -1.000", "       0.0",
                                           "       0.0", "      45.6"})})},
    {"gfCNall.ln1", kMaster}};
const Files kTemplateInputs = {{"LINE.template1", kTemplate}};
const Files kReferenceInputs = {{"aboo.fe", kReference}};

const std::string kStdoutClosed = "write failed: unit 6, file \"standard output\": Bad file descriptor\n";

TEST(LayerOnPrograms, NoInputTakesThePlaceOfAStandardStreamTheProgramStartsWithout) {
    struct Case {
        const char* what;
        std::string exe;
        Files inputs;
        std::string stdin_text;
        std::vector<int> closed;
        std::string err;  // checked when standard error is open
    };
    const Case cases[] = {
        {"ratio >&-", RATIO, kRatioInputs, "", {1}, kStdoutClosed},
        {"diff >&-", DIFF, kRatioInputs, "", {1}, kStdoutClosed},
        {"quotient >&-", QUOTIENT, kQuotientInputs, "", {1}, kStdoutClosed},
        {"widegroups >&-", WIDEGROUPS, kWideInputs, "", {1}, kStdoutClosed},
        {"narrowgroups >&-", NARROWGROUPS, kNarrowInputs, "", {1}, kStdoutClosed},
        {"templatejoin >&-", TEMPLATEJOIN, kTemplateInputs, kMeasured, {1}, kStdoutClosed},
        {"refdelta >&-", REFDELTA, kReferenceInputs, kPerLine, {1}, kStdoutClosed},
        // The failure report of a malformed record would land in the first
        // input, opened read-write in place of standard error.
        {"ratio 2>&-", RATIO, {{"lumtab.12.00_004.dat", kModel}, {"47tuc.vflux_hist.dat", " 12.0 abc\n"}}, "", {2}, ""},
        {"refdelta >&- 2>&-", REFDELTA, kReferenceInputs, kPerLine, {1, 2}, ""},
        // The template would be read as the measured lines.
        {"templatejoin <&-", TEMPLATEJOIN, kTemplateInputs, "", {0},
         "read failed: unit 5, file \"standard input\": Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progtest::WorkDir dir;
        for (const auto& [name, content] : c.inputs) dir.write(name, content);
        progtest::Options options;
        options.stdin_text = c.stdin_text;
        options.closed = c.closed;
        auto r = progtest::run(c.exe, dir, options);
        EXPECT_EQ(r.status, 2);
        for (const auto& [name, content] : c.inputs) EXPECT_EQ(dir.read(name), content) << name;
        auto is_open = [&](int fd) { return std::find(c.closed.begin(), c.closed.end(), fd) == c.closed.end(); };
        if (is_open(2)) {
            EXPECT_EQ(r.err, c.err);
        }
        if (is_open(1)) {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(LayerOnPrograms, AFileThatCannotBeMadeInADirectoryTheUserCannotWriteIsRefusedForThatCause) {
    using drivertest::box_file;
    using drivertest::grid_boxes;
    using drivertest::line_record;
    const std::string vek = "h\n" + line_record("LIN01", 5000.0, 26.0, 1.0, -5.0, 20.0) + "\n";
    // Off the grid's temperatures: the builder first interpolates into "MOD1".
    std::vector<drivertest::Box> off_grid(25, drivertest::Box{4600.0, 2.0, 1.5, 1.0, 1});
    struct Case {
        std::string exe;
        Files inputs;
        std::string stdin_text;
        const char* err;
        bool private_copy = false;  // run a copy in a folder that only its owner may enter
    };
    const Case cases[] = {
        {WALKCOMPARE, {{"std.dat", "wavelength\n"}, {"prog.dat", "wavelength\n"}}, "std.dat\nprog.dat\ncmp.out\n",
         "open failed: unit 10, file \"cmp.out\": Permission denied\n"},
        // As a checkout cloned into such a folder (mktemp -d, a home folder).
        {WALKCOMPARE, {{"std.dat", "wavelength\n"}, {"prog.dat", "wavelength\n"}}, "std.dat\nprog.dat\ncmp.out\n",
         "open failed: unit 10, file \"cmp.out\": Permission denied\n", true},
        {EWMATCH, {{"vek.lines", vek}}, box_file("EW  -1.5", grid_boxes(40)),
         "open failed: unit 8, file \"INPUT\": Permission denied\n"},
        {EWMATCHLINKED, {{"vek.lines", vek}}, box_file("EW  -1.5   2", grid_boxes(2), false),
         "open failed: unit 8, file \"INPUT\": Permission denied\n"},
        {EWMATCHONE, {{"INPUT", vek}}, box_file("EW", off_grid),
         "open failed: unit 4, file \"MOD1\": Permission denied\n"},
        {EWFIND, {}, "", "open failed: unit 61, file \"logfile\": Permission denied\n"},
    };
    if (const auto why = progtest::unprivileged_unavailable(WALKCOMPARE); !why.empty()) GTEST_SKIP() << why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe + (c.private_copy ? " (private copy)" : ""));
        std::optional<progtest::WorkDir> private_folder;
        std::string exe = c.exe;
        if (c.private_copy) {
            private_folder.emplace();
            ASSERT_EQ(chmod(private_folder->path().c_str(), 0700), 0);
            exe = *private_folder / "program";
            std::filesystem::copy_file(c.exe, exe);
        }
        progtest::WorkDir dir;
        for (const auto& [name, content] : c.inputs) dir.write(name, content);
        chmod(dir.path().c_str(), 0555);
        progtest::Options options;
        options.stdin_text = c.stdin_text;
        options.unprivileged = true;
        options.path_prepend = {TEST_ENGINE_DIR};
        auto r = progtest::run(exe, dir, options);
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> names;
        for (const auto& input : c.inputs) names.push_back(input.first);
        EXPECT_EQ(dir.files(), names);
    }
}

TEST(LayerOnPrograms, InputWithoutLineEndsEndsTheRunWithTheFailureReport) {
    progtest::WorkDir dir;
    progtest::Options options;
    options.stdin_path = "/dev/zero";
    auto r = progtest::run(BINHIST, dir, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\", record 1: record longer than 1048576 characters\n");
    EXPECT_EQ(r.out, "");
}

// Records of a wide count table for midpoints: the magnitude in columns
// 35-41, the values from column 105.
std::string wide_row(const char* mag, const char* values) {
    return std::string(41 - std::strlen(mag), ' ') + mag + std::string(63, ' ') + values + "\n";
}

// A box record for dew: columns 1-24 copied, then R, a value not used, N, EW
// and F.
std::string dew_box(int i) {
    return (i < 10 ? "  " : " ") + std::to_string(i) + "  14.20  0.85  4750   2.0  0.95  2  12.5  0.5\n";
}

TEST(LayerOnPrograms, StandardOutputToTheFileOfStandardInputIsRefusedBeforeAnythingIsWritten) {
    std::string dew_input = "Shares\nbox  V  B-V  Teff\n";
    for (int i = 1; i <= 25; ++i) dew_input += dew_box(i);
    const std::string fractions = "heading\n Vtotal =   4.\n10.5 1\n11.5 2\n";
    struct Case {
        const char* what;
        std::string exe;
        Files inputs;
        std::string stdin_text;
    };
    const Case cases[] = {
        {"gfconvert", GFCONVERT, {}, "Fe 1  5000.000 26.0 1.000 0.5 1.5\nFeII  5000.500 26.1 2.000 1 -2.5\n"},
        {"templatejoin", TEMPLATEJOIN, kTemplateInputs, kMeasured},
        {"rot", ROT, {}, fractions},
        {"tallylong", TALLYLONG, {}, fractions},
        {"midpoints", MIDPOINTS, {},
         "title\ncolumns\nunits\n" + wide_row("-1.50", "5 10 14") + wide_row("-0.50", "7 14 18") +
             wide_row("0.50", "1 2 3")},
        {"dew", DEW, {}, dew_input},
    };
    const std::string refused = "open failed: unit 6, file \"standard output\": same file as standard input\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As the program runs with its output collected.
        progtest::WorkDir plain;
        for (const auto& [name, content] : c.inputs) plain.write(name, content);
        progtest::Options collected;
        collected.stdin_text = c.stdin_text;
        const auto expected = progtest::run(c.exe, plain, collected);
        ASSERT_NE(expected.out, "");

        // prog < f >> f: refused, and f stays as it was.
        progtest::WorkDir dir;
        for (const auto& [name, content] : c.inputs) dir.write(name, content);
        dir.write("f", c.stdin_text);
        progtest::Options same;
        same.stdin_path = same.stdout_path = "f";
        same.stdout_append = true;
        auto r = progtest::run(c.exe, dir, same);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, refused);
        EXPECT_EQ(dir.read("f"), c.stdin_text);
        std::vector<std::string> names{"f"};
        for (const auto& input : c.inputs) names.push_back(input.first);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.files(), names);

        // prog < f >> g: runs as usual, its output after what g held.
        dir.write("g", "earlier\n");
        progtest::Options other;
        other.stdin_path = "f";
        other.stdout_path = "g";
        other.stdout_append = true;
        r = progtest::run(c.exe, dir, other);
        EXPECT_EQ(r.status, expected.status);
        EXPECT_EQ(r.err, expected.err);
        EXPECT_EQ(dir.read("f"), c.stdin_text);
        EXPECT_EQ(dir.read("g"), "earlier\n" + expected.out);

        // prog < /dev/null >> /dev/null: runs as on empty input.
        progtest::Options empty;
        const auto on_empty = progtest::run(c.exe, plain, empty);
        progtest::Options null;
        null.stdin_path = null.stdout_path = "/dev/null";
        null.stdout_append = true;
        r = progtest::run(c.exe, plain, null);
        EXPECT_EQ(r.status, on_empty.status);
        EXPECT_EQ(r.err, on_empty.err);
    }
}

}  // namespace
