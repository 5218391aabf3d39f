// strongprep: Doppler widths, absorber densities, line-centre opacities, damping
// parameters and reference values of the engine's strong lines.

#include <cmath>
#include <cstdio>
#include <string>

#include "enginelink/engine_records.hpp"

namespace enginelink {

namespace {

// The Saha factor 2 (2 pi m_e k)^(3/2) / h^3 and the inverse Boltzmann constant, K/eV.
constexpr double kSaha = 4.825e15;
constexpr double kKelvinPerEv = 11605.0;

void notice_outside(int i, const std::string& why) {
  static const rio::Layout line("(a)");
  // Sized to the values: a code or wavelength near the largest double has some 300
  // digits in fixed point, and the reason must follow them whole.
  static constexpr const char* kHead = "strongprep: strong line %d (species %.4f at %.2f A): ";
  const int head = std::snprintf(nullptr, 0, kHead, i, strong.code(i), strong.wave(i));
  std::string text(static_cast<std::size_t>(head), ' ');
  std::snprintf(text.data(), text.size() + 1, kHead, i, strong.code(i), strong.wave(i));
  rio::write(0, line, text + why + "; no opacity");
}

// n(stage + 1) / n(stage) in layer j, from the partition functions of row z and the
// ionisation energy strong.ip(i, stage).
double saha(int i, int z, int stage, int j) {
  const double t = atmos.t(j);
  return kSaha * linex.upart(z, stage + 1, j) / (linex.upart(z, stage, j) * atmos.ne(j)) * std::pow(t, 1.5) *
         std::exp(-strong.ip(i, stage) * kKelvinPerEv / t);
}

// Absorbers of an atom of element z in stage s, per unit statistical weight of the lower
// level; false, with absden untouched, for an atom outside the routine's domain.
bool atom_density(int i, int z, int s) {
  if (z < 1 || z > kElements) {
    notice_outside(i, "element " + std::to_string(z) + " is not an atomic number 1 to 95");
    return false;
  }
  if (s < 1 || s > 3) {
    notice_outside(i, "stage " + std::to_string(s) + " is not 1 to 3");
    return false;
  }
  // The molecular-equilibrium list holds the density of neutral atoms; the first entry of
  // the element counts.
  int listed = 0;
  for (int k = 1; k <= mol.nmolat && listed == 0; ++k)
    if (mol.molat(k) == z) listed = k;
  for (int j = 1; j <= atmos.nlayer; ++j) {
    const double t = atmos.t(j);
    const double s12 = saha(i, z, 1, j);
    const double s23 = saha(i, z, 2, j);
    const double s34 = saha(i, z, 3, j);
    double f = 0.0;  // atoms of the element over those in stage s
    if (s == 1) f = 1.0 + s12 + s12 * s23 + s12 * s23 * s34;
    if (s == 2) f = 1.0 / s12 + 1.0 + s23 + s23 * s34;
    if (s == 3) f = 1.0 / (s12 * s23) + 1.0 / s23 + 1.0 + s34;
    double density = 0.0;
    if (listed != 0) {
      // Neutral atoms over those in stage s, so that a neutral density gives stage s.
      density = mol.molden(listed, j);
      if (s == 1) f = 1.0;
      if (s == 2) f = 1.0 / s12;
      if (s == 3) f = 1.0 / (s12 * s23);
    } else {
      density = atmos.abnum(z) * atmos.nh(j);
    }
    dummy.absden(j) = density / f * std::exp(-strong.ep(i, 1) * kKelvinPerEv / t) / linex.upart(z, s, j);
  }
  return true;
}

// The entry of the molecular-equilibrium list for atom z: the last one, 0 when none.
int last_listed(int z) {
  int listed = 0;
  for (int k = 1; k <= mol.nmolat; ++k)
    if (mol.molat(k) == z) listed = k;
  return listed;
}

// Absorbers of a diatomic molecule from the dissociation equilibrium of its atoms; false,
// with absden untouched, for a molecule outside the routine's domain.
bool molecule_density(int i) {
  int i1 = 0;
  int i2 = 0;
  sunder(strong.code(i), i1, i2);
  if (i1 < 1 || i1 > kElements || i2 < 1 || i2 > kElements) {
    notice_outside(i, "its atoms " + std::to_string(i1) + " and " + std::to_string(i2) +
                          " are not both atomic numbers 1 to 95");
    return false;
  }
  const int k1 = last_listed(i1);
  const int k2 = last_listed(i2);
  if (k1 == 0 || k2 == 0) {
    notice_outside(i, "atom " + std::to_string(k1 == 0 ? i1 : i2) + " is not in the molecular-equilibrium list");
    return false;
  }
  for (int j = 1; j <= atmos.nlayer; ++j) {
    const double t = atmos.t(j);
    const double theta = 5040.0 / t;
    const double k = 1.38054e-16 * t * std::pow(10.0, strong.ip(i, 1) * theta - single(13.67f)) * std::pow(theta, 2.5) /
                     (std::pow(strong.ip(i, 2), 1.5) * linex.upart(i1, 1, j) * linex.upart(i2, 1, j));
    dummy.absden(j) = std::exp(-strong.ep(i, 1) * kKelvinPerEv / t) * k * mol.molden(k1, j) * mol.molden(k2, j);
  }
  return true;
}

// The isotope divisor of line i: the ratio of the last `iso` entry whose code equals the
// line's code, 1 when none does or the code has no fractional part.
double isotope_divisor(int i, int z) {
  const double code = strong.code(i);
  double r = 1.0;
  if (!(code - z > 0.0)) return r;
  for (int k = 1; k <= iso.niso; ++k) {
    if (iso.isocode(k) != code) continue;
    check_range("strongprep", "iset", iso.iset, 1, lte::blocks::kRatioSets);
    r = iso.isorat(k, iso.iset);
  }
  return r;
}

// Natural, quadratic Stark and van der Waals widths of line i.
void default_damping(int i) {
  static const rio::Layout heading(
      "(/,/,' LINE BROADENING PARAMETERS FOR LINE',I4,' AT WAVELENGTH',F8.2,/,'  i',4X,'natural',6X,'Stark',4X,"
      "'VdWaals',6X,'total',5X,'a(j,i)')");
  static const rio::Layout row("(I3,1P,5E11.3)");
  const bool print = atmos.iprint > 1;
  const double wave = strong.wave(i);
  const double ionst = strong.ionst(i);
  if (print) rio::write(atmos.iunit, heading, i, wave);
  // The binding energy of the upper level; lines of a stage without an ionisation energy
  // take the default quantum number.
  const int k = truncated(ionst + single(0.001f));
  double n2 = 25.0;
  if (k >= 1 && k <= 3) {
    const double x = strong.ip(i, k) - strong.ep(i, 2);
    if (x > 0.0) n2 = ionst * ionst * single(13.6f) / x;
  }
  for (int j = 1; j <= atmos.nlayer; ++j) {
    const double t = atmos.t(j);
    const double v = std::sqrt(t * 2.1175e8 * (1.0 / strong.amass(i) + single(1.008f)));
    const double gamma_rad = 2.223e15 / (wave * wave);
    const double gamma_stark = atmos.ne(j) * single(1e-8f) * std::pow(n2, 2.5);
    const double gamma_vdw =
        17.0 * std::pow(strong.c6(i), single(0.4f)) * std::pow(v, single(0.6f)) * atmos.nvdw(j);
    const double gamma = gamma_rad + gamma_stark + gamma_vdw;
    strong.adamp(i, j) = gamma * wave * 1e-8 / (strong.vdop(i, j) * single(12.56636f));
    if (print) rio::write(atmos.iunit, row, j, gamma_rad, gamma_stark, gamma_vdw, gamma, strong.adamp(i, j));
  }
}

}  // namespace

}  // namespace enginelink

