// isolight, boxsplit and massfn run as programs on small hand-made
// isochrones and on the shipped Padova tables.
//
// Expected rows were computed in python3 from the formulas: Teff = 10^logTe,
// R = 10^(0.5 (logL - 4 (logTe - 3.7617f))), vt = ((4.44 - logg) 0.6) / 2.82
// + 1, dm one-sided at the ends, N = float(xi(m)) dm with the single-precision
// constants widened, f = N 10^(-0.4f Mv), VT a float sum rounded after each
// addition (struct pack/unpack 'f'), the boxes by the closing rule, and the
// fields edited by hand-written F, E, G and free-format routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace {

namespace fs = std::filesystem;
using progtest::lines_of;

// The build supplies both program paths as macros. They must differ, because a test below compares
// a case's path with kBoxsplit to choose the record layout.
const std::string kIsolight = ISOLIGHT;
const std::string kBoxsplit = BOXSPLIT;
// The dialogue up to the alpha-rich question. The output name prompt is a separate string because
// it appears after the table has been opened, so a refused selection or an absent table ends the
// output with this text.
const std::string kPrompts =
    " Enter log_10 age (9.0 to 10.25 in steps of 0.05)\n"
    "Enter metallicity(0.0001, 0.0004, 0.001, 0.004, 0.008, 0.019, 0.03, 0.04):\n"
    " Alpha rich models?\n";
const std::string kNamePrompt = " Enter output file name\n";
// Both programs start their output file with this heading, the flux list of isolight included.
const std::string kBoxHeading = "    Mv     (B-V)  Teff    Logg   Mic      R       N           Vbin     Vsum\n";
// A complete fort.9 holds this heading, one parameter row per point, the flux heading, one flux
// row per point and the total, which makes 2n + 3 lines for n points.
const std::string kParameterHeading = "  I    Mv     (B-V)   Teff    Logg     Micro.    Radius\n";
const std::string kFluxHeading =
    "  I    Massi     dMass     N(I)     Flux_i     Fsum    Ffrac_i    Fmv   Fmvsum\n";

// The order of the fields matters: the point lists below fill them by position, in the order in
// which load_points reads them.
struct Point {
    double mass, logl, logte, logg, unused, mv, bv;
};

// One isochrone record in the layout of `isolight` (mass F8.3) or of
// `boxsplit` (mass E14.7), with the age and M_act in the skipped columns.
std::string record(bool box_layout, const Point& p) {
    // The longest record takes 93 characters (16 + 1 + 14 + 14 + 6 fields of 8). The programs read
    // by column, so a value wider than its field would shift every field after it. In the boxsplit
    // layout log L starts at offset 45, where the test on the shipped table cuts it out.
    char r[160];
    if (box_layout)
        std::snprintf(r, sizeof r, "%16s %14.7E%14.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f", "10.10", p.mass, p.mass, p.logl,
                      p.logte, p.logg, p.unused, p.mv, p.bv);
    else
        std::snprintf(r, sizeof r, "%16s %8.3f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f", "10.10", p.mass, p.mass, p.logl,
                      p.logte, p.logg, p.unused, p.mv, p.bv);
    return r;
}

// The heading line is needed even for an empty table: the program reads one record as the heading
// when it opens the file, and without it the first point would be lost.
std::string table(bool box_layout, const std::vector<Point>& points) {
    std::string t = "hand-made isochrone: M_ini M_act logL logTe logG Mbol Mv B-V\n";
    for (const auto& p : points) t += record(box_layout, p) + "\n";
    return t;
}

// Puts a table under its relative name (directory included).
void put(const progtest::WorkDir& dir, const std::string& name, const std::string& content) {
    // The tables sit in a subdirectory of the work directory, and a file cannot be created in a
    // directory that does not exist yet.
    fs::create_directories((dir / name).parent_path());
    dir.write(name, content);
}

// Passes the answers as text. The test that needs standard input to be a named file sets
// stdin_path itself instead.
progtest::Result run(const std::string& exe, const progtest::WorkDir& dir, const std::string& answers) {
    progtest::Options options;
    options.stdin_text = answers;
    return progtest::run(exe, dir, options);
}

