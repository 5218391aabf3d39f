#pragma once

// The radial-tangential macroturbulence profile, called by the engine by name.

extern "C" {

// The profile at the reduced distance x (by reference, unchanged): linear interpolation in
// a table of 250 rows from 0.0001 to 2.4901 in steps of 0.01; 0 below the first row, from
// the last row on, and for an x that is not a number.
double rtprofile(const double& x);
}
