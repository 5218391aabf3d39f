// The ewfind command as the drivers run it: files in the working directory, exit status,
// and the value records they read.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "lte_atomic_data.hpp"
#include "lte_synthesis.hpp"
#include "test_support.hpp"

#ifndef EWFIND_PATH
#error "EWFIND_PATH must name the ewfind executable"
#endif

namespace {

using enginetest::ModelRecipe;
using enginetest::ScratchDir;

struct Outcome {
  enginetest::RunResult run;
  bool output_exists = false;
  std::vector<std::string> output;
};

Outcome run(const ScratchDir& dir) {
  Outcome o;
  o.run = enginetest::run_in(EWFIND_PATH, dir.path());
  o.output_exists = enginetest::file_exists(dir.file("OUTPUT"));
  if (o.output_exists) o.output = enginetest::lines_of(enginetest::read_file(dir.file("OUTPUT")));
  return o;
}

ModelRecipe iron_model() {
  ModelRecipe recipe;
  recipe.atom = 26;
  recipe.abundance = 7.5;
  return recipe;
}

TEST(Ewfind, WritesValueRecordsSixAndSeven) {
  ScratchDir dir;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(iron_model()));
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5));
  const Outcome o = run(dir);
  ASSERT_EQ(o.run.exit_status, 0) << o.run.standard_error;
  EXPECT_EQ(o.run.standard_error, "");
  ASSERT_GE(o.output.size(), 7u);
  const auto six = enginetest::free_format_numbers(o.output[5], 53, 75);
  const auto seven = enginetest::free_format_numbers(o.output[6], 53, 75);
  ASSERT_GE(six.size(), 2u) << o.output[5];
  ASSERT_EQ(seven.size(), 2u) << o.output[6];
  EXPECT_EQ(six[0], seven[0]);
  EXPECT_EQ(six[1], seven[1]);
  // The numbers are the engine's own result for this model and line, in mA and in
  // erg s^-1 cm^-2 A^-1, to the precision written.
  lte::Line line;
  line.wavelength = 5000.0;
  line.species = 26.0;
  line.excitation = 3.5;
  line.loggf = -1.5;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  const lte::Synthesis s = lte::synthesize(enginetest::atmosphere(iron_model()), line, lte::atomic_data());
  EXPECT_NEAR(seven[0], s.solution.equivalent_width, 1e-4);
  EXPECT_NEAR(seven[1] / s.flux_per_angstrom, 1.0, 1e-4);
  EXPECT_NEAR(s.flux_per_angstrom, s.solution.continuum_flux * 1e-8, 1e-12 * s.flux_per_angstrom);
  EXPECT_LE(o.output[6].size(), 75u);
  const std::string log = enginetest::read_file(dir.file("logfile"));
  EXPECT_NE(log.find("equivalent width"), std::string::npos);
  EXPECT_FALSE(enginetest::file_exists(dir.file("OUTPUT.partial")));
}

TEST(Ewfind, HugeWidthStillFitsColumns53To75) {
  ScratchDir dir;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(iron_model()));
  enginetest::write_file(dir.file("INPUT"), enginetest::input_text("big", 5000.0, 26.0, 3.5, 4.0));
  const Outcome o = run(dir);
  ASSERT_EQ(o.run.exit_status, 0) << o.run.standard_error;
  const auto seven = enginetest::free_format_numbers(o.output[6], 53, 75);
  ASSERT_EQ(seven.size(), 2u) << o.output[6];
  EXPECT_GT(seven[0], 10000.0);
  EXPECT_LT(seven[0], 99999.0);
}

