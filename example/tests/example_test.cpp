// The main job end to end: ewmatch with the engine as "ewfind" on the
// bundled example cluster recovers the abundances its synthetic widths
// were computed for, and ewmatchlinked, with the same engine linked in and
// the same models, finds the same abundance for every line.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>

#include "common/testing/progtest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

TEST(Example, EwmatchRecoversTheAbundancesAndEwmatchlinkedAgrees) {
    const std::string example = EXAMPLE_DIR;
    const std::string lines = progtest::slurp(example + "/vek.lines");
    const std::string boxes = progtest::slurp(example + "/boxes.dat");
    auto run = [&](const std::string& exe, const std::string& input) {
        progtest::WorkDir dir;
        dir.write("vek.lines", lines);
        progtest::Options options;
        options.stdin_text = input;
        options.path_prepend = {ENGINE_DIR};
        return progtest::run(exe, dir, options);
    };
    // Both runs at once: each takes minutes.
    auto ewmatch = std::async(std::launch::async, run, EWMATCH, boxes);
    auto linked = run(EWMATCHLINKED, enginelinktest::linked_example_boxes(boxes));
    auto r = ewmatch.get();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.err, "");

    // The chosen abundance of every line, by its wavelength field.
    std::map<std::string, double> chosen;
    std::ifstream in(example + "/lines.in");
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream f(text);
        std::string id, wave;
        f >> id >> wave;
        wave.insert(0, 10 - wave.size(), ' ');
        double code, ep, gf, abund;
        f >> code >> ep >> gf >> abund;
        chosen[wave] = abund;
    }
    ASSERT_EQ(chosen.size(), 20u);

    auto rows = progtest::lines_of(r.out);
    ASSERT_EQ(rows.size(), 22u) << r.out;  // every line a result row, no warning
    EXPECT_EQ(rows[0], " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc");
    EXPECT_EQ(rows[1], "");
    auto found = enginelinktest::result_abundances(r.out);
    ASSERT_EQ(found.size(), 20u) << r.out;
    for (const auto& [wave, abund] : chosen) {
        ASSERT_EQ(found.count(wave), 1u) << wave;
        EXPECT_NEAR(found[wave], abund, 0.05) << wave;
    }

    auto same = enginelinktest::result_abundances(linked.out);
    ASSERT_EQ(same.size(), 20u) << linked.out;
    for (const auto& [wave, abund] : found) {
        ASSERT_EQ(same.count(wave), 1u) << wave;
        EXPECT_NEAR(same[wave], abund, 0.005) << wave;
    }
}

}  // namespace

// A line list can carry the engine's damping number: ewmatch reads the
// first five numbers of a free-format record and hands the whole record to
// the engine in "INPUT", whose sixth number the engine reads. The same
// saturated line three times: without a damping number, with 1.4 (a factor
// on Unsöld's width, the engine's default, so the same abundance), and
// with 3.0 (broader wings: the observed width is met at a lower abundance).
TEST(Example, TheLineRecordCarriesTheEnginesDampingNumber) {
    const std::string example = EXAMPLE_DIR;
    progtest::WorkDir dir;
    const std::string line = "FeI    4919.001  26.0  2.865  -0.342  125.5";
    dir.write("vek.lines", "one line, three damping numbers\n" + line + "\n" + line + "  1.4\n" + line + "  3.0\n");
    progtest::Options options;
    options.stdin_text = progtest::slurp(example + "/boxes.dat");
    options.path_prepend = {ENGINE_DIR};
    auto r = progtest::run(EWMATCH, dir, options);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = progtest::lines_of(r.out);
    ASSERT_EQ(rows.size(), 5u) << r.out;
    double abund[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rows[2 + i].size(), 54u) << rows[2 + i];
        abund[i] = std::stod(rows[2 + i].substr(38, 8));
    }
    EXPECT_EQ(rows[2], rows[3]);
    EXPECT_LT(abund[2], abund[0] - 0.02) << r.out;
}
