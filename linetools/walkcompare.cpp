// walkcompare: the program line abundances against a standard star's,
// both tables walked in step in increasing wavelength; lines pair when
// their wavelengths and excitation potentials agree within 0.02.
#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "linetools/compare_start.hpp"

namespace linetools {

namespace {

constexpr long kSteps = 100000;
constexpr double kWaveTolerance = 0.02;
// The excitation-potential tolerance is a single-precision 0.02, widened.
constexpr double kEpTolerance = static_cast<double>(0.02f);

struct TableLine {
    std::string text = rio::blanks(80);
    double wave = 0, ep = 0, abund = 0;
};

// Reads and decodes the next data record of `unit`. False at the end of
// the file and, once past the first data record, at an "average" record,
// which ends a table.
bool next_line(int unit, TableLine& line, bool average_ends) {
    static const rio::Layout a80("(a80)");
    if (!rio::read_eof(unit, a80, line.text)) return false;
    if (average_ends && line.text.compare(0, 7, "average") == 0) return false;
    decode_abundance_line(unit, line.text, line.wave, line.ep, line.abund);
    return true;
}

void walkcompare_main() {
    static const rio::Layout a80("(a80)"), f102("(f10.2)");
    start_comparison();
    TableLine standard, program;
    if (!next_line(kStandardUnit, standard, false) || !next_line(kProgramUnit, program, false)) rio::stop();
    for (long step = 0; step < kSteps; ++step) {
        if (std::fabs(standard.wave - program.wave) <= kWaveTolerance &&
            std::fabs(standard.ep - program.ep) <= kEpTolerance) {
            // The difference is a single-precision value.
            const float delta = static_cast<float>(program.abund - standard.abund);
            rio::write_internal(program.text, 51, 60, f102, delta);
            rio::write(kComparisonUnit, a80, program.text);
            if (!next_line(kProgramUnit, program, true) || !next_line(kStandardUnit, standard, true)) rio::stop();
        } else if (standard.wave < program.wave) {
            if (!next_line(kStandardUnit, standard, true)) rio::stop();
        } else {
            rio::write_list(6, "No standard abundance for line at ", program.wave);
            if (!next_line(kProgramUnit, program, true)) rio::stop();
        }
    }
    rio::stop_at_limit("walkcompare", kSteps, "steps");
}

}  // namespace

}  // namespace linetools

int main() { rio::program(linetools::walkcompare_main); }
