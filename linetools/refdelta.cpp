// refdelta: the abundances of a per-line list (standard input) relative to
// the reference star's table "aboo.fe", for the lines whose wavelengths are
// exactly equal. Single precision throughout.
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

namespace {

constexpr int kReferenceUnit = 7;
constexpr long kSteps = 10000;

struct AbundanceLine {
    std::string id = rio::blanks(5);
    float wave = 0;
    float values[3] = {};  // passed through (reference: not used)
    float abund = 0;
};

// The reference table's layout; the output records use it too.
const rio::Layout& reference_row() {
    static const rio::Layout layout("(A5,F10.3,4F8.3)");
    return layout;
}

const rio::Layout& per_line_row() {
    static const rio::Layout layout("(A5,F10.3,3F8.3,F9.3)");
    return layout;
}

// Reads the next record of `unit` into `line`. At the end of the file:
// false, or the failure report when the record is required.
bool next_line(int unit, const rio::Layout& layout, AbundanceLine& line, bool required = false) {
    const rio::Item items[] = {line.id, line.wave, rio::arr(line.values, 3), line.abund};
    if (!required) return rio::read_eof(unit, layout, rio::Items(items));
    rio::read(unit, layout, rio::Items(items));
    return true;
}

void refdelta_main() {
    // An existing table is required: opening without a status would create
    // an empty "aboo.fe" and leave it behind.
    rio::open(kReferenceUnit, "aboo.fe", rio::Status::old);
    AbundanceLine reference, line;
    next_line(kReferenceUnit, reference_row(), reference, true);
    next_line(5, per_line_row(), line, true);
    // A per-line record written or passed is followed by the next one when
    // the next step needs it, so that at the step limit a record read ahead
    // is never taken for input left over.
    bool line_done = false;
    for (long step = 0; step < kSteps; ++step) {
        if (line_done) {
            if (!next_line(5, per_line_row(), line)) rio::stop();
            line_done = false;
        }
        if (line.wave == reference.wave) {
            const float delta = line.abund - reference.abund;
            rio::write(6, reference_row(), line.id, line.wave, rio::arr(line.values, 3), delta);
            line_done = true;
        } else if (reference.wave < line.wave) {
            if (!next_line(kReferenceUnit, reference_row(), reference)) rio::stop();
        } else {
            line_done = true;
        }
    }
    // Blank records at the end of the list are no input.
    if (!line_done || rio::input_left(5)) rio::stop_at_limit("refdelta", kSteps, "steps");
}

}  // namespace

}  // namespace linetools

int main() { rio::program(linetools::refdelta_main); }
