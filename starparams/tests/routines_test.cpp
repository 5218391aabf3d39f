// The calculator's routines called in-process: relations, colour grid
// loading, bolometric corrections and grid temperatures on small generated
// grids. Expected values: starparams/tests/derive_expected.py, which writes
// the formulas out again in numpy float32 (each operation rounded to single
// precision, sums from left to right).
#include <limits>
#include <string>
#include <vector>

#include "starparams/tests/routinefixture.hpp"

namespace {

using namespace calctest;
using namespace starparams;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- colour-temperature relations ----------------------------------------

TEST_F(CalculatorTest, BvRelationsAndTheirMixing) {
    struct Case {
        float x, mv, teff;
    };
    const Case cases[] = {
        {0.3f, 2.0f, 6738.04883f},      // X exactly 0.3: the relations, no grid
        {0.7f, 2.0f, 5281.72852f},      // mixed colour branch, w = 0: 5040 / theta1
        {0.8f, 2.0f, 4995.271f},        // mixed colour branch, w = 1.0000002
        {0.75f, 2.0f, 5121.89062f},     // between the giant relations
        {1.1f, 2.0f, 4477.72705f},      // theta2
        {0.6f, 3.1299999f, 5572.0752f}, // giant
        {0.6f, 3.13f, 5572.0752f},      // mixed magnitude branch, weight 0
        {0.6f, 3.4f, 5581.71191f},      // mixed
        {0.6f, 3.75f, 5594.20361f},     // mixed, weight 0.9999998 on the dwarf
        {0.6f, 3.7500002f, 5594.20361f},// dwarf
        {1.1f, 5.0f, 4269.35059f},      // dwarf
    };
    for (const auto& c : cases) {
        float teff = 0;
        get_teff(c.x, c.mv, -0.75f, 2.5f, teff);
        EXPECT_EQ(teff, c.teff) << c.x << " " << c.mv;
    }
}

TEST_F(CalculatorTest, BluerThanBv03TakesTheGridTemperature) {
    load(kTeffGrid1, kTeffGrid2);
    float teff = 0;
    get_teff(0.2999f, 2.0f, -0.75f, 3.0f, teff);
    EXPECT_EQ(teff, 7600.5f);
    get_teff(0.3f, 2.0f, -0.75f, 3.0f, teff);
    EXPECT_EQ(teff, 6738.04883f);
}

// ---- loading the grids ------------------------------------------------------

TEST_F(CalculatorTest, MetallicityCheckAndLoading) {
    write_grids(bc_grid(false), bc_grid(true));
    for (float feh : {-1.0f, -0.5f, -0.75f, kNaN}) {
        ikurucz = {};
        EXPECT_EQ(run_end([&] { read_kurucz_data(feh); }), -1) << feh;
        EXPECT_EQ(ikurucz.n[0], 23);
        EXPECT_EQ(ikurucz.n[1], 23);
    }
    // Grid 1, row 14: Teff 4250 with the log g field "   250".
    EXPECT_EQ(akurucz.a[kTeff][0][13], 4250.0f);
    EXPECT_EQ(akurucz.a[kLogg][0][13], 2.5f);
    EXPECT_EQ(akurucz.a[kBc][0][13], -0.5f);
    EXPECT_EQ(akurucz.a[kBv][0][13], 1.15f);
    for (float feh : {-1.0001f, -0.4999f, -2.0f})
        expect_refusal([&] { read_kurucz_data(feh); }, "can only get BC data for [Fe/H]=-0.5,-1.0 ");
}

TEST_F(CalculatorTest, AtMost450RowsAreLoaded) {
    std::vector<GridRow> long_grid;
    for (int k = 0; k < 450; ++k) long_grid.push_back({3500 + 250 * (k / 10), logg_field(0.5 * (k % 10)), -1, 1});
    std::string text = grid_file(long_grid) + "      not a row\n";
    dir_.write("ubvm05k2.datcd", text);
    dir_.write("ubvm10k2.datcd", grid_file(bc_grid(true)));
    EXPECT_EQ(run_end([] { read_kurucz_data(-0.75f); }), -1);
    EXPECT_EQ(ikurucz.n[0], 450);
    EXPECT_EQ(akurucz.a[kTeff][0][449], 14500.0f);
}

TEST_F(CalculatorTest, GridFileFailuresEndThroughTheRecordLayer) {
    // No file, an empty file (no heading), a row that does not fit its layout.
    const std::string good = grid_file(bc_grid(true));
    for (const char* grid1 : {static_cast<const char*>(nullptr), "", "heading\n        4000  x.00\n"}) {
        std::filesystem::remove(dir_ / "ubvm05k2.datcd");
        if (grid1) dir_.write("ubvm05k2.datcd", grid1);
        dir_.write("ubvm10k2.datcd", good);
        recapture();
        EXPECT_EQ(run_end([] { read_kurucz_data(-0.75f); }), 2) << (grid1 ? grid1 : "missing");
        EXPECT_EQ(stdout_text(), "");
    }
}

// ---- bolometric corrections ---------------------------------------------------

TEST_F(CalculatorTest, BcEntryWalksTheBlock) {
    load(bc_grid(false), bc_grid(true));
    struct Case {
        float grid_teff, logg, selector, value;
    };
    const Case cases[] = {
        {4250, 1.6f, -0.5f, -0.536000013f},   // inside the block, linear in log g
        {4250, -0.5f, -0.5f, -0.600000024f},  // below the block: its first row
        {4250, 3.5f, -0.5f, -0.479999989f},   // above: its last row, 13 rows on
        {4250, 2.5f, -0.5f, -0.5f},           // on the row written "   250"
        {4250, 2.9f, -0.5f, -0.483999997f},   // near the top of the long block
        {3000, 2.0f, -0.5f, -0.699999988f},   // below the coolest block: its values
        {10250, 2.5f, -0.5f, -0.444999993f},  // a gap: the block above, 10500 K
        {10250, 2.5f, -1.0f, -0.462500006f},
        {10550, 2.5f, -0.5f, -0.444999993f},  // 50 K above the top block still takes it
        {4000, 2.4f, -1.0f, -0.736000001f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bc_entry(c.grid_teff, c.logg, c.selector), c.value) << c.grid_teff << " " << c.logg;
    expect_refusal([] { bc_entry(10551.0f, 2.5f, -0.5f); }, "Error: BC not found");
    expect_refusal([] { bc_entry(4250.0f, 2.5f, -0.75f); }, "Error: BC not found");
}

TEST_F(CalculatorTest, BcInterpolatesInTeffThenMetallicity) {
    load(bc_grid(false), bc_grid(true));
    struct Case {
        float teff, logg, feh, value;
    };
    const Case cases[] = {
        {4100, 2.0f, -0.75f, -0.652800024f},
        {4100, 2.0f, -0.5f, -0.628000021f},
        {4100, 2.0f, -1.0f, -0.677600026f},
        {4300, 1.5f, -0.75f, -0.535700023f},
        {4250, 2.9f, -0.75f, -0.497399986f},  // on a block temperature: the upper look-up has weight 0
        {3000, 2.0f, -0.75f, -0.730000019f},  // cooler than every block: no extrapolation
        {10499, 2.5f, -0.75f, -0.453750014f}, // 1 K below the top block
    };
    for (const auto& c : cases) EXPECT_EQ(bc(c.teff, c.logg, c.feh), c.value) << c.teff;
    // The top block's own temperature needs a block 250 K above it.
    expect_refusal([] { bc(10500.0f, 2.5f, -0.75f); }, "Error: BC not found");
    expect_refusal([] { bc(kNaN, 2.5f, -0.75f); }, "Error: BC not found");
    expect_refusal([] { bc(std::numeric_limits<float>::infinity(), 2.5f, -0.75f); }, "Error: BC not found");
}

// ---- grid temperature -----------------------------------------------------------

TEST_F(CalculatorTest, GridTemperatureWalksBothGridsInStep) {
    load(kTeffGrid1, kTeffGrid2);
    // At log g 3.0 the steps (means of the two grids) are 7000 K / 0.42,
    // 8000 / 0.22, 9000 / 0.035, 10000 / -0.055; the first grid has an 11000 K
    // pair more.
    struct Case {
        float colour, logg, teff;
    };
    const Case cases[] = {
        {0.1f, 3.0f, 8648.64844f},
        {0.219999999f, 3.0f, 8000.0f},   // on the 8000 K step's colour: factor 1
        {0.0350000001f, 3.0f, 9000.0f},  // on the 9000 K step's colour: factor 0
        {0.05f, 2.5f, 8815.78906f},
    };
    for (const auto& c : cases) {
        float teff = 0;
        get_kurucz_teff(c.colour, c.logg, teff);
        EXPECT_EQ(teff, c.teff) << c.colour << " " << c.logg;
    }
    struct Refusal {
        float colour, logg;
        const char* message;
    };
    const Refusal refusals[] = {
        {0.5f, 2.5f, "Error: B-V out of Kurucz table bounds"},    // redder than the first step
        {-0.2f, 2.5f, "Error: B-V out of Kurucz table bounds"},   // bluer than the last
        {0.1f, 4.0f, "Error: B-V out of Kurucz table bounds"},    // log g at every block's top: no pair
        {-0.115f, 3.0f, "Error: logg out of Kurucz table bounds"},// the second grid runs out first
        {0.5f, 3.0f, "Error: logg out of Kurucz table bounds"},
        {kNaN, 2.5f, "Error: B-V out of Kurucz table bounds"},
    };
    for (const auto& r : refusals) {
        float teff = 0;
        expect_refusal([&] { get_kurucz_teff(r.colour, r.logg, teff); }, r.message);
    }
}

TEST_F(CalculatorTest, TwoStepsOfTheStarsColourGiveTheEarlierTemperature) {
    // 7000 and 8000 K both have the star's colour 0.1 in both grids: the
    // crossing between these two steps would be 0 / 0; the earlier step's
    // Teff stands.
    const auto level = rows({{7000, 2, 0, 0.100}, {7000, 4, 0, 0.100}, {8000, 2, 0, 0.100}, {8000, 4, 0, 0.100},
                             {9000, 2, 0, -0.100}, {9000, 4, 0, -0.100}});
    load(level, level);
    float earlier = 0;
    get_kurucz_teff(0.1f, 3.0f, earlier);
    EXPECT_EQ(earlier, 7000.0f);
    // 8000 and 9000 K share the colour 0.1, but coming from 7000 K (0.3) the
    // walk crosses at the 8000 K step with the factor 0.
    const auto flat = rows({{7000, 2, 0, 0.300}, {7000, 4, 0, 0.300}, {8000, 2, 0, 0.100}, {8000, 4, 0, 0.100},
                            {9000, 2, 0, 0.100}, {9000, 4, 0, 0.100}, {10000, 2, 0, -0.100}, {10000, 4, 0, -0.100}});
    load(flat, flat);
    float teff = 0;
    get_kurucz_teff(0.1f, 3.0f, teff);
    EXPECT_EQ(teff, 8000.0f);
}

// ---- gravity, radius, microturbulence --------------------------------------------

TEST_F(CalculatorTest, GravityRadiusAndMicroturbulence) {
    float logg = 0, radius = 0, micro = 0;
    compute_logg(50.0f, 0.8f, 4500.0f, logg);
    EXPECT_EQ(logg, 2.20791054f);
    compute_stellar_radii(50.0f, 4500.0f, radius);
    EXPECT_EQ(radius, 11.6537237f);
    struct Case {
        float logg, micro;
    };
    for (const Case& c : {Case{4.44f, 1.0f}, Case{0.0f, 1.94468093f}, Case{1.62f, 1.60000014f}}) {
        compute_micro(5000.0f, c.logg, micro);
        EXPECT_EQ(micro, c.micro) << c.logg;
    }
}

}  // namespace
