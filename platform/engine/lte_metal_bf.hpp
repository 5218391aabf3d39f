#pragma once

// Bound-free opacity of the main electron donors C I, Mg I, Al I, Si I, Ca I and Fe I from
// the LTE level-summed cross-sections compiled into the engine (lte_tables.hpp; sources
// in data/opacity/README.md).

#include "lte_tables.hpp"

namespace lte {

// Vacuum wavelength (A) of an air wavelength: the refractive index of standard air of
// Morton (2000, ApJS 130, 403, eq. 8), evaluated at the air wavelength (the difference to
// the vacuum wavenumber changes the index by less than 1e-9); below 2000 A wavelengths
// are vacuum ones already.
double vacuum_wavelength(double air_aa);

// S(lambda, T) in cm^2 of table `species` (0 .. 5, in the order of
// tables::kMetalBoundFree): the sum over the LS terms of the term's Boltzmann weight
// times its photoionisation cross-section, stimulated emission not included. log10 S is
// interpolated linearly in log10 lambda and with four-point Lagrange polynomials in
// theta = 5040/T, theta held in 0.2 .. 2.0; 0 redward of the table.
double metal_bf_sum(int species, double vacuum_aa, double t);

// What the interpolation needs of the wavelength and temperature, computed once for all
// species of a layer.
struct BoundFreePoint {
  double log_lambda = 0.0;
  int first = 0;         // first of the four theta nodes
  double lagrange[4] = {};  // their weights
};
BoundFreePoint bound_free_point(double vacuum_aa, double t);
double metal_bf_sum(int species, const BoundFreePoint& point);

}  // namespace lte
