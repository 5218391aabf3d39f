/*
 * Runs the calculator's main routine through rio::program, whose return value becomes the exit
 * status.
 */
#include "common/runend.hpp"
#include "starparams/starparams.hpp"

int main() { rio::program(starparams::calculator_main); }
