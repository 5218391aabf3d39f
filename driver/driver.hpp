// The abundance iteration driver's routines, shared by its builds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/nearest.hpp"
#include "driver/blocks.hpp"

namespace driver {

enum class Variant { ewmatch, ewmatchone, linked };

// The engine-linked build's own engine step (enginelink/): the engine's
// entry called in this process, each box's model built once and afterwards
// rebuilt from its stored copy.
struct LinkedSteps {
    void (*engine)();
    void (*store_model)(int n);
    void (*copy_model)(int n, int iatom, double abund);
    // Set until a box loop has built and stored the model of every box.
    bool first_build = true;
};

struct Driver {
    Variant variant;
    Build build;
    Blocks b;
    LinkedSteps* linked = nullptr;  // the engine-linked build only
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
// Whether "vek.lines" holds a line record after its first k.
bool lines_left(int k);
// The single-line build's user-made "INPUT", read by columns.
void read_line_info(int& iatom, double& code, double& wave, double& ewobs, std::string& lineid);

// ---- engine step ------------------------------------------------------------
void init();
// Removes a working file before it is written anew, so that an earlier one
// that cannot be overwritten never stands in for it; a missing file is no
// fault, any other failure ends the run with the failure report.
void remove_file(const std::string& name);
// Runs a shell command that writes `file` and whose failure would lose what
// it writes: a status other than 0 ends the run with the failure report
// naming the file and the command.
void run_command_for(const std::string& file, std::string_view command);
void produce_model_atmosphere(Driver& d, int n, int iatom, double abund);
// Removes the engine's and box n's earlier output, then runs "ewfind", or
// calls the engine's entry in the engine-linked build.
void run_engine(const Driver& d, int n);
void organize_output(int n);
void get_ews_and_fluxes(Driver& d);
// Writes box number n without blanks into `text` from column `col`: one
// digit for boxes 1 to 9, two from 10 on.
void put_box_number(std::string& text, std::size_t col, int n);

// ---- weighting and the curve-of-growth step -------------------------------------
// Returns the sum of the unnormalised weights.
double compute_ew_weights(Driver& d);
double compute_weighted_ew(Driver& d);
void estimate_next_abund(const double& wave, const double& ewavg, const double& ewobs, double& abund);
bool converged(double ewavg, double ewobs);

// One iteration: every box's model and engine run at the trial abundance,
// their widths and fluxes collected and weighted; returns the weighted width.
// The engine-linked build also writes the iteration trace.
double run_iteration(Driver& d, int iatom, double abund);

// ---- reports ----------------------------------------------------------------
void output_results(Driver& d, int k, double ewavg, double abund);
void output_results(Driver& d, double ewavg, int iatom, double abund);  // single-line build
void output_noconverge(Driver& d);
void output_no_solar_abundance(const std::string& lineid, double wave);
// The engine-linked build's trace of an iteration in "fort.9", replacing the
// previous one: `abund` is the trial abundance of the iteration's engine runs.
void output_iteration_trace(int iatom, double abund, double ewavg, double ewobs);

// ---- main routines --------------------------------------------------------------
// The line loop of `ewmatch` and of the engine-linked build, on the blocks
// and steps of `d`: box parameter file, then every line of "vek.lines"
// iterated to convergence, up to line 1000.
void analyse_line_list(Driver& d);
void ewmatch_main();
void ewmatchone_main();

}  // namespace driver
