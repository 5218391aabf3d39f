// Reading of the engine model file: the layouts the toolkit writes, and rejection of
// files that cannot describe an atmosphere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lte_fields.hpp"
#include "lte_model_file.hpp"
#include "test_support.hpp"

namespace {

using enginetest::lines_of;
using enginetest::model_text;
using enginetest::ModelRecipe;

// Builds model-file texts from a recipe and depth records, passes them through parse_model, and
// checks the atmosphere read or the InputError thrown. The record order matters throughout: four
// leading records, one per depth point, then microturbulence, NATOMS with the metallicity, any
// atom records, and NMOL. Helpers damage a good text by replacing or cutting records at a
// zero-based index, whereas messages count records from one. Only the last test opens a path,
// through read_model_file.
lte::Atmosphere parse(const std::string& text) { return lte::parse_model(lines_of(text), "MODEL"); }

TEST(ModelFile, ReadsBuilderLayout) {
  ModelRecipe recipe;
  recipe.microturbulence = 1.8;
  recipe.metallicity = -1.5;
  recipe.atom = 26;
  recipe.abundance = 6.0;
  const lte::Atmosphere atm = parse(model_text(recipe));
  // Stops the test on a wrong count, so that the checks of layer 71 below do not look at a layer
  // that was not read.
  ASSERT_EQ(atm.nlayer, 72);
  // First and last depth records of the fixture, as written there.
  EXPECT_DOUBLE_EQ(atm.rhox[0], 1.25817148e-02);
  EXPECT_DOUBLE_EQ(atm.temperature[0], 2417.1);
  EXPECT_DOUBLE_EQ(atm.pressure[0], 3.978e-01);
  EXPECT_DOUBLE_EQ(atm.electrons[0], 8.373e+06);
  EXPECT_DOUBLE_EQ(atm.rhox[71], 2.54918077e+02);
  EXPECT_DOUBLE_EQ(atm.temperature[71], 8568.5);
  EXPECT_DOUBLE_EQ(atm.microturbulence_kms, 1.8);
  EXPECT_DOUBLE_EQ(atm.metallicity, -1.5);
  ASSERT_EQ(atm.abundances.size(), 1u);
  // Each entry pairs the atomic number with its abundance.
  EXPECT_EQ(atm.abundances[0].first, 26);
  EXPECT_DOUBLE_EQ(atm.abundances[0].second, 6.0);
  EXPECT_EQ(atm.title.substr(0, 10), "test model");
}

TEST(ModelFile, ReadsSixtyFourPointModelWithoutAtoms) {
  ModelRecipe recipe;
  // The recipe names no atom, so the list of abundances must come back empty, not holding a zero
  // entry.
  recipe.depth_fixture = "ap00_t9000_g4.0.depth";
  const lte::Atmosphere atm = parse(model_text(recipe));
  EXPECT_EQ(atm.nlayer, 64);
  EXPECT_TRUE(atm.abundances.empty());
}

TEST(ModelFile, IgnoresColumnsBeyond44OfGridLines) {
  // Whole Kurucz grid lines (ABROSS, ACCRAD, VTURB ... after column 44) read like the
  // 44-column records the builder writes.
  std::vector<std::string> depth = enginetest::depth_records("ap00_t4250_g1.5.depth");
  const lte::Atmosphere cut = parse(model_text(ModelRecipe{}, depth));
  // The leading blank keeps the added numbers apart from the electron density, which ends at
  // column 44.
  for (std::string& d : depth) d += " 1.060E-05 3.911E-03 2.000E+05 0.000E+00 0.000E+00";
  const lte::Atmosphere whole = parse(model_text(ModelRecipe{}, depth));
  ASSERT_EQ(whole.nlayer, cut.nlayer);
  for (int i = 0; i < cut.nlayer; ++i) {
    // Exact equality is right here, since both runs read the same digits. RHOX and electron
    // density are the first and last of the four columns, so a shift at either end would show.
    EXPECT_EQ(whole.rhox[i], cut.rhox[i]);
    EXPECT_EQ(whole.electrons[i], cut.electrons[i]);
  }
}

TEST(ModelFile, ReadsFreeFormatDepthRecordsAndCrLf) {
  std::vector<std::string> depth;
  for (int i = 0; i < 5; ++i) {
    char record[64];
    // The widths 11, 13, 10 and 10 again add up to 44, but RHOX ends at column 11 here. For i = 4
    // the record holds 2.5, 4400.0, 1.000E+04 and 5.000E+10. RHOX has to rise from record to
    // record for the model to be accepted.
    std::snprintf(record, sizeof record, "%11.6f%13.1f%10.3E%10.3E", 0.5 * (i + 1), 4000.0 + 100 * i, 2000.0 * (i + 1),
                  1.0e10 * (i + 1));
    // The carriage return follows the electron density directly, as in a CRLF file, and must not
    // spoil the reading of that number.
    depth.push_back(std::string(record) + "\r");
  }
  ModelRecipe recipe;
  const lte::Atmosphere atm = parse(model_text(recipe, depth));
  ASSERT_EQ(atm.nlayer, 5);
  EXPECT_DOUBLE_EQ(atm.rhox[4], 2.5);
  EXPECT_DOUBLE_EQ(atm.temperature[4], 4400.0);
  EXPECT_DOUBLE_EQ(atm.electrons[4], 5.0e10);
}

TEST(ModelFile, MetallicityFieldHasTwoImpliedDecimals) {
  std::vector<std::string> records = lines_of(model_text(ModelRecipe{}));
  // Index 77: four leading records, 72 depth records and the microturbulence come before it. The
  // reference points into records, so the new text is what parse_model gets.
  std::string& natoms = records[4 + 72 + 1];
  ASSERT_EQ(natoms.substr(0, 6), "NATOMS");
  // Puts the metallicity in columns 26-30. With no decimal point written, the last two digits are
  // decimals, so -150 means -1.50.
  natoms = natoms.substr(0, 25) + " -150";
  EXPECT_DOUBLE_EQ(lte::parse_model(records, "MODEL").metallicity, -1.5);
}

struct BadModel {
  const char* name;
  std::string text;
  const char* message;  // part of the expected message
};

// The index counts from zero and must lie within the text, as the access is unchecked; index 10 is
// the record that messages call 11.
std::string replace_record(std::string text, int index, const std::string& record) {
  std::vector<std::string> records = lines_of(text);
  records[static_cast<std::size_t>(index)] = record;
  std::string out;
  for (const std::string& r : records) out += r + "\n";
  return out;
}

// Keeps the records before index: cutting at 76 leaves the four leading and 72 depth records, so
// the microturbulence is the first thing missing.
std::string drop_records_from(const std::string& text, int index) {
  std::vector<std::string> records = lines_of(text);
  std::string out;
  for (int i = 0; i < index; ++i) out += records[static_cast<std::size_t>(i)] + "\n";
  return out;
}

std::vector<BadModel> bad_models() {
  ModelRecipe with_atom;
  with_atom.atom = 26;
  with_atom.abundance = 7.5;
  const std::string good = model_text(with_atom);  // 72 depth records at records 5..76
  ModelRecipe sixty_four = with_atom;
  sixty_four.count = 64;  // the count the builder always writes
  std::vector<std::string> many = enginetest::depth_records("ap00_t4250_g1.5.depth");
  // The copies take the model past 75 points. They also repeat the last RHOX, so the message
  // expected for this case requires the limit to be reported rather than the column masses that
  // fail to increase.
  for (int i = 0; i < 4; ++i) many.push_back(many.back());
  // Most cases spoil one record of the good text, and the message must point to that fault. Three
  // numbers at index 30 end the depth records after 26 of them, which disagrees with the count.
  // For the electrons, a pressure of 0.3978 at 2417.1 K allows P/kT, about 1.2e12 particles per
  // cm^3, far fewer than 8.373E+20.
  return {
      {"empty", "", "ends before the model type"},
      {"other model type", replace_record(good, 0, "KURUCZ"), "KURTYPE"},
      {"count not a number", replace_record(good, 2, "     seventytwo"), "count"},
      {"count says 64, 72 records", model_text(sixty_four), "64 depth points but 72"},
      {"depth record with three numbers",
       replace_record(good, 30, " 1.25817148E-02   2417.1 3.978E-01"), "depth points but"},
      // A value that is not a number ends the depth records early: the value is named,
      // not the count.
      {"temperature not a number", replace_record(good, 10, " 1.25817148E-02      NaN 3.978E-01 8.373E+06"),
       "MODEL record 11: temperature \"NaN\" is not a finite number"},
      {"column mass infinite", replace_record(good, 10, "            Inf   2417.1 3.978E-01 8.373E+06"),
       "MODEL record 11: RHOX \"Inf\" is not a finite number"},
      {"pressure beyond a double", replace_record(good, 10, " 1.25817148E-02   2417.1 3.978E+400 8.373E+06"),
       "MODEL record 11: gas pressure \"3.978E+400\" is not a finite number"},
      {"electron density a word", replace_record(good, 10, " 1.25817148E-02   2417.1 3.978E-01 lots"),
       "MODEL record 11: electron density \"lots\" is not a number"},
      {"negative temperature", replace_record(good, 10, " 1.25817148E-01  -2417.1 3.978E-01 8.373E+06"),
       "temperature"},
      {"column mass not increasing", replace_record(good, 10, " 1.00000000E-03   2417.1 3.978E-01 8.373E+06"),
       "RHOX"},
      {"more electrons than particles", replace_record(good, 10, " 5.00000000E-02   2417.1 3.978E-01 8.373E+20"),
       "electron density"},
      {"truncated after depth records", drop_records_from(good, 76), "microturbulence"},
      {"microturbulence not a number", replace_record(good, 76, "         fast"), "microturbulence"},
      {"NATOMS record missing", replace_record(good, 77, "NMOL          0"), "NATOMS"},
      {"atom record missing", drop_records_from(good, 78) + "NMOL          0\n", "atomic number"},
      {"atomic number outside table", replace_record(good, 78, "        96         7.5000"), "atomic number"},
      {"NMOL record missing", drop_records_from(good, 79), "NMOL"},
      {"more than 75 depth points", model_text(ModelRecipe{}, many), "more than the 75"},
  };
}

TEST(ModelFile, RejectsUnusableFiles) {
  // One test covers all the cases, so each failure carries the case's name, and a case wrongly
  // accepted does not stop the rest.
  for (const BadModel& bad : bad_models()) {
    try {
      parse(bad.text);
      ADD_FAILURE() << bad.name << ": accepted";
    } catch (const lte::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos)
          << bad.name << ": message \"" << e.what() << "\"";
    }
  }
}

TEST(ModelFile, MissingFileNamesTheFile) {
  try {
    // Here the path itself, not the label MODEL, has to appear in the message.
    lte::read_model_file("/nonexistent/MODEL");
    ADD_FAILURE() << "accepted";
  } catch (const lte::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/MODEL"), std::string::npos);
  }
}

}  // namespace
