// The line's opacity through the shared records and the linked routines statsum,
// strongprep and broadfix: the same opacity as the engine's direct LTE formula, and the
// routines on the path of every run, as the command and as the in-process entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "lte_atomic_data.hpp"
#include "lte_blocks.hpp"
#include "lte_composition.hpp"
#include "lte_physics.hpp"
#include "lte_strong_line.hpp"
#include "lte_synthesis.hpp"
#include "pelko.hpp"
#include "test_support.hpp"

#ifndef EWFIND_PATH
#error "EWFIND_PATH must name the ewfind executable"
#endif

namespace {

using enginetest::ModelRecipe;

lte::Line checked_line(double wavelength, double species, double excitation, double loggf) {
  lte::Line line;
  line.id = "test";
  line.wavelength = wavelength;
  line.species = species;
  line.excitation = excitation;
  line.loggf = loggf;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  return line;
}

// The line opacity of layer i as the engine computed it before the opacity went through
// the shared records: the thermal plus microturbulent Doppler width, the Saha-Boltzmann
// population over the tabulated stages, pi e^2 / (m c) gf per Doppler width, stimulated
// emission; per gram at H(a, v) = 1. Returns the Doppler width (A) in *doppler.
double direct_opacity(const lte::Atmosphere& atm, const lte::Line& line, const lte::LayerState& s, int i,
                      double* doppler) {
  const lte::AtomicData& data = lte::atomic_data();
  const lte::Composition composition = lte::Composition::scaled_solar(atm.metallicity, atm.abundances);
  const double t = atm.temperature[i];
  const double mass = lte::atomic_mass(line.element) * lte::kAtomicMassUnit;
  const double xi = atm.microturbulence_kms * 1.0e5;
  const double velocity = std::sqrt(2.0 * lte::kBoltzmann * t / mass + xi * xi);
  *doppler = line.wavelength * velocity / lte::kLightSpeed;
  double u = 0.0;
  const double fraction = lte::stage_fraction(data, line.element, line.stage, t, atm.electrons[i], &u);
  const double lower_per_g = composition.per_hydrogen(line.element) * s.nuclei_per_reference * fraction / u *
                             std::exp(-line.excitation / (lte::kBoltzmannEv * t));
  const double wavelength_cm = line.wavelength * 1.0e-8;
  const double stimulated = -std::expm1(-lte::kHcOverK / (wavelength_cm * t));
  const double strength = lte::kSqrtPi * lte::kElectronCharge * lte::kElectronCharge /
                          (lte::kElectronMass * lte::kLightSpeed * lte::kLightSpeed);
  return strength * wavelength_cm * wavelength_cm * std::pow(10.0, line.loggf) / (*doppler * 1.0e-8) * lower_per_g *
         stimulated / s.density;
}

TEST(StrongLine, OpacityMatchesTheDirectFormulaInEveryLayer) {
  // Fe I lines of low and high excitation in a cool giant, a metal-poor giant, the Sun
  // and a 9000 K dwarf; the profile compared at the line centre, in the core and in the
  // wings with the same damping parameter.
  const char* const models[] = {"ap00_t4250_g1.5.depth", "am15_t4250_g1.5.depth", "ap00_t5750_g4.5.depth",
                                "ap00_t9000_g4.0.depth"};
  const double offsets[] = {0.0, 0.5, 1.0, 2.0, 3.0, 10.0, 100.0};  // Doppler widths
  double worst = 0.0;
  for (const char* model : models) {
    for (const double excitation : {0.1, 4.5}) {
      ModelRecipe recipe;
      recipe.depth_fixture = model;
      const lte::Atmosphere atm = enginetest::atmosphere(recipe);
      const lte::Line line = checked_line(5000.0, 26.0, excitation, -1.5);
      const lte::Synthesis s = lte::synthesize(atm, line, lte::atomic_data());
      for (int i = 0; i < atm.nlayer; ++i) {
        double doppler = 0.0;
        const double kappa = direct_opacity(atm, line, s.layers[i], i, &doppler);
        const double a = s.formation.damping[i];
        for (double v : offsets) {
          const double dl = v * doppler;
          const double expected = kappa * lte::voigt(a, v);
          const double got = s.formation.kappa_line[i] * lte::voigt(a, dl / s.formation.doppler[i]);
          const double deviation = std::fabs(got / expected - 1.0);
          worst = std::max(worst, deviation);
          EXPECT_LT(deviation, 0.005) << model << " chi " << excitation << " layer " << i + 1 << " at " << v;
        }
      }
    }
  }
  RecordProperty("largest_relative_deviation", std::to_string(worst));
  std::printf("largest relative deviation of the line opacity: %.3e\n", worst);
}

TEST(StrongLine, SpeciesCodeReachesTheRoutinesInSinglePrecision) {
  EXPECT_EQ(lte::linked_code(20.1), 20.100000381469727);
  EXPECT_EQ(lte::linked_code(26.0), 26.0);
  EXPECT_EQ(lte::linked_code(11.0), 11.0);
}

// Runs the in-process entry in dir and returns the log.
std::string pelko_in(const enginetest::ScratchDir& dir) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  pelko();
  std::filesystem::current_path(previous);
  EXPECT_FALSE(pelko_failed());
  return enginetest::read_file(dir.file("logfile"));
}

