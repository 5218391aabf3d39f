// boxcalc run as a program in a scratch directory. Expected rows:
// starparams/tests/derive_expected.py (the relations, grid look-ups and
// passes written out again in numpy float32), or the isochrone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "starparams/tests/calctest.hpp"

namespace {

using calctest::run_boxes;
using calctest::run_shipped;
using calctest::link_colour_grids;
using progtest::lines_of;

const std::string kBoxcalc = BOXCALC;
const std::string kHeading = "    Vavg   (B-V)  Teff   logg   micro  radius   fraction  Nstar\n\n";

TEST(Boxcalc, GiantMixedDwarfAndBlueBoxesOnTheShippedGrids) {
    progtest::WorkDir dir;
    link_colour_grids(dir);
    // A giant (M_V 0.19), a box mixed in colour and magnitude (B-V 0.79, M_V
    // 3.39), a dwarf (M_V 5.19) and a hot horizontal-branch box whose
    // temperature comes from the grids (three passes). The rows carry the
    // de-reddened V and B-V; fraction and star count pass through.
    auto r = run_boxes(kBoxcalc, dir,
                       "14.0 1.10 0.12345 17\n"
                       "17.2, 0.93, 0.04, 250\n"
                       "  19.0   0.80  0.003  1200\n"
                       "14.5 0.10 0.0125 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kHeading +
                         "  13.561   0.960  4705.  2.011   1.52   14.62   0.12345      17\n"
                         "  16.761   0.790  5013.  3.446   1.21    2.80   0.04000     250\n"
                         "  18.561   0.660  5394.  4.317   1.03    1.03   0.00300    1200\n"
                         "  14.061  -0.040  9517.  3.497   1.20    2.64   0.01250       3\n");
    // Nothing is written into the run directory.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"fractions.dat", "ubvm05k2.datcd", "ubvm10k2.datcd",
                                                     "ubvm20k2.datcd"}));
}

TEST(Boxcalc, PassesEndWhenLogGSettlesOrAfterTen) {
    struct Case {
        double slope;
        const char* records;
        const char* rows;
    };
    const Case cases[] = {
        // The first pass lands within 0.05 of 2.5: one pass (a second would
        // give log g 2.543).
        {-0.1, "15.2 1.10 0.5 1\n", "  14.761   0.960  4705.  2.545   1.40    7.91   0.50000       1\n"},
        // Five passes each.
        {-1.0, "15.2 1.10 0.5 1\n14.0 1.10 0.5 1\n",
         "  14.761   0.960  4705.  1.883   1.54   16.95   0.50000       1\n"
         "  13.561   0.960  4705.  1.536   1.62   25.25   0.50000       1\n"},
        // Never settles: the tenth pass stands.
        {-2.6, "14.0 1.10 0.5 1\n", "  13.561   0.960  4705.  2.165   1.48   12.25   0.50000       1\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("ubvm05k2.datcd", calctest::grid_file(calctest::steep_grid(c.slope)));
        dir.write("ubvm10k2.datcd", calctest::grid_file(calctest::steep_grid(c.slope)));
        auto r = run_boxes(kBoxcalc, dir, c.records);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHeading + c.rows) << c.slope;
    }
}

