// The table tools of the population: luminosity-function tables, V-flux
// histograms and cumulative fractions from a flux list, and the comparison
// of an observed with a model V-flux histogram. Each program reads standard
// input or fixed files and writes standard output, without prompts.
#pragma once

#include "common/recio.hpp"

namespace population {

// ---- luminosity-function and count tables -------------------------------
void lumtab_main();     // V flux per magnitude from star counts (double)
void midpoints_main();  // midpoint averages of a wide count table (single)
void runsum_main();     // normalised cumulative V flux of three columns (single)

// ---- flux lists --------------------------------------------------------------
// Skips the heading line of a flux list on standard input and reads the
// total V flux from the second line with the program's layout.
double read_flux_list_total(const rio::Layout& total_layout);
void binhist_main();  // V-flux histogram in 36 bins of 0.3 mag
// Running fraction of the total, one row per pair read (at most
// `max_rows`): `rot` 1000, `tallylong` 3000.
void running_fraction_main(const char* program, int max_rows);

// ---- histogram comparison ------------------------------------------------------
enum class Comparison {
    ratio,       // observed / model and its log10
    difference,  // observed - model
    quotient,    // observed / a second model
};
void compare_main(Comparison comparison);

}  // namespace population
