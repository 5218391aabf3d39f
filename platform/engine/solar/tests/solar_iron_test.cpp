// The Sun through the engine: the iron abundance of 50 Fe I and 10 Fe II lines with
// measured solar widths (Bedell et al. 2014), laboratory log gf and Anstee-Barklem-O'Mara
// damping (data/solar/README.md), in the toolkit's own solar model (the builder at
// 5777 K, log g 4.44, [M/H] 0, microturbulence 1.0 km/s). Each line's abundance is the
// one whose engine width matches the measured width; the engine runs in-process, as the
// engine-linked driver runs it, once per line and iteration.
//
// A spectroscopist accepts the engine's physics when the lines scatter only by what the
// gf and width errors allow, show no trend with excitation potential or line strength
// (a trend with either is the mark of wrong damping or temperature structure), and Fe I
// and Fe II agree. The mean lies below the solar iron abundance of Asplund et al. (2009),
// 7.50, for two known reasons outside the engine: these widths run about 4 % below other
// solar measurements of the same lines (worth -0.045 dex here: the widths raised by 4 %
// give 7.459 and 7.487), and a 1D LTE model without the effects of 3D convection and
// departures from LTE underestimates Fe I abundances by a few hundredths of a dex.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "modelbuild/atmobuild.hpp"
#include "pelko.hpp"

namespace {

struct SolarLine {
  double wavelength, species, excitation, loggf, damping, width;
  double abundance = 0.0;
  int runs = 0;
};

std::vector<SolarLine> read_lines() {
  std::vector<SolarLine> lines;
  for (const std::string& text : progtest::lines_of(progtest::slurp(SOLAR_LINES))) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream in(text);
    SolarLine l{};
    in >> l.wavelength >> l.species >> l.excitation >> l.loggf >> l.damping >> l.width;
    if (in) lines.push_back(l);
  }
  return lines;
}

// The model file with the iron abundance set: the builder's MODEL with its atom record
// (I10,5X,F10.4) rewritten, as the engine-linked driver rewrites a stored box model.
std::string model_with_iron(const std::string& model, double abundance) {
  std::vector<std::string> records = progtest::lines_of(model);
  char atom[32];
  std::snprintf(atom, sizeof atom, "%10d     %10.4f", 26, abundance);
  std::string text;
  for (std::string& r : records) {
    if (r.rfind("        26     ", 0) == 0) r = atom;
    text += r + "\n";
  }
  return text;
}

// The engine's width (mA) of `line` at the iron abundance.
double engine_width(const progtest::WorkDir& dir, const std::string& model, const SolarLine& line,
                    double abundance) {
  dir.write("MODEL", model_with_iron(model, abundance));
  char record[96];
  std::snprintf(record, sizeof record, "%-5s%10.3f %5.1f %6.3f %7.3f %6.1f %9.3f", line.species < 26.05 ? "FeI" : "FeII",
                line.wavelength, line.species, line.excitation, line.loggf, line.width, line.damping);
  dir.write("INPUT", std::string("solar iron lines\n") + record + "\n");
  pelko();
  if (pelko_failed()) return NAN;
  const auto output = progtest::lines_of(dir.read("OUTPUT"));
  return std::stod(output.at(6).substr(52, 11));
}

// The abundance at which the engine's width is the measured one: secant steps in
// log W, from the weak-line slope 1, to 1e-4 in log W.
void solve(const progtest::WorkDir& dir, const std::string& model, SolarLine& line) {
  const double target = std::log10(line.width);
  double a0 = 7.5;
  double r0 = std::log10(engine_width(dir, model, line, a0)) - target;
  double a1 = a0 - std::clamp(r0, -0.5, 0.5);
  line.runs = 1;
  for (int i = 0; i < 12; ++i) {
    const double r1 = std::log10(engine_width(dir, model, line, a1)) - target;
    ++line.runs;
    if (std::fabs(r1) < 1e-4) break;
    const double slope = (r1 - r0) / (a1 - a0);
    const double step = -r1 / (slope > 0.05 ? slope : 0.05);
    a0 = a1;
    r0 = r1;
    a1 += std::clamp(step, -0.5, 0.5);
  }
  line.abundance = a1;
}

