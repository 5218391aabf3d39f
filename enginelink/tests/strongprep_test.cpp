// strongprep on small fixtures. Expected values: expected_values.py, the routine's
// formulas in double precision with the single-precision constants widened.

#include <algorithm>
#include <cmath>
#include <string>

#include "records_fixture.hpp"

namespace {

using enginetest::copy_line;
using enginetest::relative;

// Relative tolerance for values computed outside the routine. Where a test compares two of the
// routine's own results, it asks for 1e-15 or exact equality.
constexpr double kTight = 1e-12;

// Fe I line of the fixture, layers 1 to 3 (expected_values.py, "Fe I line").
constexpr double kVdop[] = {185505.41000277875, 240558.4870887921, 349372.7031430693};
constexpr double kAbsden[] = {1993719.8877320443, 35753395.8359403, 150.5117939979292};
constexpr double kKappa0[] = {4.4730424100753845e-07, 6.128809623022802e-06, 1.3409195386371994e-11};
// Total width over 4 pi times the Doppler width in frequency, vdop / wavelength. Layer 1: 185505 /
// 5.23294E-5 cm = 3.545E+09, and 2.254E+08 / (4 pi x 3.545E+09) = 5.06E-03.
constexpr double kAdamp[] = {0.005060631933196674, 0.0274544683385914, 0.023887373455043187};
// Upper level above the ionisation energy: n^2 = 25.
constexpr double kAdampUnbound[] = {0.005747998305084997, 0.08046036398682971, 0.3888563005983013};

class Strongprep : public enginetest::LinkedRoutines {
 protected:
  // The base set-up runs first, so the iron line is what the test finds in the records.
  void SetUp() override {
    LinkedRoutines::SetUp();
    enginetest::iron_line_fixture();
  }
};

TEST_F(Strongprep, IronLineInEveryLayer) {
  atmos.iprint = 2;
  // An element in the list does not count while nmolat is 0.
  mol.molat[0] = 26;
  strongprep();
  for (int j = 1; j <= 3; ++j) {
    EXPECT_LT(relative(strong.vdop(1, j), kVdop[j - 1]), kTight) << "layer " << j;
    EXPECT_LT(relative(dummy.absden(j), kAbsden[j - 1]), kTight) << "layer " << j;
    EXPECT_LT(relative(strong.kappa0(1, j), kKappa0[j - 1]), kTight) << "layer " << j;
    EXPECT_LT(relative(strong.adamp(1, j), kAdamp[j - 1]), kTight) << "layer " << j;
  }
  EXPECT_EQ(linex.lineref[0], 0.123);
  // The total is the sum of the three widths before it, in layer 1 8.118E+07 + 6.298E+05 +
  // 1.436E+08 = 2.254E+08, and the last column is adamp.
  EXPECT_EQ(printed(),
            "\n"
            "\n"
            " LINE BROADENING PARAMETERS FOR LINE   1 AT WAVELENGTH 5232.94\n"
            "  i    natural      Stark    VdWaals      total     a(j,i)\n"
            "  1  8.118E+07  6.298E+05  1.436E+08  2.254E+08  5.061E-03\n"
            "  2  8.118E+07  6.298E+07  1.442E+09  1.586E+09  2.745E-02\n"
            "  3  8.118E+07  6.298E+08  1.293E+09  2.004E+09  2.389E-02\n");
}

// The Stark width goes with the fifth power of the quantum number, 25^2.5 = 3125. An upper level
// above the ionisation energy has no quantum number of its own, so a fixed 5 takes its place; the
// width in layer 1 rises from 6.298E+05 to 3.125E+07.
TEST_F(Strongprep, UpperLevelAtOrAboveTheIonisationEnergyTakesQuantumNumberFive) {
  atmos.iprint = 2;
  strong.ep[1][0] = 8.0;  // above strong.ip(1, 1) = 7.9024
  strongprep();
  for (int j = 1; j <= 3; ++j) EXPECT_LT(relative(strong.adamp(1, j), kAdampUnbound[j - 1]), kTight) << "layer " << j;
  // Stark width ne 1e-8 3125 (1e-8 in single precision): 3.125E+07 in layer 1.
  const auto rows = progtest::lines_of(printed());
  ASSERT_EQ(rows.size(), 7u);
  // Two blank rows, the heading and the column titles come before layer 1. In its row the layer
  // number takes 3 characters and the natural width 11, so the Stark width starts at 14.
  EXPECT_EQ(rows[4].substr(14, 11), "  3.125E+07");
}

// Listing the element replaces the neutral density and leaves the ionisation ratios alone, so both
// stages change by the same factor in a layer: in layer 1 1082.09 / 268690 and 5.29996e-9 /
// 1.31602e-6 are both 0.004027.
TEST_F(Strongprep, EachStageTakesItsShareOfTheElementOrOfTheListedNeutralDensity) {
  // A listed element takes the list's neutral density, divided by n(neutral) / n(stage):
  // 1 / s12 for stage 2 and, like it, 1 / (s12 s23) for stage 3.
  struct Case {
    double code, ionst;
    bool listed;
    double absden[3];
  };
  const Case cases[] = {
      {26.1, 2.0, false, {268690.44019806426, 184519386.98697838, 20951397.533456203}},
      {26.2, 3.0, false, {1.3160192992588088e-06, 104.4835745674958, 23819895736.991173}},
      {26.1, 2.0, true, {1082.0870055250211, 552168.4487558833, 421320952776.1054}},
      {26.2, 3.0, true, {5.2999555239046456e-09, 0.3126638031453854, 479004856402105.3}},
  };
  // Iron is the second entry, with a density 5000 times below the first, so taking the wrong entry
  // would show at once.
  mol.molat[0] = 8;
  mol.molat[1] = 26;
  for (int j = 1; j <= 3; ++j) {
    mol.molden(1, j) = 5.0e12;
    mol.molden(2, j) = 1.0e9;
  }
  for (const Case& c : cases) {
    strong.code[0] = c.code;
    strong.ionst[0] = c.ionst;
    // The list itself stays filled; the count alone decides whether iron is listed.
    mol.nmolat = c.listed ? 2 : 0;
    strongprep();
    for (int j = 1; j <= 3; ++j)
      EXPECT_LT(relative(dummy.absden(j), c.absden[j - 1]), kTight) << c.code << " listed " << c.listed << " layer " << j;
  }
}

// Entries 1 and 3 both match 26.1, and the later one counts: set 1 divides by 4, not 2, and set 2
// by 7, not 5. The same divisor applies to kappa0 and to lineref, 0.123 / 4 = 0.03075.
TEST_F(Strongprep, IsotopeDivisorIsTheLastMatchingEntrysRatio) {
  strong.code[0] = 26.1;
  strong.ionst[0] = 2.0;
  strongprep();
  // Copied before the next run overwrites kappa0. Measuring against the routine's own result
  // leaves the division as the one thing under test.
  const double plain[] = {strong.kappa0(1, 1), strong.kappa0(1, 2), strong.kappa0(1, 3)};

  iso.niso = 3;
  iso.isocode[0] = 26.1;
  iso.isocode[1] = 12.0;
  iso.isocode[2] = 26.1;
  for (int k = 0; k < 3; ++k) {
    iso.isorat[0][k] = 2.0 + k;  // set 1: 2, 3, 4
    iso.isorat[1][k] = 5.0 + k;  // set 2: 5, 6, 7
  }
  for (int set : {1, 2}) {
    iso.iset = set;
    strongprep();
    const double r = set == 1 ? 4.0 : 7.0;
    for (int j = 1; j <= 3; ++j) EXPECT_LT(relative(strong.kappa0(1, j), plain[j - 1] / r), 1e-15) << "set " << set;
    EXPECT_LT(relative(linex.lineref[0], 0.123 / r), 1e-15) << "set " << set;
  }

  // A code without a fractional part is never looked up, whatever iset holds.
  strong.code[0] = 26.0;
  strong.ionst[0] = 1.0;
  iso.isocode[0] = iso.isocode[2] = 26.0;
  // 99 is no ratio set and would end the run if it were looked up, although the code 26.0 now
  // stands in the isotope list.
  iso.iset = 99;
  strongprep();
  EXPECT_EQ(linex.lineref[0], 0.123);
  EXPECT_LT(relative(strong.kappa0(1, 1), kKappa0[0]), kTight);
}

// In layer 1 the molecule uses the later densities, 4e10 for C and 5e12 for H, while the carbon
// atom uses the first, 1e10. The atom's value follows by hand: 1e10 / 9.2 x exp(-0.5 eV / kT) at
// 4500 K = 2.994e8; the later entry would give four times that.
TEST_F(Strongprep, MoleculeTakesTheLastListEntriesAndAnAtomTheFirst) {
  // CH (106.0) in two layers; molat lists C and H twice (expected_values.py, "CH").
  atmos.nlayer = 2;
  atmos.t[0] = 4500.0;
  atmos.t[1] = 5500.0;
  atmos.vturb[0] = atmos.vturb[1] = 1.0e5;
  // jref has to lie within 1 to nlayer, which has just become 2.
  atmos.jref = 1;
  linex.linetab[0][0] = 0.5;
  mol.nmolat = 5;
  const int atoms[] = {6, 1, 8, 6, 1};
  const double densities[2][5] = {{1.0e10, 2.0e12, 3.0e9, 4.0e10, 5.0e12}, {5.0e9, 1.0e12, 1.5e9, 2.0e10, 2.5e12}};
  for (int k = 0; k < 5; ++k) {
    mol.molat[k] = atoms[k];
    // The raw array has the layer first and the list entry second, the reverse of the accessor
    // molden(entry, layer).
    for (int j = 0; j < 2; ++j) mol.molden[j][k] = densities[j][k];
  }
  for (int j = 1; j <= 2; ++j) {
    linex.upart(1, 1, j) = 2.0;
    linex.upart(6, 1, j) = j == 1 ? 9.2 : 9.4;
  }
  strong.gf[0] = 0.01;
  strong.wave[0] = 4300.0;
  strong.code[0] = 106.0;
  strong.ep[0][0] = 0.5;
  strong.ip[0][0] = 3.47;   // dissociation energy, eV
  strong.ip[1][0] = 0.929;  // reduced mass, u
  strong.amass[0] = 13.019;
  strongprep();
  const double absden_ch[] = {0.45383342989146525, 0.020416013720817968};
  const double kappa0_ch[] = {1.992432493330679e-14, 8.205001735274328e-16};
  for (int j = 1; j <= 2; ++j) {
    EXPECT_LT(relative(dummy.absden(j), absden_ch[j - 1]), kTight) << "layer " << j;
    EXPECT_LT(relative(strong.kappa0(1, j), kappa0_ch[j - 1]), kTight) << "layer " << j;
  }
  EXPECT_EQ(linex.lineref[0], 0.5);

  // The ip slots still hold the molecule's dissociation energy and reduced mass, so only absden,
  // which doesn't depend on them, is compared for the atom.
  strong.code[0] = 6.0;  // C I, same level
  strongprep();
  const double absden_c[] = {299373645.42446405, 185208737.9288285};
  for (int j = 1; j <= 2; ++j) EXPECT_LT(relative(dummy.absden(j), absden_c[j - 1]), kTight) << "layer " << j;
}

TEST_F(Strongprep, SpecialBroadeningHandsOnlyItsSpeciesToBroadfix) {
  // Line 1 Na I (always a recipe), line 2 Ca I 6716.9 (no recipe: default damping), line
  // 3 Ca II 8542.09 with the engine's code, line 4 Fe I (never handed over).
  strong.nstrong = 4;
  copy_line(2, 20.0, 1.0);
  copy_line(3, enginelink::kCaII, 2.0);
  copy_line(4, 26.0, 1.0);
  strong.code[0] = 11.0;
  strong.wave[1] = 6716.9;
  strong.wave[2] = 8542.09;
  // Sodium and calcium borrow iron's partition functions, and get an abundance at index atomic
  // number less one, because these lines need values for their own elements.
  for (int s = 1; s <= 4; ++s)
    for (int j = 1; j <= 3; ++j) linex.upart(11, s, j) = linex.upart(20, s, j) = linex.upart(26, s, j);
  atmos.abnum[10] = atmos.abnum[19] = 3.0e-5;

  // Keeps the heading rows and joins them with bars, so one comparison covers which tables appear
  // and in what order, without their numbers.
  const auto headings = [](const std::string& text) {
    std::string found;
    for (const std::string& row : progtest::lines_of(text))
      if (row.find("PARAMETERS FOR") != std::string::npos) found += row + "|";
    return found;
  };
  atmos.iprint = 2;
  strongprep();
  EXPECT_EQ(headings(printed()),
            " LINE BROADENING PARAMETERS FOR NaI LINE AT 5232|"
            " LINE BROADENING PARAMETERS FOR LINE   2 AT WAVELENGTH 6716.90|"
            " LINE BROADENING PARAMETERS FOR CaII INFRARED TRIPLET|"
            " LINE BROADENING PARAMETERS FOR LINE   4 AT WAVELENGTH 5232.94|");
  // Saved now, since the run with the switch off overwrites adamp.
  const double recipe_na = strong.adamp(1, 1);

  // Switch off: every line takes the default damping, Na I as Fe I does.
  atmos.ispec = 0;
  rio::open(kPrintUnit, "print");
  strongprep();
  EXPECT_EQ(headings(printed()),
            " LINE BROADENING PARAMETERS FOR LINE   1 AT WAVELENGTH 5232.94|"
            " LINE BROADENING PARAMETERS FOR LINE   2 AT WAVELENGTH 6716.90|"
            " LINE BROADENING PARAMETERS FOR LINE   3 AT WAVELENGTH 8542.09|"
            " LINE BROADENING PARAMETERS FOR LINE   4 AT WAVELENGTH 5232.94|");
  EXPECT_NE(strong.adamp(1, 1), recipe_na);
  EXPECT_EQ(strong.adamp(1, 1), strong.adamp(4, 1));
}

TEST_F(Strongprep, PrintLevelOnePrintsNothingAndTwoATablePerDefaultLine) {
  strong.nstrong = 2;
  copy_line(2, 26.1, 2.0);
  strongprep();
  EXPECT_EQ(printed(), "");
  atmos.iprint = 2;
  rio::open(kPrintUnit, "print");
  strongprep();
  // Two lines, each with two blank rows, a heading, the column titles and three layers: 14 rows.
  EXPECT_EQ(progtest::lines_of(printed()).size(), 2u * (2 + 2 + 3));
}

// Zero is a valid count, not an error: the run goes on, and even lineref keeps its old value.
TEST_F(Strongprep, NoStrongLinesWritesNothing) {
  strong.nstrong = 0;
  atmos.iprint = 2;
  const auto before = enginetest::snapshot();
  strongprep();
  EXPECT_TRUE(enginetest::snapshot() == before);
  EXPECT_EQ(printed(), "");
}

// The counts are checked before anything is written, which the snapshot taken after setting the
// faulty value confirms. The limit for jref is the current nlayer, 3 in the fixture, not the 75
// layers the records can hold.
TEST_F(Strongprep, CountsAndIndicesOutsideTheRecordsEndTheRun) {
  struct Case {
    int* member;
    int value;
    const char* message;
  };
  const Case cases[] = {
      {&atmos.nlayer, 0, "strongprep: nlayer = 0 outside 1 to 75\n"},
      {&atmos.nlayer, 76, "strongprep: nlayer = 76 outside 1 to 75\n"},
      {&strong.nstrong, -1, "strongprep: nstrong = -1 outside 0 to 20\n"},
      {&strong.nstrong, 21, "strongprep: nstrong = 21 outside 0 to 20\n"},
      {&iso.niso, 21, "strongprep: niso = 21 outside 0 to 20\n"},
      {&iso.niso, -1, "strongprep: niso = -1 outside 0 to 20\n"},
      {&mol.nmolat, 11, "strongprep: nmolat = 11 outside 0 to 10\n"},
      {&mol.nmolat, -2, "strongprep: nmolat = -2 outside 0 to 10\n"},
      {&atmos.jref, 0, "strongprep: jref = 0 outside 1 to 3\n"},
      {&atmos.jref, 4, "strongprep: jref = 4 outside 1 to 3\n"},
  };
  for (const Case& c : cases) {
    // Undoes the previous case; otherwise its faulty count could end the run first, with the wrong
    // message.
    enginetest::iron_line_fixture();
    *c.member = c.value;
    const auto before = enginetest::snapshot();
    const auto [status, err] = ended_run([] { strongprep(); });
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_EQ(err, c.message);
    EXPECT_TRUE(enginetest::snapshot() == before) << c.message;
  }
}

// iset is checked at the moment a ratio is needed, not with the other counts. The same value 6
// passes while the list holds 12.1 and ends the run once it holds 26.1.
TEST_F(Strongprep, RatioSetIsCheckedWhenAnIsotopeCodeMatches) {
  strong.code[0] = 26.1;
  strong.ionst[0] = 2.0;
  iso.niso = 1;
  iso.isocode[0] = 12.1;
  iso.iset = 6;
  EXPECT_EQ(standard_error_of([] { strongprep(); }), "");  // no match: iset unused
  iso.isocode[0] = 26.1;
  const auto [status, err] = ended_run([] { strongprep(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "strongprep: iset = 6 outside 1 to 5\n");
}

// A line that can't be treated costs its opacity, not the run: kappa0 and absden become 0, while
// vdop and a finite adamp are still written. A molecule's code splits into hundreds and remainder,
// 10108 into 101 and 8, and both parts must be atomic numbers that are in the list.
TEST_F(Strongprep, LineOutsideTheDomainGetsNoOpacityAndANotice) {
  struct Case {
    const char* name;
    double code, ionst;
    int nmolat;  // molat holds 1 and 8
    const char* notice;
  };
  const Case cases[] = {
      {"element 96", 96.0, 1.0, 0, "element 96 is not an atomic number 1 to 95"},
      {"element 0", 0.5, 1.0, 0, "element 0 is not an atomic number 1 to 95"},
      {"stage 4", 26.3, 4.0, 0, "stage 4 is not 1 to 3"},
      {"stage 0", 26.0, 0.5, 0, "stage 0 is not 1 to 3"},
      {"carbon not listed", 106.0, 1.0, 2, "atom 6 is not in the molecular-equilibrium list"},
      {"no list", 108.0, 1.0, 0, "atom 1 is not in the molecular-equilibrium list"},
      {"three atoms", 10108.0, 1.0, 2, "its atoms 101 and 8 are not both atomic numbers 1 to 95"},
      {"atom 0", 100.0, 1.0, 2, "its atoms 1 and 0 are not both atomic numbers 1 to 95"},
      {"not a number", NAN, 1.0, 0, "is not an atomic number 1 to 95"},
      // A code of 301 digits still leaves room for the reason.
      {"huge code", 1e300, 1.0, 0, "is not an atomic number 1 to 95"},
      {"huge negative code", -1e300, 1.0, 0, "is not an atomic number 1 to 95"},
  };
  for (const Case& c : cases) {
    enginetest::iron_line_fixture();
    mol.molat[0] = 1;
    mol.molat[1] = 8;
    // With a count of 0 the entries for 1 and 8 don't count, so 108 fails at its first atom.
    mol.nmolat = c.nmolat;
    strong.code[0] = c.code;
    strong.ionst[0] = c.ionst;
    const std::string err = standard_error_of([] { strongprep(); });
    EXPECT_EQ(progtest::lines_of(err).size(), 1u) << c.name << ": " << err;
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(err.rfind("strongprep: strong line 1 (species ", 0), 0u) << c.name << ": " << err;
    EXPECT_NE(err.find(c.notice), std::string::npos) << c.name << ": " << err;
    // The ending is 13 characters long. The smaller of 13 and the text's length keeps the start
    // position from wrapping below zero when the notice is shorter.
    EXPECT_EQ(err.substr(err.size() - std::min<std::size_t>(err.size(), 13)), "; no opacity\n") << c.name;
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(strong.kappa0(1, j), 0.0) << c.name;
      EXPECT_EQ(dummy.absden(j), 0.0) << c.name;
      // The Doppler width doesn't use the species code, so it keeps the fixture's value even when
      // the code is not a number.
      EXPECT_LT(relative(strong.vdop(1, j), kVdop[j - 1]), kTight) << c.name;
      EXPECT_TRUE(std::isfinite(strong.adamp(1, j))) << c.name;
    }
    EXPECT_EQ(linex.lineref[0], 0.123) << c.name;
  }
  // A stage without an ionisation energy takes n^2 = 25, as an unbound upper level does.
  enginetest::iron_line_fixture();
  strong.ionst[0] = 4.0;
  // The call is wrapped to catch the notice for stage 4, which the cases above have already
  // compared.
  standard_error_of([] { strongprep(); });
  for (int j = 1; j <= 3; ++j) EXPECT_LT(relative(strong.adamp(1, j), kAdampUnbound[j - 1]), kTight) << "layer " << j;
}

// A bad unit shows up when the table is written, hence print level 2. The run ends with status 2,
// where a count outside the records gives 1.
TEST_F(Strongprep, PrintUnitOutsideTheUnitsIsTheFailureReport) {
  atmos.iprint = 2;
  for (int unit : {100, -1}) {
    atmos.iunit = unit;
    const auto [status, err] = ended_run([] { strongprep(); });
    EXPECT_EQ(status, 2) << unit;
    EXPECT_NE(err.find("unit number out of range 0-99"), std::string::npos) << err;
  }
}

}  // namespace
