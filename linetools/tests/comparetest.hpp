// Fixtures of the abundance comparisons: line-abundance tables, the
// dialogue answers, and the records expected in the comparison table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/testing/progtest.hpp"

namespace comparetest {

// The prompts, as free-format records (each begins with a blank).
inline const std::string kPrompts =
    " Enter filename with standard line abundances\n"
    " Enter filename with program line abundances\n"
    " Enter output filename\n";

inline std::string right(std::string_view text, std::size_t width) {
    return std::string(width - text.size(), ' ') + std::string(text);
}

// Columns 61-80 of every data record unless a test gives its own: marks
// that show which of these columns a program keeps.
constexpr std::string_view kTail = "<>0123456789abcdefgh";

// A data record of 80 columns: wavelength (1-10), excitation potential
// (11-20), log gf (21-30, not read), species code (31-40), equivalent width
// (41-50, not read), abundance (51-60) and columns 61-80.
inline std::string row(std::string_view wave, std::string_view ep, std::string_view code, std::string_view abund,
                       std::string_view tail = kTail) {
    return right(wave, 10) + right(ep, 10) + "    -1.250" + right(code, 10) + "      52.3" + right(abund, 10) +
           std::string(tail) + std::string(20 - tail.size(), ' ');
}

// `record` with `text` in place of its columns from `first_col` on.
inline std::string with_columns(std::string record, std::size_t first_col, std::string_view text) {
    record.replace(first_col - 1, text.size(), text);
    return record;
}

inline std::string pad80(std::string_view text) { return std::string(text) + std::string(80 - text.size(), ' '); }

// The column heading that ends a table's heading; columns 51-60 "     abund".
inline const std::string kColumns = "wavelength        EP    log gf      code        EW     abund  note";
inline const std::vector<std::string> kStandardHeading = {"Standard star HD 122563, lines of 2019", kColumns};
inline const std::vector<std::string> kProgramHeading = {"NGC 6752 integrated light", "ewmatch run 3", kColumns};

// The program heading as the comparison table starts: each record as read
// (80 columns), then the column heading again with "  Delta_ab".
inline std::string copied_program_heading() {
    std::string s;
    for (const auto& h : kProgramHeading) s += pad80(h) + "\n";
    return s + with_columns(pad80(kColumns), 51, "  Delta_ab") + "\n";
}

inline std::string table(const std::vector<std::string>& heading, const std::vector<std::string>& data) {
    std::string s;
    for (const auto& r : heading) s += r + "\n";
    for (const auto& r : data) s += r + "\n";
    return s;
}

inline std::string lines(const std::vector<std::string>& records) { return table({}, records); }

// Runs a comparison on "std.dat" and "prog.dat", writing "out.dat".
inline progtest::Result run_compare(const char* exe, const progtest::WorkDir& dir,
                                    const std::string& answers = "std.dat\nprog.dat\nout.dat\n") {
    progtest::Options options;
    options.stdin_text = answers;
    return progtest::run(exe, dir, options);
}

}  // namespace comparetest
