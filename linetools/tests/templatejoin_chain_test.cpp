// The chain from a measured line to an abundance: templatejoin's output with
// a heading line put in front is a line list that ewmatch reads, with the
// engine as "ewfind" and the bundled example cluster's boxes.
#include <gtest/gtest.h>

#include <string>

#include "linetools/tests/linebuild_test.hpp"

namespace {

TEST(TemplatejoinChain, JoinedLineRunsThroughEwmatchAndTheEngine) {
#ifdef LINEBUILD_SKIP_CHAIN
    GTEST_SKIP() << "a long end-to-end run, left to the normal build";
#endif
    const std::string example = EXAMPLE_DIR;
    progtest::WorkDir dir;
    // The example's Fe I 5194.942 line, its gf given linearly: 10^-2.090 =
    // 0.008128 (E10.4), whose log10 is -2.0900163, written -2.090. Its width
    // (columns 76-80 of the example's list) was synthesized with the engine
    // for the abundance 5.95 (example/lines.in).
    std::string width;
    for (const auto& line : progtest::lines_of(progtest::slurp(example + "/vek.lines")))
        if (line.starts_with("FeI    5194.942")) width = line.substr(75, 5);
    ASSERT_EQ(width.size(), 5u) << "the example line list lacks Fe I 5194.942";
    dir.write("LINE.template1", "FeI    5194.942      26.0     1.557          0.8128E-02\n");
    auto join = linebuild_test::run_with_input(
        TEMPLATEJOIN, dir,
        "FeI    5194.941      26.0     1.557              -2.090                    " + width + "\n");
    ASSERT_EQ(join.status, 0) << join.err;
    const std::string record = "FeI    5194.942      26.0     1.557              -2.090                    " + width;
    ASSERT_EQ(join.out, record + "\n");

    dir.write("vek.lines", "lines joined to the template\n" + join.out);
    progtest::Options options;
    options.stdin_text = progtest::slurp(example + "/boxes.dat");
    options.path_prepend = {ENGINE_DIR};
    auto r = progtest::run(EWMATCH, dir, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto rows = progtest::lines_of(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[0], " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc");
    EXPECT_EQ(rows[1], "");
    // The result row: the line's values, then the abundance found.
    EXPECT_EQ(rows[2].substr(0, 33), "FeI    5194.942   1.557  -2.090  ");
    EXPECT_NEAR(std::stod(rows[2].substr(33, 5)), std::stod(width), 0.05) << rows[2];
    EXPECT_NEAR(std::stod(rows[2].substr(38, 8)), 5.95, 0.05) << rows[2];
}

}  // namespace