// Z = 0.004, log age 10.10 in both layouts' directories.
const std::string kIsolightTable = "isochrones1/z004_lgage1.10.dat";
// The file name follows from the answers: Z = 0.004 gives z004, and the log age less 9 gives the
// rest, 10.10 - 9 = 1.10.
const std::string kBoxsplitTable = "Salpeter_allstars/z004_lgage1.10.dat";
// The lines must follow the order of the prompts: age, Z, alpha-rich answer, file name. The name
// goes in unchanged, so blanks at its end reach the program.
std::string answers(const std::string& name, const char* alpha = "n") {
    return "10.10\n0.004\n" + std::string(alpha) + "\n" + name + "\n";
}

// Shares of the total V flux 0.020, 0.0145 (together still below 0.035),
// 0.002, 0.30, 0.010 at the tip (point 5: log L falls by 0.7 to point 6),
// 0.6335, 0.010 and 0.010.
const std::vector<Point> kClosing = {
    {0.30, -1.6, 3.640, 5.0, 0.0, 7.2393, 1.10}, {0.40, -1.3, 3.660, 4.9, 0.0, 7.1824, 1.00},
    {0.50, -0.9, 3.690, 4.8, 0.0, 9.0183, 0.90}, {0.60, -0.4, 3.720, 4.6, 0.0, 3.1228, 0.75},
    {0.70, 1.6, 3.650, 1.5, 0.0, 6.1183, 1.30},  {0.75, 0.9, 3.750, 2.5, 0.0, 0.7591, 0.60},
    {0.78, 1.0, 3.740, 2.4, 0.0, 4.6553, 0.62},  {0.80, 1.1, 3.730, 2.3, 0.0, 4.3498, 0.64},
};
// Expected fort.9 for kClosing, the same from both programs, since these masses survive the three
// decimals of the isolight layout unchanged. As a check by hand, dMass of point 5 is (0.75 - 0.60)
// / 2 = 0.075, while the end points use one neighbour: 0.80 - 0.78 = 0.02 for point 8. Fmv is the
// flux times Mv, 0.20000E-04 x 7.2393 = 0.14479E-03 for point 1, and Fmvsum is its running sum.
const std::string kClosingDiagnostics =
    kParameterHeading +
    "  1   7.239   1.100  4365.158    5.0000    0.8809    0.2776\n"
    "  2   7.182   1.000  4570.882    4.9000    0.9021    0.3576\n"
    "  3   9.018   0.900  4897.788    4.8000    0.9234    0.4936\n"
    "  4   3.123   0.750  5248.075    4.6000    0.9660    0.7645\n"
    "  5   6.118   1.300  4466.836    1.5000    1.6255   10.5536\n"
    "  6   0.759   0.600  5623.413    2.5000    1.4128    2.9744\n"
    "  7   4.655   0.620  5495.409    2.4000    1.4340    3.4946\n"
    "  8   4.350   0.640  5370.318    2.3000    1.4553    4.1058\n" +
    kFluxHeading +
    "  1     0.30000   0.10000 0.15731E-01 0.20000E-04 0.20000E-04 0.20000E-01 0.14479E-03 0.14479E-03\n"
    "  2     0.40000   0.10000 0.10823E-01 0.14500E-04 0.34501E-04 0.34500E-01 0.10415E-03 0.24894E-03\n"
    "  3     0.50000   0.10000 0.80976E-02 0.20000E-05 0.36501E-04 0.36500E-01 0.18037E-04 0.26697E-03\n"
    "  4     0.60000   0.10000 0.53240E-02 0.30000E-03 0.33650E-03 0.33649     0.93683E-03 0.12038E-02\n"
    "  5     0.70000   0.07500 0.28011E-02 0.10000E-04 0.34650E-03 0.34649     0.61183E-04 0.12650E-02\n"
    "  6     0.75000   0.04000 0.12747E-02 0.63353E-03 0.98003E-03 0.98000     0.48091E-03 0.17459E-02\n"
    "  7     0.78000   0.02500 0.72796E-03 0.99997E-05 0.99003E-03 0.99000     0.46552E-04 0.17925E-02\n"
    "  8     0.80000   0.02000 0.54943E-03 0.99998E-05 0.10000E-02  1.0000     0.43497E-04 0.18360E-02\n"
    " Vtotal =   0.00100002636\n";

