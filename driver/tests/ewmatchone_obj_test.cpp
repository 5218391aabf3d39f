// A program of its own linked with the ewmatchone-obj module, calling the
// module's main routine: it must behave exactly as ewmatchone.
#include "common/runend.hpp"
#include "driver/driver.hpp"

int main() { rio::program(driver::ewmatchone_main); }
