// ewmatch: the abundance iteration driver on 40 boxes, running the engine
// as the command "ewfind".
#include "common/runend.hpp"
#include "driver/driver.hpp"

namespace driver {

namespace {

constexpr int kBoxes = 40;

rpars_block<kBoxes> rpars;
ipars_block<kBoxes> ipars;
rline_block<kBoxes> rline;
rlpars_block rlpars;
clpars_block clpars;

}  // namespace

void ewmatch_main() {
    Driver d{Variant::ewmatch, Build{kBoxes, 20, 7}, view(rpars, ipars, rline, &rlpars, &clpars)};
    analyse_line_list(d);
}

}  // namespace driver

int main() { rio::program(driver::ewmatch_main); }