// A row of 11-column exponent fields (1P,E11.3).
bool is_table_row(const std::string& row) {
  if (row.empty() || row.size() % 11 != 0) return false;
  for (std::size_t field = 0; field < row.size(); field += 11)
    if (row[field + 3] != '.' || row[field + 7] != 'E') return false;
  return true;
}

// The number of rows under the heading line of a table in the log (after its label line).
std::size_t table_rows(const std::string& log, const std::string& heading) {
  const auto lines = enginetest::lines_of(log);
  const auto at = std::find(lines.begin(), lines.end(), heading);
  if (at == lines.end() || lines.end() - at < 2) return 0;
  std::size_t rows = 0;
  for (auto row = at + 2; row != lines.end() && is_table_row(*row); ++row) ++rows;
  return rows;
}

TEST(StrongLine, EntryHandsTheLineToTheLinkedRoutines) {
  enginetest::ScratchDir dir;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(ModelRecipe{}));

  // Na I: broadfix's recipe and its table in the log, one row per layer.
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("NaI", 5688.205, 11.0, 2.104, -0.45));
  std::string log = pelko_in(dir);
  EXPECT_EQ(table_rows(log, " LINE BROADENING PARAMETERS FOR NaI LINE AT 5688"), 72u) << log;
  EXPECT_EQ(strong.nstrong, 1);
  EXPECT_EQ(strong.code[0], 11.0);
  EXPECT_EQ(atmos.iunit, lte::kLogUnit);
  EXPECT_EQ(atmos.ispec, 1);
  EXPECT_EQ(atmos.iprint, 1);
  EXPECT_EQ(linex.lineref[0], linex.linetab[atmos.jref - 1][0]);
  for (int j = 0; j < atmos.nlayer; ++j) EXPECT_GT(strong.kappa0[j][0], 0.0);
  for (int s = 1; s <= 3; ++s) EXPECT_GT(linex.upart[0][s - 1][10], 0.0) << "Na stage " << s;

  // Fe I: the default damping, which prints nothing at print level 1.
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5));
  log = pelko_in(dir);
  EXPECT_EQ(log.find("LINE BROADENING"), std::string::npos) << log;
  EXPECT_EQ(strong.code[0], 26.0);
}

TEST(StrongLine, CommandHandsACaIITripletLineToBroadfix) {
  enginetest::ScratchDir dir;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(ModelRecipe{}));
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("CaII", 8542.091, 20.1, 1.700, -0.46));
  const enginetest::RunResult run = enginetest::run_in(EWFIND_PATH, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  const std::string log = enginetest::read_file(dir.file("logfile"));
  EXPECT_EQ(table_rows(log, " LINE BROADENING PARAMETERS FOR CaII INFRARED TRIPLET"), 72u) << log;
  EXPECT_TRUE(enginetest::file_exists(dir.file("OUTPUT")));

  // Ca II K is no triplet line: the default damping, no table.
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("CaII", 3933.663, 20.1, 0.0, 0.13));
  ASSERT_EQ(enginetest::run_in(EWFIND_PATH, dir.path()).exit_status, 0);
  EXPECT_EQ(enginetest::read_file(dir.file("logfile")).find("LINE BROADENING"), std::string::npos);
}

}  // namespace
