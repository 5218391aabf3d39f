// refdelta: per-line abundances minus the reference star's, on exactly
// equal single-precision wavelengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace {

std::string right(std::string_view text, std::size_t width) {
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string left(std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width - text.size(), ' ');
}

// "aboo.fe": identifier, wavelength, three values not used, abundance (40-47).
std::string reference(std::string_view wave, std::string_view abund) {
    return "FeI  " + right(wave, 10) + "   3.600  -1.400    85.0" + right(abund, 8);
}

// Per-line list: identifier, wavelength, three values, abundance (40-48).
std::string per_line(std::string_view id, std::string_view wave, std::string_view abund) {
    return left(id, 5) + right(wave, 10) + "   2.223   -0.50    45.6" + right(abund, 9);
}

// An output record: the three values rewritten (F8.3), the difference in 40-47.
std::string difference(std::string_view id, std::string_view wave, std::string_view delta) {
    return left(id, 5) + right(wave, 10) + "   2.223  -0.500  45.600" + right(delta, 8);
}

std::string lines(const std::vector<std::string>& records) {
    std::string s;
    for (const auto& r : records) s += r + "\n";
    return s;
}

progtest::Result run_refdelta(const progtest::WorkDir& dir, const std::string& input) {
    progtest::Options options;
    options.stdin_text = input;
    return progtest::run(REFDELTA, dir, options);
}

TEST(Refdelta, PairsExactlyEqualSinglePrecisionWavelengths) {
    progtest::WorkDir dir;
    dir.write("aboo.fe", lines({
        reference("6141.713", "7.50"),
        reference("6150.000", "7.40"),
        reference("6160.000", "7.30"),
    }));
    // 6141.713, 6141.7130 and 6141.7131 are all the float 6141.712890625;
    // 6141.714 is 6141.7138671875. Differences of the floats:
    // 7.45 - 7.50 = -0.05000019, 7.55 - 7.50 = 0.05000019, 7.60 - 7.50 =
    // 0.09999990, 7.30 - 7.40 = -0.09999990, 7.50 - 7.40 = 0.09999990,
    // 7.35 - 7.30 = 0.04999971.
    auto r = run_refdelta(dir, lines({
        per_line("L01", "6141.713", "7.45"),
        per_line("L02", "6141.7130", "7.55"),
        per_line("L03", "6141.7131", "7.60"),
        per_line("L04", "6141.714", "7.70"),  // between two reference lines: dropped
        per_line("L05", "6150.000", "7.30"),
        per_line("L06", "6150.000", "7.50"),  // the same wavelength again: also written
        per_line("L07", "6155.000", "7.00"),  // not in the reference table: dropped
        per_line("L08", "6160.000", "7.35"),
        per_line("L09", "6170.000", "7.00"),  // the reference table ends: the run ends
        per_line("L10", "6180.000", "7.00"),
    }));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, lines({
        difference("L01", "6141.713", "-0.050"),
        difference("L02", "6141.713", "0.050"),
        difference("L03", "6141.713", "0.100"),
        difference("L05", "6150.000", "-0.100"),
        difference("L06", "6150.000", "0.100"),
        difference("L08", "6160.000", "0.050"),
    }));
}

TEST(Refdelta, StopsAtTheStepLimitWithAnErrorWhenInputIsLeft) {
    // Every step writes a matched line or passes a line of another
    // wavelength (a blank record is wavelength 0); the 10000th step ends
    // the run. Blank records after that are no input, any other record is.
    const std::string matched = per_line("L", "5000.000", "7.25") + "\n";
    const std::string blanks = "\n" + std::string(48, ' ') + "\n  \t \n";
    auto repeat = [](const std::string& text, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += text;
        return s;
    };
    struct Case {
        const char* what;
        std::string input;
        int written;
        bool left;
    };
    const Case cases[] = {
        {"10000 matched lines", repeat(matched, 10000), 10000, false},
        {"10001 matched lines", repeat(matched, 10001), 10000, true},
        {"10000 matched lines, then blank records", repeat(matched, 10000) + blanks, 10000, false},
        {"5000 matched lines, then 6000 blank records", repeat(matched, 5000) + repeat("\n", 6000), 5000, false},
        {"10000 matched lines, blank records and a line", repeat(matched, 10000) + blanks + matched, 10000, true},
        {"5000 matched lines, 5000 blank records and a line", repeat(matched, 5000) + repeat("\n", 5000) + matched,
         5000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progtest::WorkDir dir;
        dir.write("aboo.fe", reference("5000.000", "7.00") + "\n");
        auto r = run_refdelta(dir, c.input);
        const std::string expected = repeat(difference("L", "5000.000", "0.250") + "\n", c.written);
        EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes";
        if (c.left) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "refdelta: limit of 10000 steps reached, input left unprocessed\n");
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(Refdelta, FailuresEndWithTheFailureReport) {
    const std::string table = reference("6141.713", "7.50") + "\n";
    const std::string good = per_line("L01", "6141.713", "7.45") + "\n";
    struct Case {
        const char* name;
        const char* aboo;  // nullptr: no file
        std::string input;
        std::string err;
        std::string out;
    } cases[] = {
        {"no reference table", nullptr, good, "open failed: unit 7, file \"aboo.fe\": file does not exist\n", ""},
        {"empty reference table", "", good, "read failed: unit 7, file \"aboo.fe\": end of file\n", ""},
        {"empty standard input", table.c_str(), "",
         "read failed: unit 5, file \"standard input\": end of file\n", ""},
        {"abundance not a number", table.c_str(), good + per_line("L02", "6141.713", "n/a") + "\n",
         "read failed: unit 5, file \"standard input\": bad real \"      n/a\"\n",
         difference("L01", "6141.713", "-0.050") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        progtest::WorkDir dir;
        if (c.aboo != nullptr) dir.write("aboo.fe", c.aboo);
        auto r = run_refdelta(dir, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, c.out);
        // A missing table is not created.
        EXPECT_EQ(dir.exists("aboo.fe"), c.aboo != nullptr);
    }
}

}  // namespace
