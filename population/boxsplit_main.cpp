/*
 * Runs population_main with the build that writes boxes, not a flux list.
 */
#include "common/runend.hpp"
#include "population/isochrone.hpp"

int main() {
    rio::program([] { population::population_main(population::kBoxsplit); });
}
