#pragma once

// Van der Waals damping of a line: the interaction constant C6 that the engine hands to
// the routines linked into it in `strong`'s `c6`, from the line record's damping number
// or from Unsoeld's approximation.
//
// strongprep turns C6 into the width (FWHM, rad s^-1) gamma6 = 17 C6^0.4 v^0.6 nvdw, with
// v = sqrt(2.1175e8 T (1/m + 1.008)) (m the absorber's mass in amu) and nvdw the engine's
// perturber density; gamma6 therefore goes as T^0.3. The damping number of the line
// record (its sixth number) is read as:
//   0 < x < 1e-20   C6 in cm^6 s^-1;
//   x < 0           log10(gamma6 / N_H) at 10,000 K (rad s^-1 cm^3, full width), the
//                   convention of Kurucz's and VALD's line lists; its T^0.3 law is
//                   strongprep's, so the conversion is exact at every temperature;
//   x >= 20         Anstee-Barklem-O'Mara theory packed as int(sigma) + alpha: sigma the
//                   cross-section in a0^2 at v0 = 10 km/s, alpha its velocity exponent;
//                   sigma above kAboMaxCrossSection (x >= 10001) is refused
//                   (Anstee & O'Mara 1995, MNRAS 276, 859; Barklem, Piskunov & O'Mara
//                   2000, A&AS 142, 467, eq. 3):
//                     gamma6 / N_H = 2 (4/pi)^(alpha/2) Gamma((4 - alpha)/2) v0 sigma
//                                    (vbar / v0)^(1 - alpha),
//                   vbar = sqrt(8 k T / (pi mu)), mu the absorber-hydrogen reduced mass.
//                   Its T^((1 - alpha)/2) law differs from strongprep's: C6 is chosen so
//                   that the widths agree at kAboReferenceTemperature, and strongprep's
//                   is the factor (T / 5000 K)^(alpha/2 - 0.2) of the theory's elsewhere:
//                   for alpha from 0.20 to 0.31 (every line of the solar list) at most
//                   3.7 % larger at 3500 K and 4.6 % smaller at 8000 K, for alpha from
//                   0.1 to 0.4 at most 5.5 % larger and 6.8 % smaller;
//   1e-20 <= x < 20 a factor on Unsoeld's width (C6 = C6_Unsoeld x^2.5, the width going
//                   as C6^0.4);
//   0 or absent     Unsoeld's width times kDefaultUnsoeldFactor.

#include "lte_line_file.hpp"

namespace lte {

// The largest Anstee-Barklem-O'Mara cross-section (a0^2) a line record may give. The
// theory's cross-sections of metal lines lie between about 100 and a few 1000 a0^2; a
// number above 10^4 is none of them, and none of the other forms lies there either (a
// factor on Unsoeld's width below 20, a C6 below 1e-20), so check_line refuses it rather
// than make a line of absurd width from it.
inline constexpr double kAboMaxCrossSection = 1.0e4;

// The temperature at which an Anstee-Barklem-O'Mara width is turned into a C6: the
// middle of the line-forming layers of the Sun and of the cluster giants.
inline constexpr double kAboReferenceTemperature = 5000.0;

// Unsoeld's width is too small for most lines; for lines without their own damping it is
// enhanced by this factor, the median ratio of the Anstee-Barklem-O'Mara widths to
// Unsoeld's at 5000 K of the 52 solar Fe I and Fe II lines in data/solar that have both
// (1.41 for Fe I, 1.43 for Fe II; the single values range from 0.5 to 2.4).
inline constexpr double kDefaultUnsoeldFactor = 1.4;

// Unsoeld's C6 (cgs, hydrogen as perturber) of a line of stage `stage`, from the
// ionisation energy of that stage and the lower level's excitation potential (eV); the
// levels are held at an effective principal quantum number of 5 at most.
double unsoeld_c6(double ionisation_ev, double lower_ev, double wavelength_aa, int stage);

// The speed strongprep puts into its van der Waals width at temperature t, cm/s.
double strongprep_speed(double t, double mass_amu);

// The full width per hydrogen atom (rad s^-1 cm^3) that the Anstee-Barklem-O'Mara
// cross-section sigma (a0^2) and exponent alpha give at temperature t.
double abo_width(double sigma, double alpha, double mass_amu, double t);

// The C6 that makes strongprep's width per perturber equal `width` (rad s^-1 cm^3) at
// temperature t.
double c6_for_width(double width, double mass_amu, double t);

// What the line record's damping number is.
enum class DampingForm { unsoeld_default, c6, log_gamma6, abo, unsoeld_factor };
DampingForm damping_form(double damping);

// The C6 of a line (checked by check_line) from its damping number; unsoeld_c6_value is
// the line's Unsoeld C6.
double van_der_waals_c6(const Line& line, double unsoeld_c6_value, double mass_amu);

}  // namespace lte
