// starbox-obj: its routines in-process, and the program linked from the
// module run in a scratch directory. Expected values:
// starparams/tests/derive_expected.py (the formulas written out again in
// numpy float32).
#include <string>
#include <vector>

#include "starparams/tests/routinefixture.hpp"

namespace {

using namespace calctest;
using namespace starparams;

const std::string kProgram = PROGRAM;
const std::string kHeading = "  V      (B-V)   Teff   logg   micro\n\n";

// A grid of `rows` rows: blocks 4750 and 5000 K (log g 0 to 5), then hotter
// blocks to fill it.
std::vector<GridRow> reread_grid(int rows) {
    std::vector<GridRow> g;
    for (int k = 0; k <= 5; ++k) g.push_back({4750, logg_field(k), -0.30 - 0.01 * k, 0});
    for (int k = 0; k <= 5; ++k) g.push_back({5000, logg_field(k), -0.20 - 0.01 * k, 0});
    for (int i = 0; static_cast<int>(g.size()) < rows; ++i) g.push_back({5250 + 250 * (i / 6), logg_field(i % 6), 0, 0});
    return g;
}

TEST_F(CalculatorTest, TheGridIsReadAtEveryCallAndTheBlockBelowServes) {
    write_grids(reread_grid(401));
    // A star on a block temperature takes the block 250 K cooler.
    EXPECT_EQ(bc(5000.0f, 2.4f, -2.0f), -0.324000001f);
    EXPECT_EQ(bc(5001.0f, 2.4f, -2.0f), -0.224000007f);
    // Read again at every call: a changed file is seen at the next one.
    write_grids(std::vector<GridRow>(401, GridRow{4750, logg_field(2), -1.5, 0}));
    EXPECT_EQ(bc(5000.0f, 2.4f, -2.0f), -1.5f);
    write_grids(reread_grid(401));
    expect_refusal([] { bc(5000.0f, 2.4f, -1.0f); }, "can only get B.C. for [Fe/H]=-2 at present");
    // The hottest block is 21250 K.
    EXPECT_EQ(bc(21500.0f, 2.4f, -2.0f), 0.0f);
    expect_refusal([] { bc(21501.0f, 2.4f, -2.0f); }, "Error: BC not found");
}

TEST_F(CalculatorTest, GiantRelationsOnly) {
    float teff = 0;
    // M_V and log g play no part.
    get_teff(0.35f, 99.0f, -2.0f, -1.0f, teff);
    EXPECT_EQ(teff, 6372.89258f);  // theta1 with 0.00799 [Fe/H]^2 (6372.21582 with 0.007969)
    expect_refusal([&] { get_teff(0.3499f, 2.0f, -2.0f, 2.5f, teff); }, "need Teff-(B-V) reln for BHB");
}

TEST(StarboxObj, MetalPoorGiantBranchOnTheShippedGrid) {
    // [Fe/H] -2.0, modulus 11.71; V and B-V are taken as read. Three values
    // a box; B-V 0.35 is the bluest the relations take.
    auto r = run_shipped(kProgram, "12.0 1.40 0.1\n13.0 1.10 0.2\n14.2 0.90 0.3\n15.5 0.75 0.2\n16.0 0.35 0.2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeading +
                         "  12.000   1.400  4053.  1.562   2.10\n"
                         "  13.000   1.100  4393.  2.220   1.86\n"
                         "  14.200   0.900  4655.  2.865   1.61\n"
                         "  15.500   0.750  4910.  3.531   1.36\n"
                         "  16.000   0.350  6373.  4.261   1.09\n");
}

TEST(StarboxObj, RefusalsAndAShortGrid) {
    struct Case {
        const char* what;
        int grid_rows;  // 0: the shipped grid
        const char* records;
        int status;
        const char* out;
    };
    const Case cases[] = {
        {"blue horizontal branch", 0, "12.0 1.40 0.1\n16.0 0.3499 0.2\n", 1, "need Teff-(B-V) reln for BHB\n"},
        {"400 rows", 400, "12.0 1.40 0.1\n", 2, ""},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.grid_rows) dir.write("ubvm20k2.datcd", grid_file(reread_grid(c.grid_rows)));
        else link_colour_grids(dir);
        auto r = run_boxes(kProgram, dir, c.records);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("end of file"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