struct Failure {
  const char* name;
  bool write_model;
  ModelRecipe model;
  bool write_input;
  double species;
  const char* message;  // part of the message on standard error
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class EwfindFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(EwfindFailure, ExitsNonZeroWithMessageAndNoOutput) {
  const Failure& f = GetParam();
  ScratchDir dir;
  if (f.write_model) enginetest::write_file(dir.file("MODEL"), enginetest::model_text(f.model));
  if (f.write_input) enginetest::write_file(dir.file("INPUT"), enginetest::input_text("X", 5000.0, f.species, 2.0, -1.0));
  // An OUTPUT left by an earlier run must not survive: the drivers would read it.
  enginetest::write_file(dir.file("OUTPUT"), "stale\n");
  const Outcome o = run(dir);
  EXPECT_NE(o.run.exit_status, 0);
  EXPECT_NE(o.run.standard_error.find(f.message), std::string::npos) << o.run.standard_error;
  EXPECT_FALSE(o.output_exists);
  EXPECT_FALSE(enginetest::file_exists(dir.file("OUTPUT.partial")));
  EXPECT_NE(enginetest::read_file(dir.file("logfile")).find("FAILED"), std::string::npos);
}

// Input the engine cannot use, named on standard error with its file and record.
TEST(Ewfind, RefusesValuesThatAreNotNumbersNamingTheRecord) {
  std::vector<std::string> nan_temperature = enginetest::lines_of(enginetest::model_text(iron_model()));
  nan_temperature[10] = " 1.25817148E-02      NaN 3.978E-01 8.373E+06";
  std::string model;
  for (const std::string& record : nan_temperature) model += record + "\n";
  struct Case {
    std::string model, input, err;
  };
  const Case cases[] = {
      {model, enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5),
       "pelko: MODEL record 11: temperature \"NaN\" is not a finite number\n"},
      {enginetest::model_text(iron_model()), "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 NaN\n",
       "pelko: INPUT record 2: damping number nan is not a finite number\n"},
      {enginetest::model_text(iron_model()), "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 1e8\n",
       "pelko: INPUT record 2: damping number 100000000 gives an Anstee-Barklem-O'Mara cross-section above 10^4 "
       "a0^2\n"},
      // A sixth field that begins as a number but is none is no absent damping number.
      {enginetest::model_text(iron_model()), "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 2O7.253\n",
       "pelko: INPUT record 2: damping number \"2O7.253\" is not a number\n"},
      {enginetest::model_text(iron_model()), "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 0x1p3\n",
       "pelko: INPUT record 2: damping number \"0x1p3\" is not a number\n"},
      // A D exponent is an E exponent: beyond the range of a double either way.
      {enginetest::model_text(iron_model()), "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 1d999\n",
       "pelko: INPUT record 2: damping number inf is not a finite number\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ScratchDir dir;
    enginetest::write_file(dir.file("MODEL"), c.model);
    enginetest::write_file(dir.file("INPUT"), c.input);
    const Outcome o = run(dir);
    EXPECT_EQ(o.run.exit_status, 1);
    EXPECT_EQ(o.run.standard_error, c.err);
    EXPECT_FALSE(o.output_exists);
  }
}

// A model or line file without line ends (/dev/zero) is read no further than the record
// I/O layer's limit of a record, and the run fails naming the file and the record.
TEST(Ewfind, RefusesARecordLongerThanTheRecordLayerTakes) {
  for (const char* name : {"MODEL", "INPUT"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    enginetest::write_file(dir.file("MODEL"), enginetest::model_text(iron_model()));
    enginetest::write_file(dir.file("INPUT"), enginetest::input_text("FeI", 5000.0, 26.0, 3.5, -1.5));
    std::filesystem::remove(dir.file(name));
    std::filesystem::create_symlink("/dev/zero", dir.file(name));
    const Outcome o = run(dir);
    EXPECT_EQ(o.run.exit_status, 1);
    EXPECT_EQ(o.run.standard_error, std::string("pelko: read failed: file \"") + name +
                                        "\", record 1: record longer than 1048576 characters\n");
    EXPECT_FALSE(o.output_exists);
    EXPECT_NE(enginetest::read_file(dir.file("logfile")).find("FAILED"), std::string::npos);
  }
}

TEST(Ewfind, CarriesItsTablesAndLinksStatically) {
  // The tables are compiled in: the executable names no table file. And it is linked
  // statically (no program interpreter), except in sanitizer builds.
  const std::string program = enginetest::read_file(EWFIND_PATH);
  EXPECT_EQ(program.find("atomic_partition.dat"), std::string::npos);
  EXPECT_EQ(program.find("_bf_lte.txt"), std::string::npos);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(program.find("/ld-linux"), std::string::npos);
#endif
}

ModelRecipe count_64() {
  ModelRecipe recipe = iron_model();
  recipe.count = 64;
  return recipe;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EwfindFailure,
    ::testing::Values(Failure{"missing MODEL", false, iron_model(), true, 26.0, "MODEL"},
                      Failure{"missing INPUT", true, iron_model(), false, 26.0, "INPUT"},
                      Failure{"depth count mismatch", true, count_64(), true, 26.0, "64 depth points but 72"},
                      Failure{"molecule", true, iron_model(), true, 106.0, "molecule"},
                      Failure{"unknown stage", true, iron_model(), true, 26.3, "no atomic data"}),
    [](const ::testing::TestParamInfo<Failure>& param_info) {
      std::string name = param_info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

}  // namespace
