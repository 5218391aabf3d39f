#pragma once

// H2+ photodissociation (bound-free) opacity: Stancil (1994, ApJ 430, 360), Table 2, the
// LTE cross-section per H2+ molecule, with the number of molecules from the equilibrium
// constant of Barklem & Collet (2016): n(H2+) = n(H I) n(H+) / K(T). Compiled tables in
// lte_tables.hpp.

namespace lte {

// sigma / K in cm^5: the absorption coefficient per neutral hydrogen atom and proton,
// stimulated emission not included. log10 sigma is interpolated linearly in log10 lambda
// and in T (T held in 3150 .. 25200 K, lambda in 500 .. 200000 A); log10 K linearly in
// ln T, continued from the end intervals outside 2500 .. 10000 K.
double h2plus_bf_per_pair(double wavelength_aa, double t);

// The equilibrium constant K(T) = n(H I) n(H+) / n(H2+), cm^-3.
double h2plus_equilibrium(double t);

}  // namespace lte
