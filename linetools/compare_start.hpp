// What the two comparisons of line abundances with a standard star share:
// the dialogue that opens their files, the copy of the headings, and the
// decoding of a line-abundance record.
#pragma once

#include <string_view>

namespace linetools {

constexpr int kStandardUnit = 7;
constexpr int kProgramUnit = 8;
constexpr int kComparisonUnit = 10;

// Asks for the standard table, the program table and the comparison table,
// opens them on their units, passes over the standard table's heading and
// copies the program table's heading to the comparison table. Afterwards
// both input units stand at their first data record.
void start_comparison();

// Wavelength (columns 1-10), excitation potential (11-20) and abundance
// (51-60) of a data record of a line-abundance table, the record last read
// on `unit`.
void decode_abundance_line(int unit, std::string_view record, double& wave, double& ep, double& abund);

}  // namespace linetools
