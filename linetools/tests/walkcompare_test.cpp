// walkcompare: the two tables walked in step.
#include <gtest/gtest.h>

#include "linetools/tests/comparetest.hpp"

namespace {

using namespace comparetest;

TEST(Walkcompare, PairsWithinTheTolerancesAndWritesTheSinglePrecisionDifference) {
    progtest::WorkDir dir;
    dir.write("std.dat", table(kStandardHeading, {
        row("4990.000", "2.000", "26.0", "7.00"),  // below every program line: dropped silently
        row("5000.000", "2.500", "26.0", "6.22"),  // pairs P1
        row("5100.000", "2.500", "26.0", "6.10"),  // pairs P2
        row("5200.000", "2.500", "26.0", "6.05"),  // pairs P3
        row("5300.000", "2.500", "26.0", "6.20"),  // pairs P4
        row("5400.000", "2.500", "26.0", "7.00"),  // 0.02 A below P5: dropped
        row("5500.000", "0.120", "26.0", "7.00"),  // above P5 (message); P6's EP misses (message); pairs P7
        row("5600.000", "2.500", "26.0", "7.30"),  // P8's EP misses by 0.02: message
        row("5700.000", "2.520", "26.0", "7.45"),  // P9's EP misses; below P9: dropped
        row("5700.010", "2.510", "26.0", "7.35"),  // pairs P9
        row("5800.010", "2.500", "26.0", "7.50"),  // pairs P10
    }));
    const std::vector<std::string> program = {
        row("5000.010", "2.510", "26.0", "6.235"),  // P1
        row("5100.000", "2.500", "26.0", "6.145"),  // P2
        row("5200.010", "2.500", "26.0", "6.20"),   // P3
        row("5300.000", "2.490", "26.0", "6.05"),   // P4
        row("5400.020", "2.500", "26.0", "7.00"),   // P5
        row("5500.000", "0.100", "26.0", "7.10"),   // P6
        row("5500.010", "0.120", "26.0", "7.15"),   // P7
        row("5600.000", "2.520", "26.0", "7.30"),   // P8
        row("5700.010", "2.500", "26.0", "7.40"),   // P9
        row("5800.030", "2.500", "26.0", "7.60"),   // P10
    };
    dir.write("prog.dat", table(kProgramHeading, program));
    auto r = run_compare(WALKCOMPARE, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Program wavelengths as free-format reals: blank, sign blank, digits.
    EXPECT_EQ(r.out, kPrompts +
                         " No standard abundance for line at   5400.02\n"
                         " No standard abundance for line at   5500.\n"
                         " No standard abundance for line at   5600.\n");
    // Differences (program - standard) rounded to single precision, then to
    // two decimals:
    //   6.235 - 6.22 = 0.015000000000000568 in double ("0.02"), as a float
    //     0.014999999664723873: "0.01";
    //   6.145 - 6.10 = 0.04499999999999993 ("0.04"), as a float
    //     0.04500000178813934: "0.05";
    //   6.20 - 6.05, 6.05 - 6.20 and 7.15 - 7.00: +-0.15; 7.40 - 7.35: 0.05;
    //   7.60 - 7.50: 0.10.
    // Tolerances: 5000.01 - 5000 = 0.0100000000002 and 5800.03 - 5800.01 =
    // 0.019999999999527063 pair (the wavelength tolerance is the double 0.02),
    // 5400.02 - 5400 = 0.020000000000436557 does not; EP 2.51 - 2.50 = 0.0099999999999998
    // pairs, 2.52 - 2.50 = 0.020000000000000018 and 0.12 - 0.10 =
    // 0.01999999999999999 exceed the widened 0.019999999552965164.
    EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
        with_columns(program[0], 51, "      0.01"),
        with_columns(program[1], 51, "      0.05"),
        with_columns(program[2], 51, "      0.15"),
        with_columns(program[3], 51, "     -0.15"),
        with_columns(program[6], 51, "      0.15"),
        with_columns(program[8], 51, "      0.05"),
        with_columns(program[9], 51, "      0.10"),
    }));
}

TEST(Walkcompare, AnAverageRecordEndsEitherTable) {
    const std::vector<std::string> standard = {
        row("5000.000", "2.500", "26.0", "6.00"),
        row("5100.000", "2.500", "26.0", "6.10"),
        row("5200.000", "2.500", "26.0", "6.20"),
    };
    const std::vector<std::string> program = {
        row("5000.000", "2.500", "26.0", "6.50"),
        row("5100.000", "2.500", "26.0", "6.30"),
        row("5200.000", "2.500", "26.0", "6.40"),
    };
    const std::string average = "average of 3 lines                                          6.30";
    struct Case {
        const char* name;
        std::vector<std::string> standard, program;
    } cases[] = {
        {"program", standard, {program[0], program[1], average, program[2]}},
        {"standard", {standard[0], standard[1], average, standard[2]}, program},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        progtest::WorkDir dir;
        dir.write("std.dat", table(kStandardHeading, c.standard));
        dir.write("prog.dat", table(kProgramHeading, c.program));
        auto r = run_compare(WALKCOMPARE, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kPrompts);  // the lines after "average" are never reached
        EXPECT_EQ(dir.read("out.dat"), copied_program_heading() + lines({
            with_columns(program[0], 51, "      0.50"),
            with_columns(program[1], 51, "      0.20"),
        }));
    }
}

// 100,000 steps: each of these steps pairs one line.
std::string paired_table(int count) {
    std::string s = table(kProgramHeading, {});
    const std::string line = row("5000.000", "2.500", "26.0", "6.50");
    for (int i = 0; i < count; ++i) s += line + "\n";
    return s;
}

TEST(Walkcompare, StopsAtTheStepLimitWithAnErrorWhenInputIsLeft) {
    for (int count : {100000, 100001}) {
        SCOPED_TRACE(count);
        progtest::WorkDir dir;
        dir.write("std.dat", paired_table(count));
        dir.write("prog.dat", paired_table(count));
        auto r = run_compare(WALKCOMPARE, dir);
        const std::string written = dir.read("out.dat");
        const std::string record = with_columns(row("5000.000", "2.500", "26.0", "6.50"), 51, "      0.00") + "\n";
        EXPECT_EQ(written.size(), copied_program_heading().size() + 100000 * record.size());
        EXPECT_EQ(written.substr(written.size() - record.size()), record);
        if (count == 100000) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "walkcompare: limit of 100000 steps reached, input left unprocessed\n");
        }
        EXPECT_EQ(r.out, kPrompts);
    }
}

}  // namespace
