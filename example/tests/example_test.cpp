// The main job end to end: ewmatch with the engine as "ewfind" on the
// bundled example cluster recovers the abundances its synthetic widths
// were computed for.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/testing/progtest.hpp"

namespace {

TEST(Example, EwmatchRecoversTheAbundancesOfTheSyntheticWidths) {
    const std::string example = EXAMPLE_DIR;
    progtest::WorkDir dir;
    dir.write("vek.lines", progtest::slurp(example + "/vek.lines"));
    progtest::Options options;
    options.stdin_text = progtest::slurp(example + "/boxes.dat");
    options.path_prepend = {ENGINE_DIR};
    auto r = progtest::run(EWMATCH, dir, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The chosen abundance of every line, by wavelength.
    std::map<std::string, double> chosen;
    std::ifstream in(example + "/lines.in");
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream f(text);
        std::string id, wave;
        double code, ep, gf, abund;
        f >> id >> wave >> code >> ep >> gf >> abund;
        chosen[wave] = abund;
    }
    ASSERT_EQ(chosen.size(), 20u);

    std::istringstream out(r.out);
    std::string row;
    std::getline(out, row);
    EXPECT_EQ(row, " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc");
    std::getline(out, row);
    int rows = 0;
    while (std::getline(out, row)) {
        ASSERT_EQ(row.size(), 54u) << row;  // a result row, not a warning
        std::string wave = row.substr(5, 10);
        wave.erase(0, wave.find_first_not_of(' '));
        ASSERT_EQ(chosen.count(wave), 1u) << row;
        double abund = std::stod(row.substr(38, 8));
        EXPECT_NEAR(abund, chosen[wave], 0.05) << row;
        ++rows;
    }
    EXPECT_EQ(rows, 20);
}

}  // namespace
