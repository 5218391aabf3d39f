// Calculator tests: colour grid files written by the tests, boxes files, and
// runs of the programs with the shipped colour grids linked in.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "common/testing/progtest.hpp"

namespace calctest {

// One model row of a colour grid. The log g field is given as its six
// columns of text so that a value without a decimal point can be written.
struct GridRow {
    int teff;
    std::string logg;
    double bc, bv;
};

inline std::string logg_field(double logg) {
    char f[16];
    std::snprintf(f, sizeof f, "%6.2f", logg);
    return f;
}

// A colour grid file: the 80-column heading, then the rows in the columns
// the calculators read (Teff 7-12, log g 13-18, BC 75-82, B-V 91-98).
inline std::string grid_file(const std::vector<GridRow>& rows) {
    std::string s = "generated colour grid" + std::string(59, ' ') + "\n";
    char r[128];
    for (const auto& g : rows) {
        std::snprintf(r, sizeof r, "%6s%6d%6s%56s%8.3f%8s%8.3f\n", "", g.teff, g.logg.c_str(), "", g.bc, "", g.bv);
        s += r;
    }
    return s;
}

// ---- generated grids --------------------------------------------------------
inline std::vector<GridRow> rows(std::initializer_list<std::tuple<int, double, double, double>> list) {
    std::vector<GridRow> out;
    for (auto [t, g, b, c] : list) out.push_back({t, logg_field(g), b, c});
    return out;
}

// Bolometric-correction grids: blocks 4000, 4250 (13 rows, log g 0 to 3 in
// steps of 0.25, the 2.50 row written "   250"), 4500, then a gap to 10000
// and 10500 K.
inline std::vector<GridRow> bc_grid(bool second) {
    auto g = second ? rows({{4000, 1, -0.850, 1.320}, {4000, 2, -0.760, 1.270}, {4000, 3, -0.700, 1.240}})
                    : rows({{4000, 1, -0.800, 1.300}, {4000, 2, -0.700, 1.250}, {4000, 3, -0.650, 1.220}});
    for (int k = 0; k <= 12; ++k) {
        std::string field = !second && k == 10 ? "   250" : logg_field(0.25 * k);
        g.push_back(second ? GridRow{4250, field, -0.650 + 0.012 * k, 1.220 - 0.005 * k}
                           : GridRow{4250, field, -0.600 + 0.010 * k, 1.200 - 0.005 * k});
    }
    auto rest = second ? rows({{4500, 1, -0.500, 1.120}, {4500, 2, -0.420, 1.100}, {4500, 3, -0.400, 1.080},
                               {10000, 2, -0.320, -0.030}, {10000, 3, -0.330, -0.020},
                               {10500, 2, -0.470, -0.060}, {10500, 3, -0.455, -0.050}})
                       : rows({{4500, 1, -0.450, 1.100}, {4500, 2, -0.400, 1.080}, {4500, 3, -0.380, 1.060},
                               {10000, 2, -0.300, -0.050}, {10000, 3, -0.310, -0.040},
                               {10500, 2, -0.450, -0.080}, {10500, 3, -0.440, -0.070}});
    g.insert(g.end(), rest.begin(), rest.end());
    return g;
}

// Grid-temperature grids: blocks 7000 to 11000 K with log g 2 and 4; the
// second grid's 11000 K block ends at log g 3.
inline const std::vector<GridRow> kTeffGrid1 =
    rows({{7000, 2, 0, 0.400}, {7000, 4, 0, 0.460}, {8000, 2, 0, 0.200}, {8000, 4, 0, 0.260}, {9000, 2, 0, 0.000},
          {9000, 4, 0, 0.080}, {10000, 2, 0, -0.080}, {10000, 4, 0, -0.020}, {11000, 2, 0, -0.120},
          {11000, 4, 0, -0.100}});
inline const std::vector<GridRow> kTeffGrid2 =
    rows({{7000, 2, 0, 0.380}, {7000, 4, 0, 0.440}, {8000, 2, 0, 0.180}, {8000, 4, 0, 0.240}, {9000, 2, 0, -0.010},
          {9000, 4, 0, 0.070}, {10000, 2, 0, -0.090}, {10000, 4, 0, -0.030}, {11000, 2, 0, -0.130},
          {11000, 3, 0, -0.125}});

// Grids whose bolometric correction is `slope` x log g in blocks 4500 and
// 4750 K: log g then moves with every pass.
inline std::vector<GridRow> steep_grid(double slope) {
    std::vector<GridRow> out;
    for (int teff : {4500, 4750})
        for (int k = 0; k <= 5; ++k) out.push_back({teff, logg_field(k), slope * k, 1.0});
    return out;
}

// The shipped colour grids, linked into a run directory as a user would.
inline void link_colour_grids(const progtest::WorkDir& dir) {
    for (const char* name : {"ubvm05k2.datcd", "ubvm10k2.datcd", "ubvm20k2.datcd"})
        std::filesystem::create_symlink(std::string(COLOUR_GRID_DIR) + name, dir / name);
}

// A boxes file: two title lines, then the records as given.
inline std::string boxes_file(const std::string& records) {
    return "test cluster\n     V     B-V  fraction  Nstar\n" + records;
}

// Runs a calculator in `dir` on a boxes file of the records, or in a
// directory of its own with the shipped colour grids.
inline progtest::Result run_boxes(const std::string& program, const progtest::WorkDir& dir,
                                  const std::string& records) {
    dir.write("fractions.dat", boxes_file(records));
    return progtest::run(program, dir);
}

inline progtest::Result run_shipped(const std::string& program, const std::string& records) {
    progtest::WorkDir dir;
    link_colour_grids(dir);
    return run_boxes(program, dir, records);
}

}  // namespace calctest
