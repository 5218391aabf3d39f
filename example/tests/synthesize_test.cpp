// example_synthesize and linked_synthesize check lines.in whole before they
// touch "vek.lines": a list that cannot be read ends the run with the
// failure report naming its record, and the line list of an earlier run
// stays as it was. No engine runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/progtest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

TEST(Synthesize, ALinesFileThatCannotServeLeavesTheLineListAlone) {
    const std::string boxes = progtest::slurp(std::string(EXAMPLE_DIR) + "/boxes.dat");
    // Records are numbered as the file holds them, comments and blank
    // records included.
    const std::string head = "# id, wavelength, code, ep, log gf, abundance\nFeI    4919.001  26.0  2.865  -0.342  5.95\n";
    const std::string failed = "read failed: unit 21, file \"lines.in\"";
    enum class Kind { missing, directory, file };
    struct Case {
        Kind kind;
        std::string lines_in, err;
    };
    const Case cases[] = {
        {Kind::missing, "", "open failed: unit 21, file \"lines.in\": file does not exist\n"},
        {Kind::directory, "", "open failed: unit 21, file \"lines.in\": is a directory\n"},
        {Kind::file, "# nothing yet\n\n   \n", failed + ": no line records\n"},
        {Kind::file, "FeI    4919.001  26.0  2.865  -0.342\n", failed + ", record 1: fewer than six values\n"},
        {Kind::file, head + "\nFeI    5194.942  26.0  1.557  -2.090\n", failed + ", record 4: fewer than six values\n"},
        {Kind::file, head + "FeI    5194.942  26.0  1.557  -2.090  nan\n",
         failed + ", record 3: \"nan\" is not a finite number\n"},
        {Kind::file, head + "FeI    5194.942  26.0  inf  -2.090  5.95\n",
         failed + ", record 3: \"inf\" is not a finite number\n"},
        {Kind::file, head + "FeI    5194.942  26.0  1.557  -2.090  1e999\n",
         failed + ", record 3: \"1e999\" is not a finite number\n"},
        {Kind::file, head + "FeI    5194.942  Fe  1.557  -2.090  5.95\n", failed + ", record 3: \"Fe\" is not a number\n"},
    };
    for (const char* exe : {EXAMPLE_SYNTHESIZE, LINKED_SYNTHESIZE}) {
        const bool linked = std::string(exe) == LINKED_SYNTHESIZE;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(exe) + ": " + c.err);
            progtest::WorkDir dir;
            dir.write("vek.lines", "an earlier line list\n");
            if (c.kind == Kind::directory) std::filesystem::create_directory(dir / "lines.in");
            if (c.kind == Kind::file) dir.write("lines.in", c.lines_in);
            progtest::Options options;
            options.stdin_text = linked ? enginelinktest::linked_example_boxes(boxes) : boxes;
            auto r = progtest::run(exe, dir, options);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(dir.read("vek.lines"), "an earlier line list\n");
            EXPECT_FALSE(dir.exists("INPUT"));  // no engine run
        }
    }
}

}  // namespace
