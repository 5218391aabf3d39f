// example_synthesize and linked_synthesize check lines.in and the box file
// before any engine run, and replace "vek.lines" only once every line has
// its width: a run that fails, early or partway, leaves the line list of an
// earlier run as it was. The runs that need the engine take one box of the
// example cluster in the engine-linked form: one engine run a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kEarlierList = "an earlier line list\n";
// A line of example/lines.in that the engine takes, and its record in the
// line-list layout (A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1) up to its width.
const std::string kLineIn = "FeI    4919.001  26.0  2.865  -0.342  5.95\n";
const std::string kRecordStart = "FeI    4919.001      26.0     2.865              -0.342";
// The heading of linked_synthesize's list.
const std::string kLinkedHeading = "Box table lines: widths synthesized with the engine (see lines.in)";

// Box 1 of the example cluster, in the engine-linked form.
std::string one_box() {
    const std::vector<std::string> records = progtest::lines_of(progtest::slurp(std::string(EXAMPLE_DIR) + "/boxes.dat"));
    return enginelinktest::linked_example_boxes(records.at(0) + "\n" + records.at(1) + "\n" + records.at(2) + "\n");
}

progtest::Result run(const char* exe, const progtest::WorkDir& dir, const std::string& boxes) {
    progtest::Options options;
    options.stdin_text = boxes;
    return progtest::run(exe, dir, options);
}

// Whatever its name, a partial copy of the new list would begin with the
// list's heading.
void expect_no_other_list(const progtest::WorkDir& dir, const std::string& heading) {
    for (const std::string& name : dir.files()) {
        if (name == "vek.lines") continue;
        EXPECT_FALSE(dir.read(name).starts_with(heading)) << name;
    }
}

// The list of a run of kLineIn alone: the heading and the line's record.
void expect_new_list(const progtest::WorkDir& dir) {
    EXPECT_FALSE(fs::is_symlink(dir / "vek.lines"));
    const std::vector<std::string> records = progtest::lines_of(dir.read("vek.lines"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], kLinkedHeading);
    EXPECT_EQ(records[1].size(), 80u);
    EXPECT_EQ(records[1].substr(0, kRecordStart.size()), kRecordStart);
}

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

