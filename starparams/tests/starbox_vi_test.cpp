// starbox-vi: its routines in-process and the program in a scratch
// directory. Expected values: starparams/tests/derive_expected.py (the
// formulas written out again in numpy float32).
#include <limits>
#include <string>
#include <vector>

#include "starparams/tests/routinefixture.hpp"

namespace {

using namespace calctest;
using namespace starparams;
using progtest::lines_of;

const std::string kProgram = PROGRAM;
// Ends with a blank line, then the table rows follow. The program writes heading and rows only
// after every box has been computed, so trace output precedes this text and a refused run never
// shows it.
const std::string kHeading = "    Vavg   (V-I)  Teff   logg   micro  radius   fraction  Nstar\n\n";

TEST_F(CalculatorTest, ViRelations) {
    struct Case {
        float y, mv, teff;
    };
    // The limits meet the relation at round values: 2.375 gives X = 2.505 / 0.835 = 3, and 1.556 /
    // 0.778 = 2.
    const Case cases[] = {
        {0.778f, 5.0f, 5373.13428f},   // X = y / 0.778 = 1, the dwarf relation
        {2.375f, 2.0f, 3589.82031f},   // the reddest accepted: (y + 0.13) / 0.835
        {1.556f, 2.0f, 3889.06909f},   // y / 0.778
        {-0.2f, 2.0f, 11712.416f},     // y / 0.713
        {1.0f, 3.4f, 4761.33105f},     // giant and dwarf mixed by M_V
    };
    for (const auto& c : cases) {
        // Reset for each case, so a call that left teff unset could not pass on the previous
        // result.
        float teff = 0;
        // [Fe/H] and log g are not used.
        get_teff(c.y, c.mv, std::numeric_limits<float>::quiet_NaN(), -1.0f, teff);
        EXPECT_EQ(teff, c.teff) << c.y;
    }
    // 2.3751 lies just past the accepted 2.375. NaN compares false with everything, yet must be
    // refused as well.
    for (float y : {2.3751f, std::numeric_limits<float>::quiet_NaN()}) {
        float teff = 0;
        expect_refusal([&] { get_teff(y, 2.0f, -0.7f, 2.5f, teff); }, " Error: V-I out of bounds ");
    }
}

TEST_F(CalculatorTest, GridRowsWithoutBvAndATraceOfEveryBolometricCorrection) {
    // Columns 83-98 are not read: text there does no harm.
    auto with_text = [](std::vector<GridRow> rows) {
        std::string s = grid_file(rows), out;
        // Rows are 98 columns wide and the correction ends at column 82, so the cut keeps all that
        // is read. The 80-column heading passes unchanged.
        for (const auto& line : lines_of(s)) out += (line.size() > 82 ? line.substr(0, 82) + "  no B-V" : line) + "\n";
        return out;
    };
    dir_.write("ubvm05k2.datcd", with_text(bc_grid(false)));
    dir_.write("ubvm10k2.datcd", with_text(bc_grid(true)));
    // The files are loaded directly because load() would rewrite them with their B-V columns.
    ASSERT_EQ(run_end([] { read_kurucz_data(-0.7f); }), -1);
    // 3 rows at 4000 K, 13 at 4250 K and 7 in the hotter blocks.
    EXPECT_EQ(ikurucz.n[0], 23);
    EXPECT_EQ(ikurucz.n[1], 23);
    recapture();
    // 4100 K lies 0.4 of the way from 4000 to 4250 K. Grid 1 gives -0.700 + 0.4 x 0.180 = -0.628,
    // grid 2 gives -0.6776, and -0.75 takes their mean.
    EXPECT_EQ(bc(4100.0f, 2.0f, -0.75f), -0.652800024f);
    EXPECT_EQ(stdout_text(), " teff,logg,bc\n  4100.  2. -0.652800024\n");
}

TEST(StarboxVi, GiantBranchAndDwarfBoxesOnTheShippedGrids) {
    // [Fe/H] -0.7, modulus 13.5, E(B-V) 0.03: V-I loses 1.281 x 0.03.
    auto r = run_shipped(kProgram, "14.0 1.20 0.2 12\n14.6 1.12 0.1 20\n17.0 0.95 0.3 140\n18.5 0.80 0.5 900\n"
                            "19.3 0.75 0.1 1500\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each box starts at log g 2.5 and keeps its Teff between passes. The table's log g comes from
    // the last correction, so it differs slightly from the last traced one: 1.913 against
    // 1.91156673.
    EXPECT_EQ(r.out,
              " teff,logg,bc\n  4415.47607  2.5 -0.571854353\n"
              " teff,logg,bc\n  4415.47607  1.91156673 -0.567776978\n"
              " teff,logg,bc\n  4562.5874  2.5 -0.473246992\n"
              " teff,logg,bc\n  4562.5874  2.24794483 -0.471911222\n"
              " teff,logg,bc\n  4964.68164  2.5 -0.281455874\n"
              " teff,logg,bc\n  4964.68164  3.4313817 -0.28628248\n"
              " teff,logg,bc\n  5424.43018  2.5 -0.198081657\n"
              " teff,logg,bc\n  5424.43018  4.21858215 -0.207395792\n"
              " teff,logg,bc\n  5590.00684  2.5 -0.16861479\n"
              " teff,logg,bc\n  5590.00684  4.60260201 -0.181931242\n" +
                  kHeading +
                  "  13.906   1.162  4415.  1.913   1.54   16.36   0.20000      12\n"
                  "  14.506   1.082  4563.  2.248   1.47   11.12   0.10000      20\n"
                  "  16.906   0.912  4965.  3.429   1.22    2.86   0.30000     140\n"
                  "  18.406   0.762  5424.  4.215   1.05    1.16   0.50000     900\n"
                  "  19.206   0.712  5590.  4.597   0.97    0.74   0.10000    1500\n");
}

TEST(StarboxVi, ABoxSettlingInThreePassesLeavesThreeTracePairs) {
    progtest::WorkDir dir;
    // BC = -0.5 log g: each pass moves log g.
    dir.write("ubvm05k2.datcd", grid_file(steep_grid(-0.5)));
    // Identical grids and blocks leave the correction dependent on log g alone.
    dir.write("ubvm10k2.datcd", grid_file(steep_grid(-0.5)));
    auto r = run_boxes(kProgram, dir, "14.0 1.20 0.5 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Log g goes 2.5, 1.640, 1.812, 1.778: each change is -0.2 times the one before (0.4 x -0.5),
    // and the third, 0.034, is small enough to stop.
    EXPECT_EQ(r.out, " teff,logg,bc\n  4415.47607  2.5 -1.25\n"
                     " teff,logg,bc\n  4415.47607  1.64030862 -0.820154309\n"
                     " teff,logg,bc\n  4415.47607  1.8122468 -0.9061234\n" +
                         kHeading + "  13.906   1.162  4415.  1.778   1.57   19.12   0.50000       1\n");
}

TEST(StarboxVi, RefusalsFollowTheTraceAlreadyWritten) {
    const std::string first_box = " teff,logg,bc\n  4415.47607  2.5 -0.571854353\n"
                                  " teff,logg,bc\n  4415.47607  1.91156673 -0.567776978\n";
    // (V-I)0 = -0.47 below M_V 3.75: the dwarf relation's denominator has
    // crossed zero, Teff is -254309 K and log g is not a number; ten passes.
    std::string non_finite = " teff,logg,bc\n -254309.141  2.5 -2.50160003\n";
    // Only the first pass has the finite starting log g. A NaN never counts as settled, so the
    // remaining nine passes repeat the same record.
    for (int pass = 2; pass <= 10; ++pass) non_finite += " teff,logg,bc\n -254309.141  NaN -1.53180003\n";
    struct Case {
        const char* what;
        const char* records;
        std::string out;
    };
    // The second box fails in both cases. Too red, 2.43 - 0.038 = 2.392 is refused before any
    // correction is looked up, so it adds no trace; the other is refused only after its ten
    // passes.
    const Case cases[] = {
        {"too red", "14.0 1.20 0.2 12\n14.0 2.43 0.2 12\n", first_box + " Error: V-I out of bounds \n"},
        {"not finite", "14.0 1.20 0.2 12\n19.0 -0.43157 0.1 1\n",
         first_box + non_finite + "Error: box parameters out of bounds\n"},
    };
    for (const auto& c : cases) {
        auto r = run_shipped(kProgram, c.records);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

}  // namespace
