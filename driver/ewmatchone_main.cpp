/*
 * Starts the single-line driver by passing ewmatchone_main to rio::program.
 */
#include "common/runend.hpp"
#include "driver/driver.hpp"

int main() { rio::program(driver::ewmatchone_main); }
