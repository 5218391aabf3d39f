/*
 * Runs the luminosity-function table tool on standard input inside rio::program.
 */
#include "common/runend.hpp"
#include "population/tables.hpp"

int main() { rio::program(population::lumtab_main); }