extern "C" void strongprep() {
  using namespace enginelink;
  // Every count and index that addresses the records is checked before anything is read
  // through it.
  check_range("strongprep", "nlayer", atmos.nlayer, 1, kLayers);
  check_range("strongprep", "nstrong", strong.nstrong, 0, kStrongLines);
  check_range("strongprep", "niso", iso.niso, 0, lte::blocks::kIsotopes);
  check_range("strongprep", "nmolat", mol.nmolat, 0, lte::blocks::kMolecularAtoms);
  check_range("strongprep", "jref", atmos.jref, 1, atmos.nlayer);
  const int nlayer = atmos.nlayer;
  const int nstrong = strong.nstrong;
  for (int i = 1; i <= nstrong; ++i) {
    const int s = truncated(strong.ionst(i) + single(0.1f));
    const int z = truncated(strong.code(i));
    const double wave = strong.wave(i);

    for (int j = 1; j <= nlayer; ++j) {
      const double vturb = atmos.vturb(j);
      strong.vdop(i, j) = std::sqrt(1.6631e8 * atmos.t(j) / strong.amass(i) + vturb * vturb);
    }

    const bool absorbs = z <= 99 ? atom_density(i, z, s) : molecule_density(i);
    const double r = isotope_divisor(i, z);
    for (int j = 1; j <= nlayer; ++j) {
      if (!absorbs) {
        dummy.absden(j) = 0.0;
        strong.kappa0(i, j) = 0.0;
        continue;
      }
      strong.kappa0(i, j) = dummy.absden(j) * 0.0265386 * strong.gf(i) * wave * 1e-8 / strong.vdop(i, j) *
                     (1.0 - std::exp(-1.43879e8 / (wave * atmos.t(j)))) / r;
    }
    linex.lineref(i) = linex.linetab(i, atmos.jref) / r;

    const double code = strong.code(i);
    if (atmos.ispec == 1 && (code == kCaII || code == kCaI || code == kNaI)) {
      int flag = -1;
      broadfix(i, flag);
      if (flag != 0) continue;
    }
    default_damping(i);
  }
}