struct Fit {
  double slope = 0, sigma = 0;
};

// Least-squares straight line y = a + b x: b and its standard error.
Fit straight_line(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (y[i] - my);
  Fit f;
  f.slope = sxy / sxx;
  double rss = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double r = y[i] - (my + f.slope * (x[i] - mx));
    rss += r * r;
  }
  f.sigma = std::sqrt(rss / (n - 2.0) / sxx);
  return f;
}

struct Summary {
  double mean = 0, scatter = 0;
  Fit excitation, strength;
};

Summary summarise(const std::vector<SolarLine>& lines) {
  std::vector<double> a, ep, rw;
  for (const SolarLine& l : lines) {
    a.push_back(l.abundance);
    ep.push_back(l.excitation);
    rw.push_back(std::log10(l.width * 1e-3 / l.wavelength));
  }
  Summary s;
  const double n = static_cast<double>(a.size());
  for (double v : a) s.mean += v / n;
  for (double v : a) s.scatter += (v - s.mean) * (v - s.mean);
  s.scatter = std::sqrt(s.scatter / (n - 1.0));
  s.excitation = straight_line(ep, a);
  s.strength = straight_line(rw, a);
  return s;
}

TEST(SolarIron, LinesAgreeOnTheSolarAbundance) {
  progtest::WorkDir dir;
  progtest::InDirectory in(dir);
  double teff = 5777.0, logg = 4.44, feh = 0.0;
  atmobuild::make_kurucz(teff, logg, feh, 1.0, 26, 7.50);
  const std::string model = dir.read("MODEL");

  std::vector<SolarLine> neutral, ionised;
  for (SolarLine& line : read_lines()) {
    solve(dir, model, line);
    ASSERT_TRUE(std::isfinite(line.abundance)) << line.wavelength;
    (line.species < 26.05 ? neutral : ionised).push_back(line);
  }
  ASSERT_EQ(neutral.size(), 50u);
  ASSERT_EQ(ionised.size(), 10u);

  std::printf("  lambda    sp    EP   log gf  damping   W(mA)  log(W/l)   A(Fe)  runs\n");
  for (const auto* set : {&neutral, &ionised})
    for (const SolarLine& l : *set)
      std::printf("%8.2f  %4.1f  %4.2f  %6.2f  %7.3f  %6.1f  %7.3f  %6.3f  %d\n", l.wavelength, l.species,
                  l.excitation, l.loggf, l.damping, l.width, std::log10(l.width * 1e-3 / l.wavelength), l.abundance,
                  l.runs);
  const Summary fe1 = summarise(neutral);
  const Summary fe2 = summarise(ionised);
  for (const auto& [name, s] : {std::pair{"Fe I", fe1}, std::pair{"Fe II", fe2}})
    std::printf("%-5s A = %.3f  scatter %.3f  slope with EP %+.4f +- %.4f dex/eV  with log(W/lambda) %+.4f +- %.4f\n",
                name, s.mean, s.scatter, s.excitation.slope, s.excitation.sigma, s.strength.slope, s.strength.sigma);

  EXPECT_NEAR(fe1.mean, 7.50, 0.10);
  EXPECT_NEAR(fe2.mean, 7.50, 0.10);
  EXPECT_NEAR(fe1.mean, fe2.mean, 0.05);
  EXPECT_LE(fe1.scatter, 0.08);
  EXPECT_LE(fe2.scatter, 0.08);
  EXPECT_LE(std::fabs(fe1.excitation.slope), 2.0 * fe1.excitation.sigma);
  EXPECT_LE(std::fabs(fe1.strength.slope), 2.0 * fe1.strength.sigma);
}

}  // namespace