// Each case runs in an empty directory, so a valid selection can get no further than the failed
// open. The two ways to end are kept apart: a refusal prints on standard output with status 1, a
// failed open reports on standard error with status 2.
TEST(Isochrone, SelectionPicksTheTableOrRefusesInOrder) {
    struct Case {
        std::string exe, age, z, alpha;
        std::string message;  // refusal on standard output, or empty
        std::string table;    // the table the run tried to open, or empty
    };
    // The age in the file name is the log age less 9 with two decimals, so 9.050 gives 0.05 and
    // 10.25 gives 1.25. Z becomes its decimals, at least three of them, so 0.04 gives 040. Of the
    // refused ages, 9.02 is in range but off the 0.05 grid, and 10.3 is on the grid but past the
    // end. The cases with several bad answers fix which refusal comes first.
    const Case cases[] = {
        // Any spelling of a table value selects it.
        {kIsolight, "9.050", "4e-3", "n", "", "isochrones1/z004_lgage0.05.dat"},
        {kIsolight, "9.05", "0.0040", "n", "", "isochrones1/z004_lgage0.05.dat"},
        {kIsolight, "10.0", "0.019", "n", "", "isochrones1/z019_lgage1.00.dat"},
        {kIsolight, "10.0", "0.019", "yes", "", "isochrones2/z019_lgage1.00_v2.dat"},
        {kIsolight, "10.25", "1e-4", "N", "", "isochrones1/z0001_lgage1.25.dat"},
        {kBoxsplit, "9.0", "0.0004", "n", "", "Salpeter_allstars/z0004_lgage0.00.dat"},
        {kBoxsplit, "9.5", "0.001", "no", "", "Salpeter_allstars/z001_lgage0.50.dat"},
        {kBoxsplit, "10.20", "0.04", "x", "", "Salpeter_allstars/z040_lgage1.20.dat"},
        {kIsolight, "9.02", "0.004", "n", " Error: Age not included\n", ""},
        {kIsolight, "10.3", "0.004", "n", " Error: Age not included\n", ""},
        {kIsolight, "10.0", "0.02", "n", " Error: metallicity not included\n", ""},
        // Metallicity first, then age, then (boxsplit) the alpha-rich answer.
        {kBoxsplit, "9.02", "0.02", "Y", " Error: metallicity not included\n", ""},
        {kBoxsplit, "9.02", "0.004", "Y", " Error: Age not included\n", ""},
        {kBoxsplit, "10.0", "0.004", "Y", " Sorry, now alpha rich models available\n", ""},
        {kBoxsplit, "10.0", "0.004", "yes", " Sorry, now alpha rich models available\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe + " " + c.age + " " + c.z + " " + c.alpha);
        progtest::WorkDir dir;
        auto r = run(c.exe, dir, c.age + "\n" + c.z + "\n" + c.alpha + "\nout.dat\n");
        // No name prompt is expected, although the answers include a name: the table is opened
        // before the name is asked for.
        EXPECT_EQ(r.out, kPrompts + c.message);
        if (c.message.empty()) {
            // The selected table is missing here (as Z = 0.019 is from the
            // shipped data): the failure report names it.
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "open failed: unit 7, file \"" + c.table + "\": file does not exist\n");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "");
        }
        EXPECT_TRUE(dir.files().empty());  // neither the output nor "fort.9"
    }
}

