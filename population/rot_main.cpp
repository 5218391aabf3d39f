/*
 * Runs the running-fraction tool as rot, limited to 1000 rows.
 */
#include "common/runend.hpp"
#include "population/tables.hpp"

int main() {
    rio::program([] { population::running_fraction_main("rot", 1000); });
}
