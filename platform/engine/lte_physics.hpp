#pragma once

// Physical constants and the local physics of an LTE photosphere: Planck function,
// Saha equation, continuous opacities, Voigt function and exponential integrals.

#include "lte_tables.hpp"

namespace lte {

// CGS units, CODATA 2018.
inline constexpr double kBoltzmann = 1.380649e-16;        // erg K^-1
inline constexpr double kPlanck = 6.62607015e-27;         // erg s
inline constexpr double kLightSpeed = 2.99792458e10;      // cm s^-1
inline constexpr double kElectronMass = 9.1093837015e-28;  // g
inline constexpr double kElectronCharge = 4.803204712570263e-10;  // esu
inline constexpr double kElectronVolt = 1.602176634e-12;  // erg
inline constexpr double kAtomicMassUnit = 1.66053906660e-24;  // g
inline constexpr double kThomson = 6.6524587321e-25;      // cm^2
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kSqrtPi = 1.77245385090551602730;
inline constexpr double kBoltzmannEv = kBoltzmann / kElectronVolt;  // eV K^-1
inline constexpr double kHcOverK = kPlanck * kLightSpeed / kBoltzmann;  // cm K
// (2 pi m_e k / h^2)^(3/2), cm^-3 K^-3/2: the free-electron factor of the Saha equation.
inline constexpr double kSahaConstant = 2.4146830395719655e15;
inline constexpr double kHydrogenIonisationEv = 13.598434;
inline constexpr double kHMinusBindingEv = 0.754195;
// Series limit of hydrogen, A (1/R_H).
inline constexpr double kHydrogenEdgeAngstrom = 911.76337;

// Planck function B_lambda in erg s^-1 cm^-2 cm^-1 sr^-1, wavelength in cm.
double planck_lambda(double wavelength_cm, double t);

// n(stage+1) / n(stage) from the Saha equation, with the partition functions of the two
// stages, the ionisation energy of the lower one (eV) and the electron density (cm^-3).
double saha_ratio(double u_lower, double u_upper, double chi_ev, double t, double ne);

// Continuous opacity per cm at one depth point, split by source.
struct ContinuumOpacity {
  double hminus_bf = 0;  // H- photodetachment (John 1988 fit), stimulated emission removed
  double hminus_ff = 0;  // H- free-free (John 1988), which contains stimulated emission
  double h_bf = 0;       // neutral hydrogen, hydrogenic cross-sections, Gaunt factor 1
  double h_ff = 0;       // neutral hydrogen free-free, Gaunt factor 1
  double h2plus_bf = 0;  // H2+ photodissociation (Stancil 1994), stimulated emission removed
  double h2plus_ff = 0;  // H + H+ free-free (lte_h2plus.hpp), the same
  double heminus_ff = 0;  // He- free-free (lte_heminus.hpp), which contains stimulated emission
  double metal_bf = 0;   // C I, Mg I, Al I, Si I, Ca I, Fe I (lte_metal_bf.hpp), stimulated emission removed
  double electron = 0;   // Thomson scattering
  double rayleigh = 0;   // Rayleigh scattering by neutral hydrogen
  double absorption() const {
    return hminus_bf + hminus_ff + h_bf + h_ff + h2plus_bf + h2plus_ff + heminus_ff + metal_bf;
  }
  double scattering() const { return electron + rayleigh; }
  double total() const { return absorption() + scattering(); }
};

// What the continuous opacity at one depth point depends on. Number densities in cm^-3.
struct ContinuumState {
  double t = 0;     // K
  double ne = 0;
  double n_hi = 0;  // neutral hydrogen, all levels
  double u_hi = 2;  // its partition function
  double n_hii = 0;  // protons
  double n_hei = 0;  // neutral helium
  // n / U of the neutral stage of each species of the metal bound-free tables, in the
  // order of tables::kMetalBoundFree.
  double metal_per_u[tables::kMetalBoundFreeSpecies] = {};
};

// wavelength in A (air above 2000 A).
ContinuumOpacity continuum_opacity(double wavelength_aa, const ContinuumState& state);

// H- photodetachment cross-section in cm^2 (zero beyond the threshold at 1.6419 micron).
double hminus_bf_cross_section(double wavelength_aa);

// H- free-free absorption per neutral hydrogen atom per unit electron pressure,
// cm^4 dyn^-1.
double hminus_ff_coefficient(double wavelength_aa, double t);

// Number of H- ions per neutral hydrogen atom.
double hminus_per_neutral_h(double t, double ne, double u_hi);

// Voigt function H(a, v) = (a / pi) Integral exp(-y^2) / ((v - y)^2 + a^2) dy, normalised
// to H(0, 0) = 1 (area sqrt(pi) over v); Humlicek's (1982) rational approximations,
// relative accuracy about 1e-4.
double voigt(double a, double v);

// Exponential integral E_n(x), n = 1 .. 4, x >= 0 (E_1(0) is infinite).
double expint(int n, double x);

}  // namespace lte