// Opening the output empties it, so a name that leads to the isochrone table would destroy the
// input, and fort.9 would collide with the diagnostics of the same run. The refusal therefore has
// to come before the file is opened.
TEST(Isochrone, OutputNamesThatWouldLoseDataAreRefused) {
    struct Case {
        std::string name, message;
    };
    const std::string fifty(50, 'n');
    // The length limit counts up to the last character that is not blank: fifty letters, a blank
    // and an x make 52 characters and are refused, while fifty letters and three blanks pass
    // below. The table is named directly, by a detour through its directory and by a hard link, so
    // comparing the spelling of the names would not be enough.
    const Case cases[] = {
        {"", " Error: output file name is empty\n"},
        {"   ", " Error: output file name is empty\n"},
        {fifty + "x", " Error: output file name longer than 50 characters\n"},
        {fifty + " x", " Error: output file name longer than 50 characters\n"},
        {"fort.9", " Error: output file cannot be fort.9\n"},
        {"./fort.9", " Error: output file cannot be fort.9\n"},
        {kIsolightTable, " Error: output file is the isochrone table\n"},
        {"isochrones1/../" + kIsolightTable, " Error: output file is the isochrone table\n"},
        {"table.link", " Error: output file is the isochrone table\n"},
    };
    const std::string isochrone = table(false, kClosing);
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        progtest::WorkDir dir;
        put(dir, kIsolightTable, isochrone);
        // A hard link is the same file under an unrelated name. Writing to table.link would
        // overwrite the table itself.
        fs::create_hard_link(dir / kIsolightTable, dir / "table.link");
        auto r = run(kIsolight, dir, answers(c.name));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, kPrompts + kNamePrompt + c.message);
        EXPECT_EQ(r.err, "");
        // The list names table.link but not the table in its subdirectory, so the table's content
        // is compared separately. The absence of fort.9 shows that the refusal precedes any
        // diagnostic output.
        EXPECT_EQ(dir.files(), std::vector<std::string>{"table.link"});
        EXPECT_EQ(dir.read(kIsolightTable), isochrone);
    }
    // A name of exactly 50 characters, trailing blanks dropped, is used as it stands.
    progtest::WorkDir dir;
    put(dir, kIsolightTable, isochrone);
    auto r = run(kIsolight, dir, answers(fifty + "   "));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"fort.9", fifty}));
}

// When the answers come from a file, an output of that name would empty the file the program is
// still reading. The answers file here contains its own name, or another path to itself, as the
// last answer.
TEST(Isochrone, AnOutputNamedAfterTheFileOfTheAnswersIsRefused) {
    struct Case {
        std::string exe, table, name;
    };
    const Case cases[] = {
        {kIsolight, kIsolightTable, "answers"},
        {kIsolight, kIsolightTable, "./answers"},
        {kIsolight, kIsolightTable, "answers.link"},
        {kBoxsplit, kBoxsplitTable, "answers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe + " " + c.name);
        progtest::WorkDir dir;
        const std::string isochrone = table(c.exe == kBoxsplit, kClosing);
        // The table has to exist, or the run would end at the failed open and never reach the name
        // question.
        put(dir, c.table, isochrone);
        const std::string given = answers(c.name);
        dir.write("answers", given);
        fs::create_hard_link(dir / "answers", dir / "answers.link");
        progtest::Options options;
        // Standard input must be the file itself here; the same answers passed as text would not
        // make it the same file as the output.
        options.stdin_path = "answers";
        auto r = progtest::run(c.exe, dir, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, kPrompts + kNamePrompt + " Error: output file is standard input\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(dir.read("answers"), given);
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"answers", "answers.link"}));
    }
}

// A box closes with the point that brings its share of the total to 0.035 or more. Except for N,
// which is a sum, the point quantities in a row are means weighted by V flux: box 1 has Mv =
// (0.0200 x 7.2393 + 0.0145 x 7.1824 + 0.0020 x 9.0183) / 0.0365 = 7.314. Vsum runs on from box to
// box, and the final number is the last point in the box.
TEST(Isochrone, BoxesCloseOnTheirShareAtTheTipAndAtTheEnd) {
    progtest::WorkDir dir;
    put(dir, kBoxsplitTable, table(true, kClosing));
    // If the program overwrote the file without emptying it, the rest of the 3000 characters would
    // remain after the rows and the comparison would fail.
    dir.write("boxes.dat", std::string(3000, '#') + "\n");  // an older, longer file
    auto r = run(kBoxsplit, dir, answers("boxes.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompts + kNamePrompt);
    EXPECT_EQ(r.err, "");
    // Box 1 closes at point 3 (0.0345 before it, 0.0365 with it); point 4
    // alone holds 0.30; the tip closes box 3 with 0.010; the last box ends at
    // point 8 with 0.020.
    EXPECT_EQ(dir.read("boxes.dat"),
              kBoxHeading +
                  "   7.314   1.049  4476.  4.949   0.89   0.321 0.346515E-01   0.0365   0.0365   3\n"
                  "   3.123   0.750  5248.  4.600   0.97   0.765 0.532401E-02   0.3000   0.3365   4\n"
                  "   6.118   1.300  4467.  1.500   1.63  10.554 0.280106E-02   0.0100   0.3465   5\n"
                  "   0.759   0.600  5623.  2.500   1.41   2.974 0.127469E-02   0.6335   0.9800   6\n"
                  "   4.503   0.630  5433.  2.350   1.44   3.800 0.127739E-02   0.0200   1.0000   8\n");
    EXPECT_EQ(dir.read("fort.9"), kClosingDiagnostics);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"boxes.dat", "fort.9"}));
}

