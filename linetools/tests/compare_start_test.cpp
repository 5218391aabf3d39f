// The start that walkcompare and nearcompare share: dialogue, files,
// headings, and the failures of their input.
#include <gtest/gtest.h>

#include "linetools/tests/comparetest.hpp"

namespace {

using namespace comparetest;

// The tests that loop over this list expect identical results from both programs. The six-record
// heading test names them separately, because their data records differ.
const char* const kPrograms[] = {WALKCOMPARE, NEARCOMPARE};

// Both tables hold a heading and no data, so the output is the copied program heading alone and
// the run still ends with status 0.
TEST(CompareStart, CopiesTheProgramHeadingAndSkipsTheStandardOne) {
    for (const char* exe : kPrograms) {
        SCOPED_TRACE(exe);
        progtest::WorkDir dir;
        dir.write("std.dat", table(kStandardHeading, {}));
        dir.write("prog.dat", table(kProgramHeading, {}));
        // An existing output file is written from its start and cut.
        dir.write("out.dat", std::string(2000, 'x') + "\n");
        // Trailing blanks of an answer are dropped.
        auto r = run_compare(exe, dir, "std.dat   \nprog.dat\nout.dat      \n");
        // An ASSERT leaves the whole test, so a failure of the first program also skips the
        // second.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kPrompts);
        EXPECT_EQ(r.err, "");
        // The expected heading is three records of 81 bytes, 243 in all, against the 2001 bytes
        // written beforehand, so an output that was not cut would still show x's here.
        EXPECT_EQ(dir.read("out.dat"), copied_program_heading());
    }
}

// With no record starting exactly with "wavelength", the heading ends after its sixth record and
// the seventh is the first data line. A looser match, ignoring case or a leading blank, would end
// it sooner and change the output.
TEST(CompareStart, AHeadingWithoutColumnHeadingIsSixRecords) {
    // Neither " wavelength" nor "Wavelength" begins with "wavelength".
    const std::vector<std::string> heading = {
        "NGC 6752", " wavelength EP code abund", "Wavelength EP code abund", "4", "5", "6"};
    // The tail from `row` shows which columns survive: "<>" stands in 61-62, the digits in 63-72
    // and the letters in 73-80. The second case below therefore loses its digits to the difference
    // but keeps "<>" and the letters, while the first replaces only columns 51-60.
    const std::string line = row("5000.000", "2.500", "26.0", "6.50");
    struct Case {
        const char* exe;
        std::string record;  // what the program writes of the line
    } cases[] = {
        // 6.50 - 6.20 = 0.2999999999999998, as a float 0.3
        {WALKCOMPARE, with_columns(line, 51, "      0.30")},
        // its own abundance, and 6.20 - 6.50 in columns 63-72
        {NEARCOMPARE, with_columns(line, 51, "      6.50<>     -0.30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        progtest::WorkDir dir;
        dir.write("std.dat", table(kStandardHeading, {row("5000.000", "2.500", "26.0", "6.20")}));
        dir.write("prog.dat", table(heading, {line}));
        auto r = run_compare(c.exe, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected;
        // The six records are expected padded but otherwise unchanged: "  Delta_ab" goes only into
        // a column heading, and here there is none.
        for (const auto& h : heading) expected += pad80(h) + "\n";
        EXPECT_EQ(dir.read("out.dat"), expected + c.record + "\n");
    }
}

// The output name is the file that standard input is being read from. The "./answers" spelling
// checks that the refusal does not depend on the two names being written alike.
TEST(CompareStart, AnOutputNamedAfterTheFileOfTheAnswersIsRefused) {
    for (const char* exe : kPrograms) {
        for (const char* name : {"answers", "./answers"}) {
            SCOPED_TRACE(std::string(exe) + ": " + name);
            progtest::WorkDir dir;
            dir.write("std.dat", table(kStandardHeading, {row("5000.000", "2.500", "26.0", "6.20")}));
            dir.write("prog.dat", table(kProgramHeading, {row("5000.000", "2.500", "26.0", "6.50")}));
            const std::string given = "std.dat\nprog.dat\n" + std::string(name) + "\n";
            dir.write("answers", given);
            progtest::Options options;
            // Standard input has to be the file itself here, so this calls progtest::run directly;
            // run_compare would pass the answers as text, with no file to collide with.
            options.stdin_path = "answers";
            auto r = progtest::run(exe, dir, options);
            EXPECT_EQ(r.status, 2);
            // All three prompts appear because the refusal can only come once the third answer has
            // been read.
            EXPECT_EQ(r.out, kPrompts);
            EXPECT_EQ(r.err, "open failed: unit 10, file \"" + std::string(name) +
                                 "\": file is already connected to unit 5\n");
            // The answers must survive intact: opening the file for output before the check would
            // have emptied it.
            EXPECT_EQ(dir.read("answers"), given);
            EXPECT_EQ(dir.files(), (std::vector<std::string>{"answers", "prog.dat", "std.dat"}));
        }
    }
}

TEST(CompareStart, FailuresOfFilesAnswersAndRecordsEndWithTheFailureReport) {
    const std::string good_std = table(kStandardHeading, {row("5000.000", "2.500", "26.0", "6.20")});
    const std::string good_prog = table(kProgramHeading, {row("5000.000", "2.500", "26.0", "6.50")});
    // 76 + 4 + 1 = 81 characters, one over the limit, with the extra one last so that a cut name
    // would still look plausible.
    const std::string long_name = std::string(76, 'o') + ".dat" + "2";  // cut at 80: "ooo....dat"
    // `written` also shows how far the start got. "-" means the failure came before the output was
    // opened, as with a missing table, since both inputs are opened first. An empty text means the
    // output was open but the standard heading, read before the program heading is copied, failed.
    // Two records mean the copy broke off midway, and the full heading means the failure was in a
    // data record. Record numbers in the reports count the heading: 3 + 1 = 4 for the program
    // table, 2 + 1 = 3 for the standard one.
    struct Case {
        const char* name;
        std::string std_table, prog_table, answers;
        std::string err;       // the whole report, or its start when it ends with "..."
        std::string written;   // the comparison table afterwards; "-" when there is none
    } cases[] = {
        {"missing standard table", good_std, good_prog, "nosuch\nprog.dat\nout.dat\n",
         "open failed: unit 7, file \"nosuch\": file does not exist\n", "-"},
        {"missing program table", good_std, good_prog, "std.dat\nnosuch\nout.dat\n",
         "open failed: unit 8, file \"nosuch\": file does not exist\n", "-"},
        {"standard input ends at a prompt", good_std, good_prog, "std.dat\nprog.dat\n",
         "read failed: unit 5, file \"standard input\": end of file\n", "-"},
        {"blank output name", good_std, good_prog, "std.dat\nprog.dat\n    \n",
         "open failed: unit 10: no output file name given\n", "-"},
        {"output name beyond column 80", good_std, good_prog, "std.dat\nprog.dat\n" + long_name + "\n",
         "open failed: unit 10, file \"" + long_name + "\": file name longer than 80 columns\n", "-"},
        {"output name of an input", good_std, good_prog, "std.dat\nprog.dat\n./std.dat\n",
         "open failed: unit 10, file \"./std.dat\": file is already connected to unit 7\n", "-"},
        {"standard heading ends early", "one\ntwo\nthree\n", good_prog, "std.dat\nprog.dat\nout.dat\n",
         "read failed: unit 7, file \"std.dat\": end of file\n", ""},
        {"program heading ends early", good_std, "one\ntwo\n", "std.dat\nprog.dat\nout.dat\n",
         "read failed: unit 8, file \"prog.dat\": end of file\n", pad80("one") + "\n" + pad80("two") + "\n"},
        {"abundance not a number", good_std,
         table(kProgramHeading, {row("5000.000", "2.500", "26.0", "n/a")}), "std.dat\nprog.dat\nout.dat\n",
         "read failed: unit 8, file \"prog.dat\", record 4, columns 1-80: bad real...", copied_program_heading()},
        {"average as the first data record", table(kStandardHeading, {"average  6.20"}), good_prog,
         "std.dat\nprog.dat\nout.dat\n", "read failed: unit 7, file \"std.dat\", record 3, columns 1-80: bad real...",
         copied_program_heading()},
    };
    for (const char* exe : kPrograms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(exe) + ": " + c.name);
            progtest::WorkDir dir;
            dir.write("std.dat", c.std_table);
            dir.write("prog.dat", c.prog_table);
            auto r = run_compare(exe, dir, c.answers);
            EXPECT_EQ(r.status, 2);
            // Only the text before the dots is compared, so the rest of the report stays open. A
            // report shorter than that gives a shorter substr and fails the comparison, with the
            // whole report printed.
            if (c.err.ends_with("...")) {
                EXPECT_EQ(r.err.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3)) << r.err;
            } else {
                EXPECT_EQ(r.err, c.err);
            }
            // Listing the directory proves that no output was left under any name, not merely that
            // "out.dat" is absent.
            if (c.written == "-") {
                EXPECT_EQ(dir.files(), (std::vector<std::string>{"prog.dat", "std.dat"}));
            } else {
                EXPECT_EQ(dir.read("out.dat"), c.written);
            }
            // This matters most for the "./std.dat" case, where the refused output is the standard
            // table itself.
            EXPECT_EQ(dir.read("std.dat"), c.std_table);
        }
    }
}

}  // namespace
