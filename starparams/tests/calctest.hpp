// Calculator tests: colour grid files written by the tests, boxes files, and
// runs of the programs with the shipped colour grids linked in.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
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

// The shipped colour grids, linked into a run directory as a user would.
inline void link_colour_grids(const progtest::WorkDir& dir) {
    for (const char* name : {"ubvm05k2.datcd", "ubvm10k2.datcd", "ubvm20k2.datcd"})
        std::filesystem::create_symlink(std::string(COLOUR_GRID_DIR) + name, dir / name);
}

// A boxes file: two title lines, then the records as given.
inline std::string boxes_file(const std::string& records) {
    return "test cluster\n     V     B-V  fraction  Nstar\n" + records;
}

}  // namespace calctest
