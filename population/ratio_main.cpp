/*
 * Runs the V-flux histogram comparison as observed over model.
 */
#include "common/runend.hpp"
#include "population/tables.hpp"

int main() {
    rio::program([] { population::compare_main(population::Comparison::ratio); });
}
