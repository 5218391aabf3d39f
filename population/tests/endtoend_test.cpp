// The toolkit's path from an isochrone to abundances: `boxsplit` on a
// shipped Padova table writes a box table; with the keyword record ("EW",
// [M/H], box count) inserted after its heading it is the box parameter file
// of `ewmatchlinked`, which, with the engine linked in, recovers the
// abundances for which the lines' integrated widths were synthesised.
//
// The widths are synthesised here, at test time, by `linked_synthesize`
// with the engine of this build: each box's width at the chosen abundance,
// weighted by radius^2 x flux x star count as the driver weights the boxes.
// So the test follows the engine's physics as it changes; the expected
// abundances are the chosen ones, not output of the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

namespace fs = std::filesystem;
using progtest::lines_of;

progtest::Result run(const std::string& exe, const progtest::WorkDir& dir, const std::string& input) {
    progtest::Options options;
    options.stdin_text = input;
    return progtest::run(exe, dir, options);
}

struct ChosenLine {
    const char* record;  // lines.in: id, wavelength, species code, EP, log gf, abundance
    const char* wave;    // the wavelength field of the driver's result row
    double abund;
};

TEST(IsochroneToAbundances, EwmatchlinkedRecoversTheAbundancesOnABoxsplitTable) {
    // Z = 0.004, log age 10.10: every box of this table lies inside the
    // Kurucz grid (Teff 3500 to 10000 K, log g 0 to 5), which the builder
    // requires; [M/H] = log10(0.004 / 0.019) = -0.677 with the tables' solar
    // Z of 0.019.
    progtest::WorkDir boxes_dir;
    fs::create_directory_symlink(fs::path(ISOCHRONE_DIR) / "Salpeter_allstars", boxes_dir / "Salpeter_allstars");
    auto boxsplit = run(BOXSPLIT, boxes_dir, "10.10\n0.004\nn\nboxes.dat\n");
    ASSERT_EQ(boxsplit.status, 0) << boxsplit.out << boxsplit.err;
    const std::vector<std::string> table = lines_of(boxes_dir.read("boxes.dat"));
    const std::size_t nbox = table.size() - 1;
    ASSERT_GE(nbox, 1u);
    ASSERT_LE(nbox, 40u);
    std::string box_file = table[0] + "\nEW  -0.68 " + std::to_string(nbox) + "\n";
    for (std::size_t r = 1; r < table.size(); ++r) box_file += table[r] + "\n";

    // One Fe I, one Fe II and one Ca I line, 30 to 95 mA wide in this
    // cluster, where 2 % in width (the driver's tolerance) is about 0.02 dex.
    // The chosen abundances lie 0.22 dex below (Fe) and 0.23 dex above (Ca)
    // the driver's start, solar + [M/H] (Fe 7.50 - 0.68 = 6.82, Ca 6.35 -
    // 0.68 = 5.67), so each must be found by the iteration.
    const std::vector<ChosenLine> chosen = {
        {"FeI    5956.694  26.0  0.859  -4.605  6.60", "  5956.694", 6.60},
        {"FeII   6247.557  26.1  3.892  -2.330  6.60", "  6247.557", 6.60},
        {"CaI    6166.439  20.0  2.521  -1.142  5.90", "  6166.439", 5.90},
    };
    progtest::WorkDir synthesis_dir;
    std::string lines_in;
    for (const auto& line : chosen) lines_in += std::string(line.record) + "\n";
    synthesis_dir.write("lines.in", lines_in);
    auto synthesis = run(LINKED_SYNTHESIZE, synthesis_dir, box_file);
    ASSERT_EQ(synthesis.status, 0) << synthesis.out << synthesis.err;
    const std::string line_list = synthesis_dir.read("vek.lines");
    ASSERT_EQ(lines_of(line_list).size(), 1 + chosen.size()) << line_list;

    // The driver in a directory of its own: only the line list is carried over.
    progtest::WorkDir driver_dir;
    driver_dir.write("vek.lines", line_list);
    auto linked = run(EWMATCHLINKED, driver_dir, box_file);
    ASSERT_EQ(linked.status, 0) << linked.out << linked.err;
    EXPECT_EQ(linked.err, "");
    const auto found = enginelinktest::result_abundances(linked.out);
    ASSERT_EQ(found.size(), chosen.size()) << line_list << linked.out;
    for (const auto& line : chosen) {
        ASSERT_EQ(found.count(line.wave), 1u) << line.record << "\n" << linked.out;
        EXPECT_NEAR(found.at(line.wave), line.abund, 0.05) << line.record << "\n" << line_list << linked.out;
    }
    // Every box had its model built once and stored.
    EXPECT_TRUE(driver_dir.exists("MODEL" + std::to_string(nbox)));
}

}  // namespace
