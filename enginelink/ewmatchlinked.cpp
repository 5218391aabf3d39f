// ewmatchlinked: the abundance driver linked together with the engine. It
// runs the line loop of `ewmatch` with the box count from the box
// parameter file, the engine's entry `pelko` in place of the command
// "ewfind", the model cache in place of every model build after the first
// box loop, and an iteration trace in "fort.9".
#include "driver/driver.hpp"
#include "enginelink/ewmatchlinked.hpp"
#include "platform/engine/pelko.hpp"

namespace enginelink {

namespace {

constexpr int kBoxes = 40;

driver::rpars_linked_block<kBoxes> rpars;
driver::ipars_linked_block ipars;
driver::rline_block<kBoxes> rline;
driver::rlpars_block rlpars;
driver::clpars_block clpars;

}  // namespace

void ewmatchlinked_main() {
    driver::LinkedSteps steps{pelko, store_model, copy_model};
    driver::Driver d{driver::Variant::linked, driver::Build{kBoxes, 20, 7},
                     driver::view(rpars, ipars, rline, &rlpars, &clpars), &steps};
    driver::analyse_line_list(d);
}

}  // namespace enginelink
