// Isochrone populations: the selection dialogue, the isochrone tables, the
// per-point routines (Teff, radius, microturbulence, mass interval, star
// count) and the two programs built on them, `isolight` (flux list) and
// `boxsplit` (box table). Double precision except where a routine says so.
#pragma once

#include <string>

#include "common/recio.hpp"

namespace population {

constexpr int kMaxPoints = 1000;

// What distinguishes `isolight` from `boxsplit`.
struct Build {
    const char* program;          // named in the report of points left unread
    const char* directory;        // isochrone tables of solar-scaled models
    const char* alpha_directory;  // alpha-rich tables; nullptr: refused
    const char* alpha_suffix;     // file-name ending of an alpha-rich table
    const rio::Layout& layout;    // one isochrone point
    bool box_table;               // unit 8 holds the box table, else the flux list
};
extern const Build kIsolight;
extern const Build kBoxsplit;

// The point table, indexed by point number - 1; n points loaded.
struct Points {
    int n = 0;
    double mass[kMaxPoints], logl[kMaxPoints], logte[kMaxPoints], logg[kMaxPoints];
    double unused[kMaxPoints], mv[kMaxPoints], bv[kMaxPoints];
    double teff[kMaxPoints], radius[kMaxPoints], vt[kMaxPoints];
    double dm[kMaxPoints], nstar[kMaxPoints];
};

// ---- dialogue and files --------------------------------------------------
// Asks for log age, Z and the alpha-rich answer; nothing is tested yet.
void get_isochrone_params(double& age, double& z, int& flag);
// The name of the table the answers select, or a refusal that ends the run
// (metallicity, then age, then an alpha-rich request the build cannot serve).
std::string isochrone_file_name(const Build& build, double age, double z, int flag);
// Opens the selected table on unit 7 and reads its heading record.
void open_isochrone_file(const Build& build, const double& age, const double& z, const int& flag);
// Asks for the output file name, refuses a name that would lose data,
// opens it emptied on unit 8 and writes the box table heading.
void open_output_file();

// ---- points ---------------------------------------------------------------------
void compute_radius(const double& logl, const double& logte, double& teff, double& radius);
double compute_micro(const double& logg);
// Mass interval of point i (1..n).
double compute_dm(const double mass[], int i, int n);
// The initial mass function xi(m), single precision widened.
double massfn(const double& m);
// The star count xi(m) dm of a point.
double massfn(const double& m, const double& dm);
// V flux of a point: its star count times 10^(-0.4 Mv).
double vflux(double nstar, double mv);
// Reads the points from unit 7 (at most 1000), derives Teff, radius and vt
// and writes each point's parameter row on unit 9. Returns whether the table
// holds points beyond the 1000 loaded.
bool load_points(const rio::Layout& layout, Points& p);

// ---- programs ---------------------------------------------------------------
// The whole run of `isolight` or `boxsplit`.
void population_main(const Build& build);
// The box table rows on unit 8, from the tip point (0: none) and the total
// V flux.
void write_boxes(const Points& p, int tip, float vtotal);

}  // namespace population
