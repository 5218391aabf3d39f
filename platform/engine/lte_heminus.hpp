#pragma once

// He- free-free absorption: an electron passing a neutral helium atom absorbs a photon.
//
// No machine-readable table or fit of it was available (John 1994, MNRAS 269, 871, gives
// one in print), so the engine computes it from the e-He scattering phase shift. Dipole
// transitions between the s wave, shifted by delta0, and the free p wave of an electron
// outside a short-range potential have the velocity-form matrix element
//   <p k'| d/dz |s k> = -(2/pi) sqrt(k k') k' sin(delta0(k)) / (sqrt(3) k (k'^2 - k^2))
// (atomic units, energy-normalised waves; from the integral of r^2 j1(k'r) y1(kr), which
// is -k' / (k^2 (k'^2 - k^2))), and the same with k and k' exchanged for p -> s. Averaged
// over a Maxwellian (Kirchhoff's law with stimulated emission) this gives, per He atom
// and electron,
//   kappa / (n_He n_e) = lambda_th^3 (1 - exp(-w/T)) 4 alpha T / (3 w^3)
//                        Integral_0^inf exp(-u) [k'^3 sin^2 d0(k) / k + k^3 sin^2 d0(k') / k'] du,
// u = k^2 / 2T, k'^2 = k^2 + 2w, lambda_th^3 = (2 pi / T)^(3/2); its low-frequency
// limit is the classical (16 pi / 3) alpha sigma <v> / w^2 of Low's (1958) soft-photon
// theorem. The phase shift is that of the modified effective-range theory of O'Malley,
// Spruch & Rosenberg (1961, J. Math. Phys. 2, 491), tan d0 = -a k - (pi alpha_d / 3) k^2,
// with the scattering length a = 1.18 a0 (Nesbet 1979, Phys. Rev. A 20, 58; measured
// 1.19 +- 0.01 a0 by Crompton, Elford & Robertson 1970) and the dipole polarisability of
// helium alpha_d = 1.383 a0^3. The higher partial waves (phase shifts below 0.1 rad at
// these energies) are left out. At 6000 A and 6429 K it gives 5.2e-28 cm^4 dyn^-1 per He
// atom and unit electron pressure, 0.2 % of H- bound-free absorption, within the range
// that Gray (2005, The Observation and Analysis of Stellar Photospheres, Fig. 8.5) shows.

namespace lte {

// Per neutral helium atom and unit electron pressure, cm^4 dyn^-1, stimulated emission
// included.
double heminus_ff_coefficient(double wavelength_aa, double t);

}  // namespace lte
