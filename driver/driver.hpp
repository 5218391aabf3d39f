// The abundance iteration driver's routines, shared by its builds.
#pragma once

#include <string>

#include "common/nearest.hpp"
#include "driver/blocks.hpp"

namespace driver {

enum class Variant { ewmatch, ewmatchone, linked };

struct Driver {
    Variant variant;
    Build build;
    Blocks b;
};

// ---- solar abundances and the start of a line ----------------------------
// log eps (hydrogen 12) by atomic number 1..95 at index Z - 1.
extern const double xabu[95];
using common::nearest;
// Whether the species code's atom has an entry in `xabu`.
bool has_solar_abundance(double code);
double get_start_abund(const double& feh, const double& code);

// ---- input files ----------------------------------------------------------
// The box parameter file on standard input; the method keyword comes back.
void read_gc_parameters(Driver& d, std::string& keyword);
// Line record k of "vek.lines": writes "INPUT", sets `rlpars` and `clpars`;
// the run ends silently when the list has no record k.
void read_line_info(Driver& d, int k);
// The single-line build's user-made "INPUT", read by columns.
void read_line_info(int& iatom, double& code, double& wave, double& ewobs, std::string& lineid);

// ---- engine step ------------------------------------------------------------
void init();
void produce_model_atmosphere(Driver& d, int n, int iatom, double abund);
// Removes the engine's and box n's earlier output, then runs "ewfind".
void run_engine(int n);
void organize_output(int n);
void get_ews_and_fluxes(Driver& d);

// ---- weighting and the curve-of-growth step -------------------------------------
// Returns the sum of the unnormalised weights.
double compute_ew_weights(Driver& d);
double compute_weighted_ew(Driver& d);
void estimate_next_abund(const double& wave, const double& ewavg, const double& ewobs, double& abund);
bool converged(double ewavg, double ewobs);

// One iteration: every box's model and engine run at the trial abundance,
// their widths and fluxes collected and weighted; returns the weighted width.
double run_iteration(Driver& d, int iatom, double abund);

// ---- reports ----------------------------------------------------------------
void output_results(Driver& d, int k, double ewavg, double abund);
void output_results(Driver& d, double ewavg, int iatom, double abund);  // single-line build
void output_noconverge(Driver& d);
void output_no_solar_abundance(const std::string& lineid, double wave);

// ---- main routines --------------------------------------------------------------
void ewmatch_main();
void ewmatchone_main();

}  // namespace driver
