// Van der Waals damping of a line from its record: the four forms of the damping number
// and the default, their C6 in `strong`, and the width strongprep makes of it.
//
// Expected values were computed independently with a short python3 script (math module
// only; strongprep's exponents 0.4 and 0.6 taken as float32 values widened), from
// Barklem, Piskunov & O'Mara (2000, eq. 3): gamma6 / N_H = 2 (4/pi)^(alpha/2)
// Gamma((4-alpha)/2) v0 sigma (vbar/v0)^(1-alpha), vbar = sqrt(8kT/(pi mu)), and
// strongprep's width 17 C6^0.4 v^0.6, v = sqrt(2.1175e8 T (1/m + 1.008)).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "lte_atomic_data.hpp"
#include "lte_blocks.hpp"
#include "lte_damping.hpp"
#include "lte_fields.hpp"
#include "lte_line_file.hpp"
#include "lte_strong_line.hpp"
#include "lte_synthesis.hpp"
#include "pelko.hpp"
#include "test_support.hpp"

namespace {

constexpr double kIronMass = 55.845;

lte::Line parse(const std::string& record) { return lte::parse_line({"heading", record}, "INPUT"); }

TEST(LineRecordDamping, SixthNumberIsTheDampingNumber) {
  struct Case {
    const char* record;
    double damping;
  };
  const Case cases[] = {
      {"FeI   5250.209 26.0 0.121 -4.938 64.6 207.253", 207.253},
      {"FeI   5250.209 26.0 0.121 -4.938 64.6 -7.82", -7.82},
      {"FeI   5250.209 26.0 0.121 -4.938 64.6 1.5e-32", 1.5e-32},
      {"FeI   5250.209 26.0 0.121 -4.938 64.6 2.5", 2.5},
      {"FeI   5250.209 26.0 0.121 -4.938 64.6", 0.0},           // absent
      {"FeI   5250.209 26.0 0.121 -4.938", 0.0},                // no width either
      {"FeI   5250.209 26.0 0.121 -4.938 64.6 ABO 207.253", 0.0},  // a word ends the numbers
      // The toolkit's layout fills 80 columns with the width in 76-80: nothing follows.
      {"FeI    5250.209      26.0     0.121              -4.938                     64.6", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.record).damping, c.damping) << c.record;
}

TEST(LineRecordDamping, NumbersThatAreNoDampingAreRefused) {
  struct Case {
    const char* sixth;
    const char* message;  // empty: the line is accepted
  };
  const Case cases[] = {
      {"NaN", "INPUT record 2: damping number nan is not a finite number"},
      {"Inf", "INPUT record 2: damping number inf is not a finite number"},
      {"-infinity", "INPUT record 2: damping number -inf is not a finite number"},
      {"1e999", "INPUT record 2: damping number inf is not a finite number"},
      // A cross-section above 10^4 a0^2.
      {"1e8", "INPUT record 2: damping number 100000000 gives an Anstee-Barklem-O'Mara cross-section above 10^4 a0^2"},
      {"1e20", "INPUT record 2: damping number 1e+20 gives an Anstee-Barklem-O'Mara cross-section above 10^4 a0^2"},
      {"10001.0", "INPUT record 2: damping number 10001 gives an Anstee-Barklem-O'Mara cross-section above 10^4 a0^2"},
      {"10000.253", ""},
      {"20.0", ""},
      {"ABO", ""},  // a word ends the numbers: no damping number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sixth);
    lte::Line line = parse(std::string("FeI   5250.209 26.0 0.121 -4.938 64.6 ") + c.sixth);
    if (c.message[0] == '\0') {
      EXPECT_NO_THROW(lte::check_line(line, lte::atomic_data(), "INPUT"));
      continue;
    }
    try {
      lte::check_line(line, lte::atomic_data(), "INPUT");
      ADD_FAILURE() << "accepted";
    } catch (const lte::InputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(LineRecordDamping, NumberBeyondColumn80IsNotRead) {
  std::string record = "FeI    5250.209      26.0     0.121              -4.938                     64.6";
  EXPECT_EQ(parse(record + " 207.253").damping, 0.0);
}

TEST(LineRecordDamping, FormOfTheNumber) {
  using lte::DampingForm;
  struct Case {
    double x;
    DampingForm form;
  };
  const Case cases[] = {{0.0, DampingForm::unsoeld_default}, {3.0e-32, DampingForm::c6},
                        {9.99e-21, DampingForm::c6},         {1.0e-20, DampingForm::unsoeld_factor},
                        {2.5, DampingForm::unsoeld_factor},  {19.999, DampingForm::unsoeld_factor},
                        {20.0, DampingForm::abo},            {346.247, DampingForm::abo},
                        {-7.82, DampingForm::log_gamma6}};
  for (const Case& c : cases) EXPECT_EQ(lte::damping_form(c.x), c.form) << c.x;
}

// strongprep's van der Waals width per perturber for C6 at temperature t.
double strongprep_width(double c6, double t) {
  return 17.0 * std::pow(c6, static_cast<double>(0.4f)) *
         std::pow(lte::strongprep_speed(t, kIronMass), static_cast<double>(0.6f));
}

TEST(AboDamping, WidthOfFeI5250) {
  // sigma 207 a0^2, alpha 0.253 (Barklem et al. 2000): 1.1679e-8 rad s^-1 cm^3 at
  // 5000 K, log10 = -7.820 at 10,000 K.
  EXPECT_NEAR(lte::abo_width(207.0, 0.253, kIronMass, 5000.0) / 1.1678864090133672e-08, 1.0, 1e-9);
  EXPECT_NEAR(std::log10(lte::abo_width(207.0, 0.253, kIronMass, 1.0e4)), -7.820164692145922, 1e-9);
}

TEST(AboDamping, ConvertedAtTheReferenceTemperatureWithinTheStatedError) {
  lte::Line line;
  line.damping = 207.253;
  const double c6 = lte::van_der_waals_c6(line, 5.0e-33, kIronMass);
  EXPECT_NEAR(c6 / 1.1626616582753361e-32, 1.0, 1e-9);
  EXPECT_NEAR(strongprep_width(c6, lte::kAboReferenceTemperature) /
                  lte::abo_width(207.0, 0.253, kIronMass, lte::kAboReferenceTemperature),
              1.0, 1e-12);
  // Elsewhere the two temperature laws part as (T / 5000 K)^(alpha/2 - 0.2): within
  // +3.7 % and -4.6 % over 3500-8000 K for alpha 0.20 to 0.31, +5.5 % and -6.8 % for
  // alpha 0.1 to 0.4.
  struct Bound {
    double alpha, low, high;
  };
  for (const Bound b : {Bound{0.20, 0.046, 0.037}, Bound{0.31, 0.046, 0.037}, Bound{0.10, 0.0681, 0.055},
                        Bound{0.40, 0.0681, 0.055}}) {
    line.damping = 300.0 + b.alpha;
    const double c = lte::van_der_waals_c6(line, 5.0e-33, kIronMass);
    for (double t = 3500.0; t <= 8000.0; t += 250.0) {
      const double ratio = strongprep_width(c, t) / lte::abo_width(300.0, b.alpha, kIronMass, t);
      EXPECT_NEAR(ratio, std::pow(t / 5000.0, b.alpha / 2.0 - 0.2), 1e-7) << b.alpha << " " << t;
      EXPECT_GE(ratio, 1.0 - b.low) << b.alpha << " " << t;
      EXPECT_LE(ratio, 1.0 + b.high) << b.alpha << " " << t;
    }
  }
}

TEST(OtherDampingForms, GiveTheirWidths) {
  lte::Line line;
  const double unsoeld = 5.257875626755728e-33;  // Fe I 5250.209, chi 0.121 eV
  line.damping = -7.82;  // same T^0.3 law as strongprep: exact at every temperature
  double c6 = lte::van_der_waals_c6(line, unsoeld, kIronMass);
  EXPECT_NEAR(c6 / 1.3218413487950304e-32, 1.0, 1e-9);
  EXPECT_NEAR(strongprep_width(c6, 1.0e4) / std::pow(10.0, -7.82), 1.0, 1e-12);
  EXPECT_NEAR(strongprep_width(c6, 4000.0) / (std::pow(10.0, -7.82) * std::pow(0.4, 0.3)), 1.0, 1e-7);

  line.damping = 2.5e-32;
  EXPECT_EQ(lte::van_der_waals_c6(line, unsoeld, kIronMass), 2.5e-32);

  line.damping = 2.0;  // twice Unsoeld's width
  c6 = lte::van_der_waals_c6(line, unsoeld, kIronMass);
  EXPECT_NEAR(strongprep_width(c6, 5000.0) / strongprep_width(unsoeld, 5000.0), 2.0, 1e-7);

  line.damping = 0.0;  // the default: 1.4 times Unsoeld's width
  c6 = lte::van_der_waals_c6(line, unsoeld, kIronMass);
  EXPECT_NEAR(c6 / 1.2193556585420698e-32, 1.0, 1e-12);
  EXPECT_NEAR(strongprep_width(c6, 5000.0) / strongprep_width(unsoeld, 5000.0), 1.4, 1e-7);
}

TEST(OtherDampingForms, HeliumCountsAsAScaledPerturber) {
  // (1.383 / 4.5)^0.4 ((1/m + 1/4.0026) / (1/m + 1/1.008))^0.3 for Fe.
  EXPECT_NEAR(lte::helium_perturber_weight(kIronMass), 0.41885854008679324, 1e-12);
}

// The engine's own run: the line record's damping reaches strongprep through c6, and a
// line with its own damping takes no fixed recipe.
std::string run_pelko(const enginetest::ScratchDir& dir, const std::string& record) {
  enginetest::write_file(dir.file("INPUT"), "heading\n" + record + "\n");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  pelko();
  std::filesystem::current_path(previous);
  EXPECT_FALSE(pelko_failed()) << record;
  return enginetest::read_file(dir.file("logfile"));
}

TEST(EngineDamping, RecordDampingReachesStrongprep) {
  enginetest::ScratchDir dir;
  enginetest::write_file(dir.file("MODEL"), enginetest::model_text(enginetest::ModelRecipe{}));
  run_pelko(dir, "FeI   5250.209 26.0 0.121 -4.938 64.6 207.253");
  EXPECT_NEAR(strong.c6[0] / 1.1626616582753361e-32, 1.0, 1e-9);
  EXPECT_EQ(atmos.ispec, 0);
  run_pelko(dir, "FeI   5250.209 26.0 0.121 -4.938 64.6");
  EXPECT_NEAR(strong.c6[0] / 1.2193556585420698e-32, 1.0, 1e-9);
  EXPECT_EQ(atmos.ispec, 1);
  // The perturbers: neutral hydrogen and helium at its weight.
  EXPECT_GT(atmos.nvdw[30], 0.0);

  // Na I without damping: broadfix's recipe on Unsoeld's C6; with damping: the default
  // formula on the line's own C6, no recipe table.
  std::string log = run_pelko(dir, "NaI   5688.205 11.0 2.104 -0.45 51.5");
  EXPECT_NE(log.find("NaI LINE AT 5688"), std::string::npos);
  const double na_unsoeld = lte::unsoeld_c6(lte::atomic_data().ionisation_energy(11, 1), 2.104, 5688.205, 1);
  EXPECT_NEAR(strong.c6[0] / na_unsoeld, 1.0, 1e-12);
  log = run_pelko(dir, "NaI   5688.205 11.0 2.104 -0.45 51.5 2.0");
  EXPECT_EQ(log.find("LINE BROADENING"), std::string::npos);
  EXPECT_NEAR(strong.c6[0] / (na_unsoeld * std::pow(2.0, 2.5)), 1.0, 1e-12);
}

TEST(EngineDamping, StrongerDampingWidensASaturatedLine) {
  enginetest::ModelRecipe recipe;
  recipe.depth_fixture = "ap00_t5750_g4.5.depth";
  const lte::Atmosphere atm = enginetest::atmosphere(recipe);
  double previous = 0.0;
  for (const double factor : {1.0, 2.0, 4.0}) {
    lte::Line line = parse("FeI   5250.209 26.0 0.121 -3.0 64.6 " + std::to_string(factor));
    lte::check_line(line, lte::atomic_data(), "INPUT");
    const double w = lte::synthesize(atm, line, lte::atomic_data()).solution.equivalent_width;
    EXPECT_GT(w, previous * 1.05) << factor;
    previous = w;
  }
}

}  // namespace
