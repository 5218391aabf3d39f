/*
 * Runs the neighbouring-row averaging of a count table inside rio::program.
 */
#include "common/runend.hpp"
#include "population/tables.hpp"

int main() { rio::program(population::midpoints_main); }
