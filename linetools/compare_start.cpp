// The start of walkcompare and nearcompare: dialogue, files and headings.
#include "linetools/compare_start.hpp"

#include <algorithm>
#include <string>

#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

namespace {

// A heading ends with its first record that begins so, or after 6 records.
constexpr int kHeadingRecords = 6;
constexpr std::string_view kHeadingEnd = "wavelength";
constexpr std::size_t kNameColumns = 80;

bool ends_heading(std::string_view record) { return record.substr(0, kHeadingEnd.size()) == kHeadingEnd; }

// Prompts and returns the whole answer record.
std::string ask(std::string_view prompt) {
    rio::write_list(6, prompt);
    std::string answer;
    rio::read_record(5, answer);
    return answer;
}

// The file name an 80-column answer gives: its first 80 columns without
// trailing blanks.
std::string_view name_in(std::string_view answer) {
    return rio::trim_right(answer.substr(0, std::min(answer.size(), kNameColumns)));
}

void open_comparison_table(std::string_view answer) {
    const std::string_view name = name_in(answer);
    // An empty name would write "fort.10", and a name cut at column 80 a
    // file other than the one asked for; both are refused before anything
    // is written. A name of an input file, or of the file standard input
    // comes from, is refused by the open itself, which never connects one
    // file to two units.
    if (name.empty()) rio::fail("open", kComparisonUnit, "", "no output file name given");
    if (rio::trim_right(answer).size() > kNameColumns)
        rio::fail("open", kComparisonUnit, rio::trim_right(answer), "file name longer than 80 columns");
    rio::open(kComparisonUnit, name);
}

}  // namespace

void start_comparison() {
    static const rio::Layout a80("(a80)"), a10("(a10)");
    rio::open(kStandardUnit, name_in(ask("Enter filename with standard line abundances")), rio::Status::old);
    rio::open(kProgramUnit, name_in(ask("Enter filename with program line abundances")), rio::Status::old);
    open_comparison_table(ask("Enter output filename"));

    std::string record = rio::blanks(80);
    for (int n = 0; n < kHeadingRecords; ++n) {
        rio::read(kStandardUnit, a80, record);
        if (ends_heading(record)) break;
    }
    for (int n = 0; n < kHeadingRecords; ++n) {
        rio::read(kProgramUnit, a80, record);
        rio::write(kComparisonUnit, a80, record);
        if (ends_heading(record)) {
            // The column heading again, with the difference column named.
            rio::write_internal(record, 51, 60, a10, "  Delta_ab");
            rio::write(kComparisonUnit, a80, record);
            break;
        }
    }
}

void decode_abundance_line(int unit, std::string_view record, double& wave, double& ep, double& abund) {
    static const rio::Layout line("(2f10.3,30x,f10.2)");
    rio::read_internal(rio::origin(unit), record, line, wave, ep, abund);
}

}  // namespace linetools