// The line after a line with its width is one that the engine refuses, or
// one whose species code gives no atom number (checked when lines.in is
// read, naming its record). Either way the run ends without the list the
// earlier run left being replaced or cut.
TEST(Synthesize, ARefusedLineLeavesTheLineListOfAnEarlierRunAsItWas) {
    struct Case {
        std::string refused;
        int status;
        std::string err_end;  // the end of the one line on standard error
    };
    const std::string bad_model = "atomic number in columns 1-10 is not 1 .. 95\n";
    const Case cases[] = {
        {"XX      500.000  26.0  2.865  -0.342  5.95", 1, "pelko: INPUT record 2: wavelength outside 1000 .. 200000 A\n"},
        {"XX     4919.001   0.0  2.865  -0.342  5.95", 1, "pelko: INPUT record 2: species code 0 names no element\n"},
        {"XX     4919.001 -26.0  2.865  -0.342  5.95", 1, bad_model},
        {"XX     4919.001 106.0  2.865  -0.342  5.95", 1, bad_model},
        {"XX     4919.001  1e12  2.865  -0.342  5.95", 2,
         "read failed: unit 21, file \"lines.in\", record 2: species code \"1e12\" out of range\n"},
        {"XX     4919.001  26.0 99.000  -0.342  5.95", 1,
         "pelko: INPUT record 2: excitation potential must lie between 0 and the ionisation energy of Fe I\n"},
        {"XX     4919.001  26.0  2.865 -40.000  5.95", 1, "pelko: INPUT record 2: log gf out of range\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        progtest::WorkDir dir;
        dir.write("vek.lines", kEarlierList);
        dir.write("lines.in", kLineIn + c.refused + "\n");
        auto r = run(LINKED_SYNTHESIZE, dir, one_box());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(progtest::lines_of(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(r.err.ends_with(c.err_end)) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.read("vek.lines"), kEarlierList);
        EXPECT_EQ(dir.read("lines.in"), kLineIn + c.refused + "\n");
        expect_no_other_list(dir, kLinkedHeading);
    }
    // The 40-box build alike, on a first line that the engine refuses.
    progtest::WorkDir dir;
    dir.write("vek.lines", kEarlierList);
    dir.write("lines.in", "XX     4919.001  26.0  2.865 -40.000  5.95\n");
    auto r = run(EXAMPLE_SYNTHESIZE, dir, progtest::slurp(std::string(EXAMPLE_DIR) + "/boxes.dat"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "pelko: INPUT record 2: log gf out of range\n");
    EXPECT_EQ(dir.read("vek.lines"), kEarlierList);
    expect_no_other_list(dir, "Example cluster lines");
}

// "vek.lines" is replaced by renaming: a link of that name is replaced, the
// file it named is left alone; a name that no file can take ends the run
// with the failure report and leaves no partial list.
TEST(Synthesize, TheListReplacesWhatStandsUnderItsName) {
    {
        progtest::WorkDir dir;
        dir.write("lines.in", kLineIn);
        fs::create_symlink("lines.in", dir / "vek.lines");
        auto r = run(LINKED_SYNTHESIZE, dir, one_box());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(dir.read("lines.in"), kLineIn);
        expect_new_list(dir);
    }
    {
        progtest::WorkDir dir;
        dir.write("lines.in", kLineIn);
        fs::create_directory(dir / "vek.lines");
        auto r = run(LINKED_SYNTHESIZE, dir, one_box());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "write failed: file \"vek.lines\": Is a directory\n");
        EXPECT_TRUE(fs::is_directory(dir / "vek.lines"));
        expect_no_other_list(dir, kLinkedHeading);
    }
}

// A box's copy of the engine output, "output.1", is replaced after the
// box's engine run as the driver replaces it: a link of that name is
// replaced, not written through; a folder of that name ends the run with the
// failure report before the engine runs.
TEST(Synthesize, TheBoxCopyOfTheEngineOutputIsReplaced) {
    enum class Kind { folder, link };
    struct Case {
        Kind kind;
        std::string target;  // of the link
        int status;
        std::string err;
    };
    const Case cases[] = {
        {Kind::folder, "", 2, "remove failed: file \"output.1\": Is a directory\n"},
        {Kind::link, "/dev/full", 0, ""},
        {Kind::link, "lines.in", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        progtest::WorkDir dir;
        dir.write("vek.lines", kEarlierList);
        dir.write("lines.in", kLineIn);
        if (c.kind == Kind::folder) fs::create_directory(dir / "output.1");
        else fs::create_symlink(c.target, dir / "output.1");
        auto r = run(LINKED_SYNTHESIZE, dir, one_box());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.read("lines.in"), kLineIn);
        if (c.status == 0) {
            EXPECT_FALSE(fs::is_symlink(dir / "output.1"));
            expect_new_list(dir);
        } else {
            EXPECT_EQ(dir.read("vek.lines"), kEarlierList);
        }
    }
}

// `example_synthesize` reads the 40 boxes `ewmatch` reads; more box rows
// end the run with the limit report before any engine run.
TEST(Synthesize, MoreThanFortyBoxRowsAreReportedAndLeaveTheListAlone) {
    const std::string boxes = progtest::slurp(std::string(EXAMPLE_DIR) + "/boxes.dat");
    const std::vector<std::string> records = progtest::lines_of(boxes);
    progtest::WorkDir dir;
    dir.write("vek.lines", kEarlierList);
    dir.write("lines.in", kLineIn);
    auto r = run(EXAMPLE_SYNTHESIZE, dir, boxes + records.back() + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "example_synthesize: limit of 40 boxes reached, input left unprocessed\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("vek.lines"), kEarlierList);
    EXPECT_FALSE(dir.exists("INPUT"));  // no engine run
}

}  // namespace
