// ewmatchlinked with the engine linked in, against ewmatch with the engine
// command "ewfind", on the bundled example cluster: the same models and
// the same engine give the same abundance for every line.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <sstream>
#include <string>

#include "common/testing/progtest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

TEST(EwmatchlinkedExample, SameAbundancesAsEwmatchForEveryLine) {
    const std::string example = EXAMPLE_DIR;
    const std::string lines = progtest::slurp(example + "/vek.lines");
    const std::string boxes = progtest::slurp(example + "/boxes.dat");
    auto run = [&](const std::string& exe, const std::string& input, bool engine_command) {
        progtest::WorkDir dir;
        dir.write("vek.lines", lines);
        progtest::Options options;
        options.stdin_text = input;
        if (engine_command) options.path_prepend = {ENGINE_DIR};
        return progtest::run(exe, dir, options);
    };
    // Both runs at once: each takes minutes.
    auto ewmatch = std::async(std::launch::async, run, EWMATCH, boxes, true);
    auto linked = run(EWMATCHLINKED, enginelinktest::linked_example_boxes(boxes), false);
    auto reference = ewmatch.get();
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.err, "");

    auto expected = enginelinktest::result_abundances(reference.out);
    auto found = enginelinktest::result_abundances(linked.out);
    ASSERT_EQ(expected.size(), 20u) << reference.out;
    ASSERT_EQ(found.size(), 20u) << linked.out;
    for (const auto& [wave, abund] : expected) {
        ASSERT_EQ(found.count(wave), 1u) << wave;
        EXPECT_NEAR(found[wave], abund, 0.005) << wave;
    }
}

}  // namespace
