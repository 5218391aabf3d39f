/*
 * Runs the running-fraction tool as tallylong, limited to 3000 rows.
 */
#include "common/runend.hpp"
#include "population/tables.hpp"

int main() {
    rio::program([] { population::running_fraction_main("tallylong", 3000); });
}
