// starbox-bv: its routines in-process and the program in a scratch
// directory. Expected values: starparams/tests/derive_expected.py (the
// formulas written out again in numpy float32).
#include <string>

#include "starparams/tests/routinefixture.hpp"

namespace {

using namespace calctest;
using namespace starparams;

const std::string kProgram = PROGRAM;
const std::string kHeading = "    Vavg   (B-V)  Teff   logg   micro  radius   fraction  Nstar\n\n";

TEST_F(CalculatorTest, OneGridForMetallicityMinus2) {
    write_grids(bc_grid(false));
    for (float feh : {-1.0f, -1.9999f, -2.0001f})
        expect_refusal([&] { read_kurucz_data(feh); }, "can only get BC data for [Fe/H]=-2 at present");
    EXPECT_EQ(run_end([] { read_kurucz_data(-2.0f); }), -1);
    EXPECT_EQ(ikurucz.n[0], 23);
    // Linear in Teff only; the one grid answers whatever the selector.
    EXPECT_EQ(bc(4100.0f, 2.0f, -2.0f), -0.628000021f);
    for (float selector : {-0.5f, -1.0f, -2.0f, 7.0f}) EXPECT_EQ(bc_entry(4250.0f, 1.6f, selector), -0.536000013f);
}

TEST_F(CalculatorTest, GridTemperatureBelowBv035FromTheOneGrid) {
    load(kTeffGrid1);
    struct Case {
        float colour, teff;
    };
    // M_V 2.0, log g 3.0.
    for (const Case& c : {Case{0.3499f, 7400.5f}, Case{0.35f, 6372.21582f}, Case{-0.08f, 10500.0f}}) {
        float teff = 0;
        get_teff(c.colour, 2.0f, -2.0f, 3.0f, teff);
        EXPECT_EQ(teff, c.teff) << c.colour;
    }
    // Bluer than the last block: the one message of this walk.
    float teff = 0;
    expect_refusal([&] { get_kurucz_teff(-0.2f, 3.0f, teff); }, "Error: B-V out of Kurucz table bounds");
}

TEST_F(CalculatorTest, LinearMicroturbulence) {
    struct Case {
        float logg, micro;
    };
    for (const Case& c : {Case{0.5f, 2.5f}, Case{2.5f, 1.75f}, Case{4.5f, 1.0f}}) {
        float micro = 0;
        compute_micro(5000.0f, c.logg, micro);
        EXPECT_EQ(micro, c.micro) << c.logg;
    }
}

TEST(StarboxBv, MetalPoorGiantBranchOnTheShippedGrid) {
    // [Fe/H] -2.0, modulus 11.71, E(B-V) 0.18: red giants, a subgiant, the
    // base of the giant branch and a horizontal-branch box whose temperature
    // comes from the grid.
    auto r = run_shipped(kProgram, "12.5 1.45 0.1 5\n13.0 1.22 0.1 12\n14.0 1.03 0.2 40\n15.3 0.90 0.2 110\n"
                            "12.8 0.30 0.1 30\n15.8 0.84 0.3 200\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeading +
                         "  11.936   1.270  4193.  1.682   2.06   21.34   0.10000       5\n"
                         "  12.436   1.040  4468.  2.077   1.91   13.54   0.10000      12\n"
                         "  13.436   0.850  4726.  2.632   1.70    7.15   0.20000      40\n"
                         "  14.736   0.720  5006.  3.286   1.46    3.37   0.20000     110\n"
                         "  12.236   0.120  7702.  3.151   1.51    3.93   0.10000      30\n"
                         "  15.236   0.660  5194.  3.556   1.35    2.47   0.30000     200\n");
}

TEST(StarboxBv, AlwaysTwoPassesAndAtMost30Boxes) {
    progtest::WorkDir dir;
    // BC = -log g: the first pass gives log g 2.456, within 0.05 of 2.5; the
    // second 2.474 (a third would give 2.466).
    dir.write("ubvm20k2.datcd", grid_file(steep_grid(-1.0)));
    std::string records, rows;
    for (int i = 1; i <= 31; ++i) {
        records += "16.0 1.15 0.5 " + std::to_string(i) + "\n";
        char row[80];
        std::snprintf(row, sizeof row, "  15.436   0.970  4384.  2.474   1.76    8.58   0.50000%8d\n", i);
        if (i <= 30) rows += row;
    }
    auto r = run_boxes(kProgram, dir, records);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "starbox-bv: limit of 30 boxes reached, input left unprocessed\n");
    EXPECT_EQ(r.out, kHeading + rows);
}

}  // namespace
