// nearcompare: the program lines in memory, the nearest excitation
// potential within 0.05 A, and the abundances of neighbouring lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "linetools/tests/comparetest.hpp"

namespace {

using namespace comparetest;

// Columns 51-72 of a written record: the abundance used, the two columns of
// the stored record between, and standard abundance minus abundance used.
std::string written(const std::string& record, std::string_view used, std::string_view difference) {
    return with_columns(record, 51, right(used, 10) + "<>" + right(difference, 10));
}

TEST(Nearcompare, TakesTheClosestExcitationPotentialWithinTheWidenedWindow) {
    progtest::WorkDir dir;
    const std::vector<std::string> program = {
        row("4999.900", "2.000", "26.0", "7.00"),  // 0.1 A below the first standard line
        row("5000.000", "2.800", "26.0", "7.10"),  // EP 0.3 away
        row("5000.040", "2.600", "26.0", "7.20"),  // EP 0.1 away, farther in wavelength: taken
        row("5100.050", "2.500", "26.0", "7.30"),  // 0.0500000000001819 A: within 0.05000000074505806
        row("5200.060", "2.500", "26.0", "7.40"),  // 0.06 A: outside
        row("5299.980", "1.900", "26.0", "7.50"),  // EP 0.10000000000000009 away: taken
        row("5300.010", "2.100", "26.0", "7.60"),  // EP 0.10000000000000009 away as well: the first stays
    };
    dir.write("prog.dat", table(kProgramHeading, program));
    dir.write("std.dat", table(kStandardHeading, {
        row("5000.000", "2.500", "26.0", "7.45"),
        row("5100.000", "2.500", "26.0", "7.35"),
        row("5200.000", "2.500", "26.0", "7.40"),
        row("5300.000", "2.000", "26.0", "7.70"),
        row("9000.000", "2.000", "26.0", "7.00"),  // past the last stored line
    }));
    auto r = run_compare(NEARCOMPARE, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kPrompts +
                         " No abundance for line at   5200.\n"
                         " No abundance for line at   9000.\n");
    // 7.45 - 7.20 = 0.25; 7.35 - 7.30 = 0.04999999999999982; 7.70 - 7.50 = 0.2000000000000002.
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
        written(program[2], "7.20", "0.25"),
        written(program[3], "7.30", "0.05"),
        written(program[5], "7.50", "0.20"),
    }));
}

TEST(Nearcompare, ABadSpeciesCodeOfAStoredLineIsNamedByItsRecordInTheProgramTable) {
    progtest::WorkDir dir;
    // The species code is first read when a standard line pairs with the
    // line, after the whole program table has been stored.
    dir.write("prog.dat", table(kProgramHeading, {row("5000.000", "2.000", "26.0", "7.00"),
                                                  row("5001.000", "2.000", "Fe I", "7.10")}));
    dir.write("std.dat", table(kStandardHeading, {row("5001.000", "2.000", "26.0", "7.45")}));
    auto r = run_compare(NEARCOMPARE, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "read failed: unit 8, file \"prog.dat\", record 5, columns 31-80: bad real \"      Fe I\"\n");
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading());
}

TEST(Nearcompare, ALineWithoutAbundanceTakesOneOfItsSpecies) {
    progtest::WorkDir dir;
    const std::vector<std::string> program = {
        row("6000.000", "1.000", "26.0", "999.50"),  // 1: the next line of its species has 7.20
        row("6000.500", "1.000", "26.0", "7.20"),
        row("6100.000", "1.000", "22.0", "999.00"),  // 3: not above 999: its own
        row("6200.000", "1.000", "20.0", "999.50"),  // 4: no line of species 20 has one
        row("6200.400", "1.000", "20.0", "999.90"),
        row("6200.800", "1.000", "14.0", "5.00"),
        row("6300.000", "1.000", "28.0", "6.10"),
        row("6300.500", "1.000", "28.0", "999.50"),  // 8: found below, from line 9 down
        row("6300.900", "1.000", "12.0", "4.00"),
        row("6400.000", "1.000", "11.0", "5.80"),
        row("6400.500", "1.000", "11.0", "999.50"),  // 11, the last: found below it
    };
    dir.write("prog.dat", table(kProgramHeading, program));
    dir.write("std.dat", table(kStandardHeading, {
        row("6000.000", "1.000", "26.0", "7.50"),
        row("6100.000", "1.000", "22.0", "4.90"),
        row("6200.000", "1.000", "20.0", "7.50"),
        row("6300.500", "1.000", "28.0", "6.30"),
        row("6400.500", "1.000", "11.0", "6.00"),
    }));
    auto r = run_compare(NEARCOMPARE, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompts);
    // Not found: the single-precision 999.99 = 999.989990234375, and
    // 7.50 - 999.989990234375 = -992.489990234375.
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
        written(program[0], "7.20", "0.30"),
        written(program[2], "999.00", "-994.10"),
        written(program[3], "999.99", "-992.49"),
        written(program[7], "6.10", "0.20"),
        written(program[10], "5.80", "0.20"),
    }));
}

TEST(Nearcompare, LooksUpTheStoredTextAsEarlierPairingsRewroteIt) {
    progtest::WorkDir dir;
    const std::vector<std::string> program = {
        row("7000.000", "1.000", "26.0", "6.004"),
        row("7000.500", "1.000", "14.0", "5.00"),
        row("7001.000", "1.000", "26.0", "999.50"),  // 3
        row("7001.030", "3.000", "26.0", "999.50"),  // 4
        row("7001.500", "1.000", "12.0", "4.00"),
    };
    dir.write("prog.dat", table(kProgramHeading, program));
    dir.write("std.dat", table(kStandardHeading, {
        // Line 4 (EP 3) is taken; its abundance is line 1's 6.004, stored as "6.00".
        row("7001.030", "3.000", "26.0", "7.00"),
        // Line 3 (EP 1) is taken; its look-up meets line 4 with 6.00, not 6.004:
        // 6.998 - 6.00 = 0.998 gives 1.00 where 6.998 - 6.004 = 0.994 would give 0.99.
        row("7001.040", "1.000", "26.0", "6.998"),
        // Line 4 again: written a second time, with this pairing's difference.
        row("7001.050", "3.000", "26.0", "7.50"),
    }));
    auto r = run_compare(NEARCOMPARE, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
        written(program[3], "6.00", "1.00"),
        written(program[2], "6.00", "1.00"),
        written(program[3], "6.00", "1.50"),
    }));
}