TEST(Boxcalc, BoxesFileRecords) {
    const std::string giant = "  13.561   0.960  4705.  2.011   1.52   14.62   0.12345";
    auto giant_row = [&](int nstar) {
        char n[16];
        std::snprintf(n, sizeof n, "%8d\n", nstar);
        return giant + n;
    };
    std::string forty_one, forty_rows;
    for (int i = 1; i <= 41; ++i) {
        forty_one += "14.0 1.10 0.12345 " + std::to_string(i) + "\n";
        if (i <= 40) forty_rows += giant_row(i);
    }
    struct Case {
        const char* what;
        std::string records, out;
        std::string err = "";
    };
    const Case cases[] = {
        // No records: the row write with no items still writes an empty record.
        {"empty", "", kHeading + "\n"},
        // The 41st record is not read; the run says so.
        {"41 records", forty_one, kHeading + forty_rows, "boxcalc: limit of 40 boxes reached, input left unprocessed\n"},
        {"cut short", "14.0 1.10 0.12345 5\n14.0 1.10\n", kHeading + giant_row(5)},
        {"over two lines", "14.0 1.10\n 0.12345\n 7 and the rest of the line\n", kHeading + giant_row(7)},
    };
    for (const auto& c : cases) {
        auto r = run_shipped(kBoxcalc, c.records);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.what << r.err;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST(Boxcalc, RefusalsStandAloneOnStandardOutput) {
    struct Case {
        const char* what;
        const char* records;
        const char* message;
    };
    const Case cases[] = {
        {"bluer than the grids", "14.0 1.10 0.1 1\n14.0 -0.5 0.1 1\n", "Error: B-V out of Kurucz table bounds\n"},
        // theta2 below zero: Teff about -520 K, log g not a number.
        {"negative Teff", "14.0 120.0 0.1 1\n", "Error: box parameters out of bounds\n"},
        // The luminosity underflows to 0: log g infinite.
        {"luminosity 0", "14.0 1.10 0.1 1\n150.0 1.10 0.1 1\n", "Error: box parameters out of bounds\n"},
        {"fraction not finite", "14.0 1.10 NaN 1\n", "Error: box parameters out of bounds\n"},
    };
    for (const auto& c : cases) {
        auto r = run_shipped(kBoxcalc, c.records);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, c.message) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST(Boxcalc, InputFailuresEndWithTheFailureReport) {
    struct Case {
        const char* what;
        const char* fractions;  // nullptr: no file
        bool grids;
        const char* report;
    };
    const Case cases[] = {
        {"no boxes file", nullptr, true, "\"fractions.dat\""},
        {"one title line", "title\n", true, "end of file"},
        {"not a number", "title\ntitle\n14.0 abc 0.1 1\n", true, "bad real"},
        {"star count not an integer", "title\ntitle\n14.0 1.1 0.1 1.5\n", true, "bad integer"},
        {"no colour grids", "title\ntitle\n", false, "\"ubvm05k2.datcd\""},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.grids) link_colour_grids(dir);
        if (c.fractions) dir.write("fractions.dat", c.fractions);
        auto r = progtest::run(kBoxcalc, dir);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.what << ": " << r.err;
    }
}

// ---- scientific check on a Padova isochrone ----------------------------------

struct IsoPoint {
    double mv, bv, teff, logg;
};

std::vector<IsoPoint> isochrone(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // heading
    std::vector<IsoPoint> points;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        double age, mass, mact, logl, logte, logg, mbol, mv, bv;
        f >> age >> mass >> mact >> logl >> logte >> logg >> mbol >> mv >> bv;
        points.push_back({mv, bv, std::pow(10.0, logte), logg});
    }
    return points;
}

TEST(Boxcalc, PadovaIsochroneZ0004LogAge1010) {
    // The example boxes file: 40 points of the Z = 0.004 ([M/H] about -0.7;
    // the calculator's cluster is -0.75), log age 10.10 isochrone from the
    // upper main sequence through the turn-off and the subgiants up the red
    // giant branch, each moved by the program's distance modulus 13.37 and
    // reddened by its E(B-V) 0.14 (A_V = 3.136 E(B-V)).
    auto points = isochrone(std::string(ISOCHRONE_DIR) + "z004_lgage1.10.dat");
    ASSERT_EQ(points.size(), 167u);
    const std::string boxes = progtest::slurp(std::string(STARPARAMS_EXAMPLE_DIR) + "fractions.dat");
    auto records = lines_of(boxes);
    ASSERT_EQ(records.size(), 42u);
    progtest::WorkDir dir;
    link_colour_grids(dir);
    dir.write("fractions.dat", boxes);
    auto r = progtest::run(kBoxcalc, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = lines_of(r.out);
    ASSERT_EQ(rows.size(), 42u);
    // Published colour-temperature relations and the Padova colours agree to
    // a few per cent in Teff; the calculator's one mass of 0.8 (the
    // isochrone's stars have 0.83 to 0.88) and the lower Teff then give log g
    // up to about 0.1 lower. Found: Teff 0.7 to 4.5 % low, log g 0.13 low to
    // 0.04 high.
    std::printf("   M_V    B-V   Teff  iso Teff   diff   log g  iso log g  diff\n");
    for (std::size_t b = 2; b < records.size(); ++b) {
        std::istringstream box(records[b]);
        double v = 0, bv = 0;
        box >> v >> bv;
        const double mv = v - 13.37 - 3.136 * 0.14, bv0 = bv - 0.14;
        const IsoPoint* p = nullptr;
        for (const auto& q : points)
            if (!p && std::fabs(q.mv - mv) < 0.0015 && std::fabs(q.bv - bv0) < 0.0015) p = &q;
        ASSERT_NE(p, nullptr) << "box " << b - 1 << " is no point of the isochrone";
        const double teff = std::stod(rows[b].substr(16, 7)), logg = std::stod(rows[b].substr(23, 7));
        std::printf("%6.3f %6.3f %6.0f %8.0f %+6.1f%% %6.2f %8.2f %+7.2f\n", p->mv, p->bv, teff, p->teff,
                    100 * (teff / p->teff - 1), logg, p->logg, logg - p->logg);
        EXPECT_LT(std::fabs(teff / p->teff - 1), 0.05) << "M_V " << p->mv;
        EXPECT_LT(std::fabs(logg - p->logg), 0.2) << "M_V " << p->mv;
    }
}

}  // namespace
