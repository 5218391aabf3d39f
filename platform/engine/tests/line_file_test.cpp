// Reading of the engine line file and the check that the engine can compute the line.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lte_atomic_data.hpp"
#include "lte_fields.hpp"
#include "lte_line_file.hpp"
#include "test_support.hpp"

namespace {

using enginetest::lines_of;

// Runs line-file texts through parse_line and its result through check_line, and compares the
// fields or the refusal with what is expected. parse_line gets the records and the name "INPUT",
// which opens the full messages expected below. It gives the identifier, wavelength, species code,
// excitation, loggf and damping number. check_line comes second: it takes that Line with the
// atomic data and either sets element and stage in it or throws InputError. The two parameterised
// suites skip the text and fill a Line by hand, so that a refusal there can only come from
// check_line.
lte::Line parse(const std::string& text) { return lte::parse_line(lines_of(text), "INPUT"); }

TEST(LineFile, ReadsToolkitLayout) {
  const lte::Line line = parse(enginetest::input_text("FeI", 5000.123, 26.1, 3.5, -1.5, 20.0));
  EXPECT_EQ(line.id, "FeI");
  EXPECT_DOUBLE_EQ(line.wavelength, 5000.123);
  EXPECT_DOUBLE_EQ(line.species, 26.1);
  EXPECT_DOUBLE_EQ(line.excitation, 3.5);
  EXPECT_DOUBLE_EQ(line.loggf, -1.5);
}

TEST(LineFile, ReadsFreeFormatAfterColumnFive) {
  // Numbers anywhere after column 5, blanks or commas between them; the observed width and
  // whatever follows it are not needed. Columns 1-5 are the identifier even when they
  // hold digits.
  const lte::Line a = parse("heading\n12345 6162.17,20.0, 1.90 -0.09 222.0 comment\n");
  EXPECT_EQ(a.id, "12345");
  EXPECT_DOUBLE_EQ(a.wavelength, 6162.17);
  EXPECT_DOUBLE_EQ(a.species, 20.0);
  EXPECT_DOUBLE_EQ(a.excitation, 1.90);
  EXPECT_DOUBLE_EQ(a.loggf, -0.09);
  // Five blanks fill columns 1-5, so the identifier is empty and 4957.6 is still read as the
  // wavelength. The record ends after loggf, which shows that four numbers are enough.
  const lte::Line b = parse("heading\n     4957.6 26.0 2.85 0.23\n");
  EXPECT_EQ(b.id, "");
  EXPECT_DOUBLE_EQ(b.loggf, 0.23);
}

TEST(LineFile, RejectsMissingOrShortRecords) {
  // Each text leaves fewer than the four numbers needed: no records, no second record, only three
  // numbers, or the word Fe in second place, which ends the numbers after the wavelength.
  for (const char* text : {"", "heading only\n", "heading\nFeI   5000.0 26.0 3.5\n", "heading\nFeI   5000.0 Fe 3.5 -1.5\n"}) {
    EXPECT_THROW(parse(text), lte::InputError) << "\"" << text << "\"";
  }
}

// The sixth field, the damping number, is read by the record I/O layer's free-format
// rules (a D exponent as an E); a word ends the numbers. One that begins as a number but
// is none, or is no finite number, is refused naming the record.
TEST(LineFile, SixthFieldIsAFiniteNumberOrAWord) {
  // Five numbers are already in place, 64.6 being the fifth. The blank at the end keeps the
  // appended field apart; without it 207.253 would run into 64.6.
  const std::string record = "heading\nFeI   5250.209 26.0 0.121 -4.938 64.6 ";
  struct Accepted {
    const char* field;
    double damping;
  };
  // A D exponent scales like an E, so 2.07253D2 is 2.07253 x 100 = 207.253. With no sixth field,
  // or a word there, damping stays 0.0 and the line is still accepted.
  for (const Accepted c : {Accepted{"207.253", 207.253}, Accepted{"2.07253D2", 207.253}, Accepted{"1.4d0", 1.4},
                           Accepted{"-7.5", -7.5}, Accepted{"", 0.0}, Accepted{"comment", 0.0}}) {
    SCOPED_TRACE(c.field);
    lte::Line line = parse(record + c.field + "\n");
    lte::check_line(line, lte::atomic_data(), "INPUT");
    EXPECT_DOUBLE_EQ(line.damping, c.damping);
  }
  struct Refused {
    const char* field;
    const char* message;
  };
  // Two kinds of message are expected: text that is not wholly a number is quoted as written,
  // while a number that overflows or is NaN is shown by its value, so 1d999 appears as inf.
  for (const Refused c : {Refused{"2O7.253", "INPUT record 2: damping number \"2O7.253\" is not a number"},
                          Refused{"0x1p3", "INPUT record 2: damping number \"0x1p3\" is not a number"},
                          Refused{"207.253x", "INPUT record 2: damping number \"207.253x\" is not a number"},
                          Refused{"1d999", "INPUT record 2: damping number inf is not a finite number"},
                          Refused{"1e999", "INPUT record 2: damping number inf is not a finite number"},
                          Refused{"-1D999", "INPUT record 2: damping number -inf is not a finite number"},
                          // The C library's spellings, read past a leading control
                          // character, take a D exponent as an E too.
                          Refused{"\f1d999", "INPUT record 2: damping number inf is not a finite number"},
                          Refused{"NaN", "INPUT record 2: damping number nan is not a finite number"},
                          Refused{"nan(1)", "INPUT record 2: damping number nan is not a finite number"}}) {
    SCOPED_TRACE(c.field);
    try {
      // Both calls stand inside the try, so the refusal may come from either of them; only the
      // message is fixed.
      lte::Line line = parse(record + c.field + "\n");
      lte::check_line(line, lte::atomic_data(), "INPUT");
      ADD_FAILURE() << "accepted, damping " << line.damping;
    } catch (const lte::InputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The whole part of code is the atomic number and the tenths digit the charge; stage is the charge
// plus one, so 26.1 gives element 26, stage 2.
struct SpeciesCase {
  double code;
  int element;
  int stage;
};

// GoogleTest finds this overload through the namespace of the argument's type, so it must stay
// beside SpeciesCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const SpeciesCase& c, std::ostream* os) { *os << c.code; }

class LineSpecies : public ::testing::TestWithParam<SpeciesCase> {};

TEST_P(LineSpecies, NamesElementAndStage) {
  lte::Line line;
  // Wavelength and excitation are values that pass for each species listed, so the outcome depends
  // on the code alone.
  line.wavelength = 5000.0;
  line.species = GetParam().code;
  line.excitation = 1.0;
  lte::check_line(line, lte::atomic_data(), "INPUT");
  EXPECT_EQ(line.element, GetParam().element);
  EXPECT_EQ(line.stage, GetParam().stage);
}

INSTANTIATE_TEST_SUITE_P(Atoms, LineSpecies,
                         ::testing::Values(SpeciesCase{26.0, 26, 1}, SpeciesCase{26.1, 26, 2}, SpeciesCase{26.2, 26, 3},
                                           SpeciesCase{1.0, 1, 1}, SpeciesCase{2.1, 2, 2}, SpeciesCase{56.1, 56, 2},
                                           SpeciesCase{92.0, 92, 1}, SpeciesCase{3.2, 3, 3}),
                         [](const ::testing::TestParamInfo<SpeciesCase>& p) {
                           // Test names must be unique and may hold no decimal point, so the name
                           // is built from the two integers: 26.1 becomes Z26_stage2.
                           return "Z" + std::to_string(p.param.element) + "_stage" + std::to_string(p.param.stage);
                         });

// The name becomes the test's name, so it must be unique and keep to letters, digits and
// underscores; message is only a part of the expected text.
struct Refusal {
  const char* name;
  double code;
  double excitation;
  double wavelength;
  const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.code; }

class LineRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(LineRefused, WithAReason) {
  lte::Line line;
  line.wavelength = GetParam().wavelength;
  line.species = GetParam().code;
  line.excitation = GetParam().excitation;
  try {
    lte::check_line(line, lte::atomic_data(), "INPUT");
    // Reached only when check_line returns without throwing.
    ADD_FAILURE() << "accepted " << GetParam().code;
  } catch (const lte::InputError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Iron as 26.0 with excitation 1.0 at 5000.0 is accepted in the suite above, so the last three
// cases each spoil a single number. Excitation 8.0 lies just above the ionisation energy of
// neutral iron, about 7.9 eV.
INSTANTIATE_TEST_SUITE_P(
    Species, LineRefused,
    ::testing::Values(Refusal{"CH", 106.0, 1.0, 5000.0, "molecule"},
                      Refusal{"TiO", 822.0, 1.0, 5000.0, "molecule"},
                      Refusal{"FeIV", 26.3, 1.0, 5000.0, "no atomic data"},
                      Refusal{"HII_has_no_electron", 1.1, 1.0, 5000.0, "no atomic data"},
                      Refusal{"HeIII_has_no_electron", 2.2, 1.0, 5000.0, "no atomic data"},
                      Refusal{"Np_beyond_tables", 93.0, 1.0, 5000.0, "no atomic data"},
                      Refusal{"no_element", 0.2, 1.0, 5000.0, "names no element"},
                      Refusal{"code_26_5_names_stage_6", 26.5, 1.0, 5000.0, "no atomic data"},
                      Refusal{"code_26_96_names_stage_11_not_Co", 26.96, 1.0, 5000.0, "no atomic data"},
                      Refusal{"negative_code", -26.0, 1.0, 5000.0, "names no element"},
                      Refusal{"chi_above_ionisation", 26.0, 8.0, 5000.0, "excitation"},
                      Refusal{"negative_chi", 26.0, -0.1, 5000.0, "excitation"},
                      Refusal{"wavelength_500", 26.0, 1.0, 500.0, "wavelength"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

}  // namespace