TEST(Nearcompare, TracesTheSearchForLinesWithin1AOf6843_655) {
    progtest::WorkDir dir;
    const std::vector<std::string> program = {
        row("6842.650", "3.000", "22.0", "4.95"),
        row("6843.180", "2.000", "26.0", "7.10"),
        row("6843.210", "2.200", "26.0", "999.50"),
        row("6844.650", "2.000", "26.0", "7.25"),
        row("6845.010", "2.000", "26.0", "7.35"),
    };
    dir.write("prog.dat", table(kProgramHeading, program));
    dir.write("std.dat", table(kStandardHeading, {
        // 0.99988515625 from the single-precision centre 6843.65478515625
        // (1.0001 from 6843.655): traced.
        row("6842.6549", "3.000", "22.0", "5.00"),
        row("6843.200", "2.150", "26.0", "7.30"),
        // 1.0001148437504526 from the centre (0.9999 from 6843.655): not traced.
        row("6844.6549", "2.000", "26.0", "7.40"),
        row("6845.000", "2.000", "26.0", "7.50"),
    }));
    auto r = run_compare(NEARCOMPARE, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Free-format records: a leading text gets one blank, a real is blank,
    // sign blank and 9 significant digits without trailing zeros. dwmin
    // 6842.6549 - 6842.65 = 0.0049000000008; 6843.2 - 6843.18 = 0.019999999999527;
    // 6843.21 - 6843.2 = 0.010000000000218; EP 2.15 - 2.0 = 0.1499999999999999,
    // 2.2 - 2.15 = 0.050000000000000266. The first "New entry" comes before
    // any look-up: 0.
    EXPECT_EQ(r.out, kPrompts +
                         " New entry abmin =   0.\n"
                         " " + program[0] + "\n"
                         " J =   1\n"
                         " ep7,ep8(j),dwmin,depmin\n"
                         "  3.  3.  0.0049  0.\n"
                         " abmin =   4.95\n"
                         " " + program[0] + "\n"
                         " New entry abmin =   4.95\n"
                         " " + program[1] + "\n"
                         " J =   2\n"
                         " ep7,ep8(j),dwmin,depmin\n"
                         "  2.15  2.  0.02  0.15\n"
                         " abmin =   7.1\n"
                         " " + program[1] + "\n"
                         " New entry abmin =   7.1\n"
                         " " + program[2] + "\n"
                         " J =   3\n"
                         " ep7,ep8(j),dwmin,depmin\n"
                         "  2.15  2.2  0.01  0.05\n"
                         " abmin =   7.25\n"
                         " " + program[2] + "\n");
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
        written(program[0], "4.95", "0.05"),
        written(program[2], "7.25", "0.05"),
        written(program[3], "7.25", "0.15"),
        written(program[4], "7.35", "0.15"),
    }));
}

// A program table of `count` lines 0.1 A apart, line i at 4000 + i/10 A.
std::string spaced_program_table(int count) {
    std::string s = table(kProgramHeading, {});
    char wave[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(wave, sizeof wave, "%.3f", 4000.0 + i / 10.0);
        s += row(wave, "2.500", "26.0", "7.00") + "\n";
    }
    return s;
}

TEST(Nearcompare, StoresAtMost5000ProgramLines) {
    const std::string last = row("4500.000", "2.500", "26.0", "7.00");  // line 5000
    for (int count : {5000, 5001}) {
        SCOPED_TRACE(count);
        progtest::WorkDir dir;
        dir.write("prog.dat", spaced_program_table(count));
        dir.write("std.dat", table(kStandardHeading, {row("4500.000", "2.500", "26.0", "7.10")}));
        auto r = run_compare(NEARCOMPARE, dir);
        EXPECT_EQ(r.err, "");
        if (count == 5000) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, kPrompts);
            EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + written(last, "7.00", "0.10") + "\n");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, kPrompts + "Error: more than 5000 program lines\n");
            EXPECT_EQ(dir.read("out.dat"), copied_program_heading());
        }
    }
}

TEST(Nearcompare, WithoutProgramLinesEveryStandardLineGetsTheMessageUpToTheStepLimit) {
    struct Case {
        int standard_lines;
        int status;
        const char* err;
    } cases[] = {
        {2, 0, ""},
        {100000, 0, ""},
        {100001, 1, "nearcompare: limit of 100000 steps reached, input left unprocessed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard_lines);
        progtest::WorkDir dir;
        dir.write("prog.dat", table(kProgramHeading, {}));
        std::string standard = table(kStandardHeading, {});
        const std::string line = row("5000.000", "2.500", "26.0", "7.00") + "\n";
        for (int i = 0; i < c.standard_lines; ++i) standard += line;
        dir.write("std.dat", standard);
        auto r = run_compare(NEARCOMPARE, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        const std::string message = " No abundance for line at   5000.\n";
        std::string expected = kPrompts;
        for (int i = 0; i < std::min(c.standard_lines, 100000); ++i) expected += message;
        EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes";
        EXPECT_EQ(dir.read("out.dat"), copied_program_heading());
    }
}

}  // namespace