TEST(Isochrone, FluxListHasOneRowPerPointAndTheTotalLast) {
    progtest::WorkDir dir;
    put(dir, kIsolightTable, table(false, kClosing));
    dir.write("fort.9", std::string(5000, '#') + "\n");
    auto r = run(kIsolight, dir, answers("flux.list"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompts + kNamePrompt);
    EXPECT_EQ(dir.read("flux.list"), kBoxHeading +
                                         "   7.23930 0.200004E-04\n"
                                         "   7.18240 0.145004E-04\n"
                                         "   9.01830 0.200003E-05\n"
                                         "   3.12280 0.299998E-03\n"
                                         "   6.11830 0.100001E-04\n"
                                         "   0.75910 0.633528E-03\n"
                                         "   4.65530 0.999975E-05\n"
                                         "   4.34980 0.999976E-05\n"
                                         " Vtotal =   0.00100002636\n");
    EXPECT_EQ(dir.read("fort.9"), kClosingDiagnostics);
}

// A box without flux has no weighted means, since they would be 0/0, so it must be left out. Here
// that happens at the tip, where log L falls by 0.6 after point 2, and at the end of the table.
// The last row therefore ends at point 4 although the table has five points.
TEST(Isochrone, BoxesWithoutFluxWriteNoRow) {
    // Points 1 and 2 lie at or below 0.01 solar masses (no stars) and point 2
    // is the tip; point 5 has the mass of point 4, so dm = 0 there.
    const std::vector<Point> points = {
        {0.005, -3.0, 3.50, 5.3, 0, 14.0, 1.6}, {0.009, -2.0, 3.52, 5.2, 0, 13.0, 1.5},
        {0.30, -2.6, 3.60, 5.1, 0, 9.0, 1.2},   {0.40, -2.3, 3.62, 5.0, 0, 9.0, 1.1},
        {0.40, -2.2, 3.63, 4.9, 0, 8.8, 1.0},
    };
    progtest::WorkDir dir;
    put(dir, kBoxsplitTable, table(true, points));
    auto r = run(kBoxsplit, dir, answers("boxes.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("boxes.dat"),
              kBoxHeading +
                  "   9.000   1.200  3981.  5.100   0.86   0.106 0.307543E-01   0.8504   0.8504   3\n"
                  "   9.000   1.100  4169.  5.000   0.88   0.136 0.541139E-02   0.1496   1.0000   4\n");
}

TEST(Isochrone, TablesWithOneOrNoPoint) {
    // The mass interval, star count and flux are all zero, so the share S / VT is 0/0 and prints
    // as NaN. The run is still expected to end with status 0.
    const std::string one_point_flux =
        kFluxHeading + "  1     0.50000   0.00000 0.00000E+00 0.00000E+00  0.0000             NaN  0.0000      0.0000    \n";
    struct Case {
        std::vector<Point> points;
        bool box_layout;
        std::string output, diagnostics;
    };
    // Chosen so that the formulas reduce to simple values: log g = 4.44 makes the microturbulence
    // exactly 1, and log L = 0 with log Teff = 3.7617 makes the radius 1 to the printed digits.
    const std::vector<Point> one = {{0.5, 0.0, 3.7617, 4.44, 0, 4.8, 0.65}};
    const std::string one_parameters = "  1   4.800   0.650  5776.969    4.4400    1.0000    1.0000\n";
    const Case cases[] = {
        // One point: no second mass, dm = 0, no stars, VT = 0, S / VT = 0/0.
        {one, false, kBoxHeading + "   4.80000 0.000000E+00\n Vtotal =   0.\n",
         kParameterHeading + one_parameters + one_point_flux + " Vtotal =   0.\n"},
        {one, true, kBoxHeading, kParameterHeading + one_parameters + one_point_flux + " Vtotal =   0.\n"},
        {{}, false, kBoxHeading + " Vtotal =   0.\n", kParameterHeading + kFluxHeading + " Vtotal =   0.\n"},
        {{}, true, kBoxHeading, kParameterHeading + kFluxHeading + " Vtotal =   0.\n"},
    };
    // With no flux at all the box table stays at its heading, while the flux list still gets its
    // rows and a zero total.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points.size()) + (c.box_layout ? " boxsplit" : " isolight"));
        progtest::WorkDir dir;
        put(dir, c.box_layout ? kBoxsplitTable : kIsolightTable, table(c.box_layout, c.points));
        auto r = run(c.box_layout ? kBoxsplit : kIsolight, dir, answers("out"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read("out"), c.output);
        EXPECT_EQ(dir.read("fort.9"), c.diagnostics);
    }
}

// The 500 surplus points make the run end with status 1, but the output for the 1000 loaded points
// is complete, total line included. Log L rises steadily, so no tip occurs. The point number is
// printed three digits wide, which is why 1000 turns into asterisks.
TEST(Isochrone, AtMostAThousandPointsAndPoint1000PrintsAsterisks) {
    std::vector<Point> points;
    for (int i = 0; i < 1500; ++i) points.push_back({0.1 + 0.001 * i, -2.0 + 0.001 * i, 3.6, 4.5, 0.0, 10.0, 1.0});
    progtest::WorkDir dir;
    put(dir, kIsolightTable, table(false, points));
    auto r = run(kIsolight, dir, answers("flux.list"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "isolight: limit of 1000 points reached, input left unprocessed\n");
    auto flux_list = lines_of(dir.read("flux.list"));
    ASSERT_EQ(flux_list.size(), 1002u);  // heading, 1000 rows, total
    EXPECT_EQ(flux_list[1001].substr(0, 10), " Vtotal = ");
    auto diagnostics = lines_of(dir.read("fort.9"));
    // One heading, 1000 parameter rows, the flux heading, 1000 flux rows and the total make 2003
    // lines. Index 1000 is thus the parameter row of point 1000, 1001 the flux heading and 2001
    // the flux row of point 1000, whose mass is 0.1 + 0.999 = 1.099.
    ASSERT_EQ(diagnostics.size(), 2003u);
    EXPECT_EQ(diagnostics[999].substr(0, 3), "999");
    EXPECT_EQ(diagnostics[1000].substr(0, 11), "***  10.000");
    // The lines come without their line ends, so the newline is cut from the expected heading.
    EXPECT_EQ(diagnostics[1001], kFluxHeading.substr(0, kFluxHeading.size() - 1));
    EXPECT_EQ(diagnostics[2001].substr(0, 15), "***     1.09900");  // mass of point 1000
}

// The valid record after the bad one shows that reading stops at the error: if the bad record were
// skipped, fort.9 would gain a third parameter row.
TEST(Isochrone, AMalformedPointEndsTheRunAfterTheRowsBeforeIt) {
    std::string isochrone = table(true, {kClosing[0], kClosing[1]});
    isochrone += "           10.10  bad-mass-field\n" + record(true, kClosing[2]) + "\n";
    progtest::WorkDir dir;
    put(dir, kBoxsplitTable, isochrone);
    dir.write("boxes.dat", std::string(3000, '#') + "\n");
    auto r = run(kBoxsplit, dir, answers("boxes.dat"));
    EXPECT_EQ(r.status, 2);
    // Searching backwards from position 0 tests for a prefix; the reason that follows the file
    // name is left open.
    EXPECT_EQ(r.err.rfind("read failed: unit 7, file \"" + kBoxsplitTable + "\": ", 0), 0u) << r.err;
    // The older file is gone: the output holds the heading alone.
    EXPECT_EQ(dir.read("boxes.dat"), kBoxHeading);
    // The parameter heading and the rows of the two good points. Each row is written as its point
    // is read, so these precede the failure, and the flux part is never started.
    EXPECT_EQ(lines_of(dir.read("fort.9")).size(), 3u);
}

// ---- the shipped Padova tables ------------------------------------------------

struct BoxRow {
    // The fields follow the columns of the box table. The last one, the number of the point that
    // closes the box, has no heading in the file.
    double mv, bv, teff, logg, vt, radius, nstar, vbin, vsum;
    int last;
};

std::vector<BoxRow> box_rows(const std::string& text) {
    std::vector<BoxRow> rows;
    auto lines = lines_of(text);
    // Starts at 1 to pass over the heading; an empty text gives no rows.
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::istringstream s(lines[k]);
        BoxRow b{};
        s >> b.mv >> b.bv >> b.teff >> b.logg >> b.vt >> b.radius >> b.nstar >> b.vbin >> b.vsum >> b.last;
        // A row that cannot be read in full fails the test but is still added, so the caller's
        // count of boxes stays that of the file.
        EXPECT_TRUE(s) << lines[k];
        rows.push_back(b);
    }
    return rows;
}

// The programs open their tables by relative path, so the shipped directories must appear inside
// the work directory. Links avoid copying the tables, and output and fort.9 still go to the work
// directory itself.
void link_shipped_tables(const progtest::WorkDir& dir) {
    for (const char* d : {"isochrones1", "Salpeter_allstars"})
        fs::create_directory_symlink(fs::path(ISOCHRONE_DIR) / d, dir / d);
}

// Instead of fixed rows this checks what must hold for any correct division into boxes. The point
// count, the tip and the extreme values are worked out from the table itself, then the boxes must
// cover the points in order, stay within those extremes and add up to the totals.
TEST(ShippedIsochrone, BoxTableOfZ0004At10Gyr) {
    progtest::WorkDir dir;
    link_shipped_tables(dir);
    auto r = run(kBoxsplit, dir, "10.10\n0.0004\nn\nboxes.dat\n");
    ASSERT_EQ(r.status, 0) << r.err;

    // The isochrone's own columns: log L, log Teff, log g.
    std::ifstream in(fs::path(ISOCHRONE_DIR) / "Salpeter_allstars/z0004_lgage1.10.dat");
    std::string text;
    std::getline(in, text);
    std::vector<double> logl;
    double tmin = 1e9, tmax = 0, gmin = 1e9, gmax = -1e9;
    while (std::getline(in, text)) {
        // Fixed columns of the boxsplit layout: log L at offset 45, log Teff at 53 and log g at
        // 61, each 8 wide.
        logl.push_back(std::stod(text.substr(45, 8)));
        double t = std::pow(10.0, std::stod(text.substr(53, 8))), g = std::stod(text.substr(61, 8));
        tmin = std::min(tmin, t), tmax = std::max(tmax, t), gmin = std::min(gmin, g), gmax = std::max(gmax, g);
    }
    const int n = static_cast<int>(logl.size());
    // Finds the first fall in log L of 0.5 or more. The index i is that of the point after the
    // fall, counted from 0, and so also the number of the point before it, counted from 1, which
    // is the tip.
    int tip = 0;
    for (int i = 1; i < n && tip == 0; ++i)
        if (logl[i - 1] - logl[i] >= 0.5) tip = i;
    ASSERT_EQ(n, 167);
    ASSERT_EQ(tip, 78);

    // Star counts and the V total from the diagnostic file.
    auto diagnostics = lines_of(dir.read("fort.9"));
    ASSERT_EQ(diagnostics.size(), 2u + 2u * n + 1u);
    double nstar_total = 0;
    // The offset n + 2 passes over the two headings and the n parameter rows. N(I) fills the 12
    // columns after the point number (3), the mass (12) and dMass (10).
    for (int i = 0; i < n; ++i) nstar_total += std::stod(diagnostics[n + 2 + i].substr(25, 12));

    auto boxes = box_rows(dir.read("boxes.dat"));
    ASSERT_GE(boxes.size(), 20u);
    // Each box closed by its share holds at least 0.035 of the total, so there can be 28 of them
    // at most. The box cut short at the tip and the last one bring the limit to 30.
    ASSERT_LE(boxes.size(), 30u);
    double nstar_sum = 0, vbin_sum = 0;
    int previous = 0;
    for (const auto& b : boxes) {
        SCOPED_TRACE("box ending at point " + std::to_string(b.last));
        // Strictly rising end points mean that no box is empty or repeated; starting from 0 lets
        // the first box end at any point.
        EXPECT_GT(b.last, previous);
        previous = b.last;
        nstar_sum += b.nstar;
        vbin_sum += b.vbin;
        // The tip and the end of the table close a box whatever it holds, so those two are exempt
        // from the minimum share.
        if (b.last != tip && b.last != n) {
            EXPECT_GE(b.vbin, 0.0350);
        }
        // A weighted mean cannot leave the range of its points. The margins cover the printed
        // rounding: whole kelvins for Teff, three decimals for log g and two for vt.
        EXPECT_GE(b.teff, std::floor(tmin));
        EXPECT_LE(b.teff, std::ceil(tmax));
        EXPECT_GE(b.logg, gmin - 0.0005);
        EXPECT_LE(b.logg, gmax + 0.0005);
        // vt falls with log g: its range is that of the extreme gravities.
        EXPECT_GE(b.vt, ((4.44 - gmax) * 0.6) / 2.82 + 1 - 0.005);
        EXPECT_LE(b.vt, ((4.44 - gmin) * 0.6) / 2.82 + 1 + 0.005);
    }
    EXPECT_EQ(boxes.back().last, n);
    // Both sums are built from rounded fields, five digits in fort.9 and six in the box table, so
    // they agree within a relative margin and not exactly.
    EXPECT_NEAR(nstar_sum, nstar_total, 1e-5 * nstar_total);
    // The box fluxes add up to Vtotal: their shares to 1, up to the F9.4 rounding.
    EXPECT_NEAR(boxes.back().vsum, 1.0, 1e-4);
    // Each Vbin is rounded to four decimals and may be off by 0.00005, so the allowed error grows
    // with the number of boxes.
    EXPECT_NEAR(vbin_sum, 1.0, 0.5e-4 * boxes.size());
}

// 4e-4 must select the same table as 0.0004. The rows are rounded to six digits, hence the
// relative tolerance on their sum.
TEST(ShippedIsochrone, FluxListOfZ0004At10GyrAddsUpToItsTotal) {
    progtest::WorkDir dir;
    link_shipped_tables(dir);
    auto r = run(kIsolight, dir, "10.10\n4e-4\nn\nflux.list\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = lines_of(dir.read("flux.list"));
    ASSERT_EQ(rows.size(), 169u);  // heading, 167 points, total
    double sum = 0;
    // The flux fills the 13 columns after the 10 of Mv.
    for (std::size_t k = 1; k < 168; ++k) sum += std::stod(rows[k].substr(10, 13));
    ASSERT_EQ(rows[168].substr(0, 10), " Vtotal = ");
    EXPECT_NEAR(sum, std::stod(rows[168].substr(10)), 1e-6 * sum);
}

// Rows 6 and 16 fall on the breaks of the power law at 0.5 and 1. The accumulated masses may land
// a rounding error to either side, but the pieces join there, so the printed values do not depend
// on which one is used. Row 0 checks by hand as 0.877 x (0.2 / 0.08)^-1.3 = 0.2665.
TEST(MassFunctionTable, HundredMassesFrom0Point2) {
    progtest::WorkDir dir;
    auto r = progtest::run(MASSFN, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = lines_of(r.out);
    ASSERT_EQ(rows.size(), 100u);
    // Masses are accumulated sums of 0.05 and xi the widened float (python3).
    EXPECT_EQ(rows[0], "  0.2  0.266487956");
    EXPECT_EQ(rows[6], "  0.5  0.0809758678");
    EXPECT_EQ(rows[16], "  1.  0.0164432097");
    EXPECT_EQ(rows[99], "  5.15  0.000196837151");
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace
