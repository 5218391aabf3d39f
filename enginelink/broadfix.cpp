// broadfix: fixed damping recipes for the Ca II infrared triplet, Ca I 6717 and the Na I
// lines, with a printed table of their terms.

#include <cmath>

#include "enginelink/engine_records.hpp"

namespace enginelink {

namespace {

// Picks the heading, the width terms and the printed columns; none hands the line back to the
// caller.
enum class Recipe { none, ca_ii, ca_i, na_i };

Recipe recipe_for(double code, int iw) {
  if (code == kCaII) return iw == 8498 || iw == 8542 || iw == 8662 ? Recipe::ca_ii : Recipe::none;
  if (code == kCaI) return iw == 6717 ? Recipe::ca_i : Recipe::none;
  if (code == kNaI) return Recipe::na_i;
  return Recipe::none;
}

// The Na I collision width is this factor times the van der Waals width (the printed
// heading keeps its label "VdW*1.2").
constexpr double kSodiumFactor = single(2.1f);

}  // namespace

}  // namespace enginelink

// Writes flag only when no recipe applies, so the caller must preset it to a nonzero value:
// strongprep passes -1 and goes on to default_damping only when 0 comes back.
extern "C" void broadfix(const int& i, int& flag) {
  using namespace enginelink;
  static const rio::Layout ca_ii_heading(
      "(/,/,' LINE BROADENING PARAMETERS FOR ','CaII INFRARED TRIPLET',/,4X,'natural',6X,'stark',5X,'helium',3X,"
      "'hydrogen',6X,'gamma',5X,'a(j,i)',5X,'a(VdW)')");
  static const rio::Layout ca_i_heading(
      "(/,/,' LINE BROADENING PARAMETERS FOR ','CaI LINE AT',I5,/,4X,'natural',5X,'helium',3X,'hydrogen',6X,"
      "'gamma',5X,'a(j,i)',5X,'a(VdW)')");
  static const rio::Layout na_i_heading(
      "(/,/,' LINE BROADENING PARAMETERS FOR ','NaI LINE AT',I5,/,4X,'natural',4X,'VdW*1.2',6X,'gamma',5X,"
      "'a(j,i)',5X,'a(VdW)')");
  // Shared by the three recipes, which write seven, six and five values; the order in each write
  // must follow its heading.
  static const rio::Layout row("(1P,7E11.3)");

  // Must come before the first read of the strong-line records through i.
  check_range("broadfix", "strong line", i, 1, kStrongLines);
  const double wave = strong.wave(i);
  const int iw = truncated(wave);
  const Recipe recipe = recipe_for(strong.code(i), iw);
  if (recipe == Recipe::none) {
    flag = 0;
    return;
  }
  check_range("broadfix", "nlayer", atmos.nlayer, 1, kLayers);

  const int unit = atmos.iunit;
  if (recipe == Recipe::ca_ii) rio::write(unit, ca_ii_heading);
  if (recipe == Recipe::ca_i) rio::write(unit, ca_i_heading, iw);
  if (recipe == Recipe::na_i) rio::write(unit, na_i_heading, iw);

  const double amass = strong.amass(i);
  const double c6_term = 17.0 * std::pow(strong.c6(i), single(0.4f));
  for (int j = 1; j <= atmos.nlayer; ++j) {
    const double t = atmos.t(j);
    const double nh = atmos.nh(j);
    // At 5000 K x is 1, so each power of x below is 1 and the widths reduce to density times
    // coefficient.
    const double x = t / 5000.0;
    const double n_he = atmos.abnum[1] * nh;
    const double v = std::sqrt(t * 2.1175e8 * (1.0 / amass + single(1.008f)));
    const double gamma_vdw = c6_term * std::pow(v, single(0.6f)) * nh;
    // Needs vdop already filled for this line and layer; strongprep does that before it calls
    // here.
    const double to_damping = strong.vdop(i, j) * single(12.56636f);
    if (recipe == Recipe::ca_ii) {
      const double gamma_rad = 1.5e8;
      const double gamma_stark = atmos.ne(j) * single(1.5e-6f) * std::pow(x, single(0.1666f));
      const double gamma_he = n_he * single(3e-9f) * std::pow(x, single(0.4f));
      const double gamma_h = nh * single(1e-8f) * std::pow(x, single(0.4f));
      const double gamma = gamma_rad / 2.0 + gamma_stark + gamma_he + gamma_h;
      strong.adamp(i, j) = gamma * wave * single(1e-8f) / to_damping;
      // Printed for comparison only; the stored adamp comes from the recipe's own gamma.
      const double a_vdw = gamma_vdw * wave * 1e-8 / to_damping;
      rio::write(unit, row, gamma_rad, gamma_stark, gamma_he, gamma_h, gamma, strong.adamp(i, j), a_vdw);
    } else if (recipe == Recipe::ca_i) {
      const double gamma_rad = single(4.0e-9f);
      const double gamma_he = n_he * single(1e-9f) * std::pow(x, single(0.4f));
      const double gamma_h = nh * single(2e-8f) * std::pow(x, single(0.4f));
      const double gamma = 2.0 * (gamma_rad / 2.0 + gamma_he + gamma_h);
      strong.adamp(i, j) = gamma * wave * single(1e-8f) / to_damping;
      const double a_vdw = gamma_vdw * wave * 1e-8 / to_damping;
      rio::write(unit, row, gamma_rad, gamma_he, gamma_h, gamma, strong.adamp(i, j), a_vdw);
    } else {
      // Falls with the square of the wavelength: at 5890 it is about 6.37e7, of which half enters
      // gamma.
      const double gamma_rad = single(2.21e15f) / (wave * wave);
      const double gamma_na = kSodiumFactor * gamma_vdw;
      const double gamma = gamma_rad / 2.0 + gamma_na;
      strong.adamp(i, j) = gamma * wave * single(1e-8f) / to_damping;
      // Uses the van der Waals width without kSodiumFactor, unlike the gamma behind adamp.
      const double a_vdw = gamma_vdw * wave * 1e-8 / to_damping;
      rio::write(unit, row, gamma_rad, gamma_na, gamma, strong.adamp(i, j), a_vdw);
    }
  }
}
