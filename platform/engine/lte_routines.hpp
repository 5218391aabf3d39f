#pragma once

// The routines that the engine and the toolkit's routines linked into it call by name:
// C linkage, every argument by reference.

extern "C" {

// Offered by the engine.

// The atomic numbers of the two atoms of a molecule's species code: the integer part of
// code split into its last two digits (i2) and the rest (i1); 106.0 gives 1 and 6, 822.0
// gives 8 and 22. Reports nothing: a code that is negative, not finite or too large for
// an integer gives 0 and 0, and callers check that both are atomic numbers.
void sunder(const double& code, int& i1, int& i2);

// Partition function of the species code (atomic number + (stage - 1) / 10, stages 1 to
// 4) at the temperature of layer j of `atmos`, or at j kelvin when j is above 500, from
// the engine's Barklem & Collet data; 0 for stage 4, which the engine's ionisation
// balance leaves out. An element without data, a stage above 4 or a layer outside
// 1 to nlayer: a message on standard error and the end of the run with status 1.
double ucalc(const double& code, const int& j);

// Linked into the engine from the toolkit (enginelink/), called by the engine.

// Prepares the strong lines of `strong`: Doppler widths, absorber densities, line-centre
// opacities, damping parameters and reference values.
void strongprep();

// Fixed damping recipes for the Ca II triplet, Ca I 6717 and Na I lines (called by
// strongprep with flag -1; flag 0 on return means no recipe).
void broadfix(const int& i, int& flag);

// Fills row q of the partition-function table `upart` for the element of atom, or returns
// ucalc(atom, q) when q is above 500.
double statsum(const double& atom, const int& q);
}
