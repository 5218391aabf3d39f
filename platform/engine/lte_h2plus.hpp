#pragma once

// H2+ absorption. Bound-free (photodissociation): Stancil (1994, ApJ 430, 360), Table 2,
// the LTE cross-section per H2+ molecule, with the number of molecules from the
// equilibrium constant of Barklem & Collet (2016): n(H2+) = n(H I) n(H+) / K(T).
// Compiled tables in lte_tables.hpp.
//
// Free-free (an H atom and a proton in collision absorb; Stancil's Table 3 is not
// available in machine-readable form): the quasi-static approximation in which Bates
// (1952, MNRAS 112, 40) computed both parts. A pair at separation R absorbs at the
// frequency of the transition from the bonding to the repulsive state there, h nu = dE(R),
// with a weight that does not depend on whether the pair is bound; of the pairs at R, the
// share with negative energy (bound) is P(3/2, D/kT) and the rest (free) Q(3/2, D/kT),
// D = -U(R) the depth of the bonding potential at R (regularised incomplete gamma
// functions of the Maxwellian). Hence, per H atom and proton,
//   bf = g(nu) exp(D/kT) P(3/2, D/kT),   ff = bf Q(3/2, D/kT) / P(3/2, D/kT).
// D at each wavelength of Stancil's table is fitted (engine_tablegen) to the temperature
// dependence of his bound-free absorption per H atom and proton at 3150-8400 K, which this
// form follows to 1.5 % rms; it gives D = 1.25 eV at 5000 A and 0.73 eV at 10000 A.

#include <cmath>

namespace lte {

// P(3/2, x): the share of a Maxwellian's particles with kinetic energy below x kT.
inline double lower_gamma_share_32(double x) {
  return std::erf(std::sqrt(x)) - 2.0 * std::sqrt(x / 3.14159265358979323846) * std::exp(-x);
}

// sigma / K in cm^5: the absorption coefficient per neutral hydrogen atom and proton,
// stimulated emission not included. log10 sigma is interpolated linearly in log10 lambda
// and in T (T held in 3150 .. 25200 K, lambda in 500 .. 200000 A); log10 K linearly in
// ln T, continued from the end intervals outside 2500 .. 10000 K.
double h2plus_bf_per_pair(double wavelength_aa, double t);

// The equilibrium constant K(T) = n(H I) n(H+) / n(H2+), cm^-3.
double h2plus_equilibrium(double t);

// Free-free absorption per neutral hydrogen atom and proton, cm^5, stimulated emission not
// included; the well depth interpolated linearly in log10 lambda.
double h2plus_ff_per_pair(double wavelength_aa, double t);

// The ratio of free-free to bound-free absorption, Q(3/2, D/kT) / P(3/2, D/kT).
double h2plus_free_to_bound(double wavelength_aa, double t);

}  // namespace lte
