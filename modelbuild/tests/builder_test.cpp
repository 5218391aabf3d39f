// The model-atmosphere builder's routines, called in-process on the real
// grid and on small grid files of the test grid directory.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "modelbuild/atmobuild.hpp"
#include "modelbuild/tests/builder_fixture.hpp"

namespace {

// The two range checks treat this value differently: chkpar refuses it for Teff and log g, while
// getmdl replaces it by +1.0 for [Fe/H].
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The depth lines of one model of a real grid file, as written in it.
std::vector<std::string> grid_lines(const char* code, const char* teff_logg_line) {
    std::istringstream in(progtest::slurp(std::string(CA_REAL_GRID_DIR) + code));
    std::string line;
    std::vector<std::string> out;
    bool in_block = false, found = false;
    while (std::getline(in, line)) {
        if (line.rfind("MODEL", 0) == 0) {
            // The first matching block wins, as in prtmdl, and the next MODEL line ends it.
            if (found) break;
            std::getline(in, line);
            // The label is compared as text, so a caller must spell it as the grid file does, for
            // example "4250. 1.50000". Without a match the result is empty.
            in_block = found = (line == teff_logg_line);
            continue;
        }
        if (in_block) out.push_back(line);
    }
    return out;
}

std::string pad(std::string s, std::size_t n) {
    // A resize also cuts a string longer than n, so the result has exactly n columns.
    s.resize(n, ' ');
    return s;
}

using progtest::lines_of;

// ---- bounds and snapping -------------------------------------------------

TEST_F(BuilderTest, ChkparBoundsAndOneSidedSnapping) {
    // Rows with a message leave the remaining fields at zero; the loop does not look at them.
    struct Case {
        double teff, logg;
        const char* message;  // nullptr: accepted
        double teff_after = 0, logg_after = 0;
        int teff_exact = 0, logg_exact = 0;
        double t1 = 0, t2 = 0, g1 = 0, g2 = 0;
    };
    // The rows sit on both sides of each limit. 4250.5 is exactly 0.5 above its grid value and is
    // not snapped, because the test is a strict less-than. 4249.7 is closer to 4250, but it is
    // measured from 4000 and stays as it is.
    const Case cases[] = {
        {4250.3, 2.0, nullptr, 4250, 2.0, 1, 1, 4250, 4250, 2.0, 2.0},
        {4250.5, 2.0, nullptr, 4250.5, 2.0, 0, 1, 4250, 4500, 2.0, 2.0},
        {4249.7, 2.0, nullptr, 4249.7, 2.0, 0, 1, 4000, 4250, 2.0, 2.0},
        {10000, 2.0, nullptr, 10000, 2.0, 1, 1, 10000, 10000, 2.0, 2.0},
        {3500, 2.0, nullptr, 3500, 2.0, 1, 1, 3500, 3500, 2.0, 2.0},
        {9999.9, 2.0, nullptr, 9999.9, 2.0, 0, 1, 9750, 10000, 2.0, 2.0},
        {4000, 5.0, nullptr, 4000, 5.0, 1, 1, 4000, 4000, 5.0, 5.0},
        {4000, 0.0, nullptr, 4000, 0.0, 1, 1, 4000, 4000, 0.0, 0.0},
        {4000, 4.999, nullptr, 4000, 4.999, 1, 0, 4000, 4000, 4.5, 5.0},
        {4000, 0.004, nullptr, 4000, 0.0, 1, 1, 4000, 4000, 0.0, 0.0},
        {4000, 2.504, nullptr, 4000, 2.5, 1, 1, 4000, 4000, 2.5, 2.5},
        {4000, 2.506, nullptr, 4000, 2.506, 1, 0, 4000, 4000, 2.5, 3.0},
        {4000, 2.4999, nullptr, 4000, 2.4999, 1, 0, 4000, 4000, 2.0, 2.5},
        {10000.2, 2.0, "ERROR: TEMPERATURE IS OUT OF BOUNDS\n"},
        {3499.9, 2.0, "ERROR: TEMPERATURE IS OUT OF BOUNDS\n"},
        {kNaN, 2.0, "ERROR: TEMPERATURE IS OUT OF BOUNDS\n"},
        {3000, -1.0, "ERROR: TEMPERATURE IS OUT OF BOUNDS\n"},  // Teff is tested first
        {4000, -0.001, "ERROR: GRAVITY IS OUT OF BOUNDS\n"},
        {4000, 5.001, "ERROR: GRAVITY IS OUT OF BOUNDS\n"},
        {4000, kNaN, "ERROR: GRAVITY IS OUT OF BOUNDS\n"},
    };
    for (const auto& c : cases) {
        // The output is compared whole, so each case needs a capture that holds nothing from the
        // case before.
        recapture();
        double teff = c.teff, logg = c.logg, tb[2] = {0, 0}, gb[2] = {0, 0};
        // chkpar sets the flags to 0 or 1, so a flag it left untouched would show up as -1.
        int ge = -1, te = -1;
        // run_end gives -1 when the call returns normally and the exit status when the call ends
        // the run.
        int status = run_end([&] { atmobuild::chkpar(ge, te, teff, logg, tb, gb); });
        std::string out = stdout_text();
        SCOPED_TRACE(testing::Message() << c.teff << " " << c.logg);
        if (c.message) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out, c.message);
            continue;
        }
        EXPECT_EQ(status, -1);
        EXPECT_EQ(out, "");
        // Exact equality is meant: a snapped value that was merely close to the grid value would
        // not be found by prtmdl.
        EXPECT_EQ(teff, c.teff_after);
        EXPECT_EQ(logg, c.logg_after);
        EXPECT_EQ(te, c.teff_exact);
        EXPECT_EQ(ge, c.logg_exact);
        EXPECT_EQ(tb[0], c.t1);
        EXPECT_EQ(tb[1], c.t2);
        EXPECT_EQ(gb[0], c.g1);
        EXPECT_EQ(gb[1], c.g2);
    }
}

// ---- clamping ------------------------------------------------------------

TEST_F(BuilderTest, MetallicityIsClampedInTheCallersVariable) {
    // A one-model +1.0 grid of the test grid directory.
    write_test_grid("ap10", "test grid\nMODEL\n4250. 1.5\n 1.0 4000.0 1.0E+03 1.0E+10\n");
    struct Case {
        double feh;
        const char* message;
        double after;
    };
    // Teff 4250 and log g 1.5 are both on the grid, so the single model in the +1.0 file is enough
    // for the first three rows. The last two rows use the -3.5 grid instead.
    const Case cases[] = {
        {1.3, "STAR IS MORE METAL RICH THAN +1.0: +1.0 MODEL USED\n", 1.0},
        {kNaN, "STAR IS MORE METAL RICH THAN +1.0: +1.0 MODEL USED\n", 1.0},
        {1.0, "", 1.0},
        {-3.5, "", -3.5},
        {-4.0, "STAR IS MORE METAL POOR THAN -3.5: -3.5 MODEL USED\n", -3.5},
    };
    for (const auto& c : cases) {
        recapture();
        double teff = 4250, logg = 1.5, feh = c.feh;
        // Unlike Teff and log g out of bounds, [Fe/H] out of range does not end the run.
        EXPECT_EQ(run_end([&] { atmobuild::getmdl(teff, logg, feh); }), -1);
        EXPECT_EQ(stdout_text(), c.message) << c.feh;
        // setlif writes this variable into the NATOMS record, so it must hold the [Fe/H] of the
        // model really used.
        EXPECT_EQ(feh, c.after) << c.feh;
        EXPECT_TRUE(exists("model"));
    }
    remove_test_grid("ap10");
}

// ---- extractions, interpolations and working files -------------------------

TEST_F(BuilderTest, WorkingFilesShowWhichExtractionsAndInterpolationsRan) {
    struct Case {
        double teff, logg, feh;
        std::vector<std::string> files;
    };
    // Each row puts a different set of the three parameters off the grid. The lists are in sorted
    // order, and "model" is in none of them because setlif deletes it after copying.
    const Case cases[] = {
        {4250, 1.5, -1.5, {"MODEL"}},
        {4300, 1.5, -1.5, {"MOD1", "MOD2", "MODEL"}},
        {4250, 1.7, -1.5, {"MOD1", "MOD2", "MODEL"}},
        {4300, 1.7, -1.5, {"MOD1", "MOD2", "MOD3", "MOD4", "MOD5", "MOD6", "MODEL"}},
        {4250, 1.5, -1.25, {"M1", "M2", "MODEL"}},
        {4300, 1.7, -1.25, {"M1", "M2", "MOD1", "MOD2", "MOD3", "MOD4", "MOD5", "MOD6", "MODEL"}},
    };
    for (const auto& c : cases) {
        // Working tables are not deleted by the builder, so those of an earlier case would
        // otherwise be counted as this one's.
        for (const auto& f : dir_.files()) std::filesystem::remove(dir_ / f);
        double teff = c.teff, logg = c.logg, feh = c.feh, micro = 2.0;
        EXPECT_EQ(run_end([&] { atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0); }), -1);
        EXPECT_EQ(dir_.files(), c.files) << c.teff << " " << c.logg << " " << c.feh;
    }
    // Off the [Fe/H] grid the MOD tables are those of the poorer grid,
    // whose pass runs second: MOD1 is the (4250, 1.5) model of am15.
    auto mod1 = lines_of(file("MOD1"));
    // Teff is 4300 in the last case, so MOD1 holds the lower corner of the bracket, 4250 K, at log
    // g 1.5.
    auto grid = grid_lines("am15", "4250. 1.50000");
    ASSERT_EQ(mod1.size(), grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) EXPECT_EQ(mod1[k], pad(grid[k].substr(0, 80), 80));
}

TEST_F(BuilderTest, SnappedValuesStayInTheCallersVariables) {
    // Teff lies 0.3 K above 4250 and log g 0.004 above 2.5, both inside the snapping limits.
    double teff = 4250.3, logg = 2.504, feh = -1.5, micro = 2.0;
    atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
    EXPECT_EQ(teff, 4250.0);
    EXPECT_EQ(logg, 2.5);
    // The title shows the values as passed.
    EXPECT_EQ(lines_of(file("MODEL"))[1].substr(0, 40), "  4250./   2.5/   -1.5      mic = 2.0000");
    // After snapping, both values count as exact, so one extraction writes "model" directly and no
    // MOD table appears.
    EXPECT_EQ(dir_.files(), std::vector<std::string>{"MODEL"});
}

TEST_F(BuilderTest, AHoleInTheGridEndsTheRunWithItsMessage) {
    // Each value is within bounds and on its own grid axis, so chkpar accepts the point and the
    // gap is noticed in prtmdl, which ends the run with status 1.
    double teff = 5000, logg = 1.0, feh = -3.0, micro = 2.0;
    recapture();
    EXPECT_EQ(run_end([&] { atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0); }), 1);
    EXPECT_EQ(stdout_text(), "COULD NOT FIND FILE T =  5000.  LOGG =   1.00\n");
}

// ---- grid extraction scan rules -----------------------------------------

TEST_F(BuilderTest, GridScanRules) {
    // The visible text takes 27 columns and the blanks 53, so "CUT" starts in column 81, just past
    // what a depth record keeps.
    const std::string long_line = " 3.0 4250.0 3.0E+03 3.0E+10" + std::string(53, ' ') + "CUT";
    // The text holds one trap for each scan rule. The word MODEL inside a header line must not
    // open a block, and log g 1.49 must not pass for 1.5. Teff and log g may stand on separate
    // lines, with the rest of the log g line skipped. The last line has no newline and still
    // counts as a record.
    write_test_grid("ap10",
                    "Test grid, header line 1\n"
                    "header line 2, MODEL not in column 1\n"
                    "MODELS of the test\n"
                    "4000. 1.5\n"
                    " 1.0 4000.0 1.0E+03 1.0E+10\n"
                    "MODEL\n"
                    "4250. 1.49\n"
                    " 9.0 4250.0 9.0E+03 9.0E+10\n"
                    "MODEL\n"
                    "4250.\n"
                    "1.50 extra values ignored\n"
                    " 2.0 4250.0 2.0E+03 2.0E+10\n" +
                        long_line + "\n"
                    "MODEL\n"
                    "4250. 1.5\n"
                    " 7.0 4250.0 7.0E+03 7.0E+10\n"
                    "MODEL\n"
                    "4500. 1.5\n"
                    " 5.0 4500.0 5.0E+03 5.0E+10\n"
                    " 6.0 4500.0 6.0E+03 6.0E+10");
    struct Case {
        double teff, logg;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {4000, 1.5, {" 1.0 4000.0 1.0E+03 1.0E+10"}},                     // "MODELS" opens a block
        {4250, 1.5, {" 2.0 4250.0 2.0E+03 2.0E+10", long_line.substr(0, 80)}},  // first duplicate, cut at 80
        {4500, 1.5, {" 5.0 4500.0 5.0E+03 5.0E+10", " 6.0 4500.0 6.0E+03 6.0E+10"}},  // last block
    };
    for (const auto& c : cases) {
        // The last argument, 1.0, selects the code "ap10", the file written above.
        atmobuild::prtmdl(c.teff, c.logg, "MOD1    ", 1.0);
        std::vector<std::string> want;
        for (const auto& r : c.records) want.push_back(pad(r, 80));
        EXPECT_EQ(lines_of(file("MOD1")), want) << c.teff;
    }
    // A missing point: the message names the point searched; the table
    // keeps its older content.
    recapture();
    EXPECT_EQ(run_end([] { atmobuild::prtmdl(4750.0, 1.5, "MOD1    ", 1.0); }), 1);
    EXPECT_EQ(stdout_text(), "COULD NOT FIND FILE T =  4750.  LOGG =   1.50\n");
    // Two records are what the 4500 K case left there: prtmdl opens and rewinds the table but
    // writes nothing when no block matches.
    EXPECT_EQ(lines_of(file("MOD1")).size(), 2u);
    remove_test_grid("ap10");
}

TEST_F(BuilderTest, ABlockWithoutDepthLinesIsAMissingGridPoint) {
    // The models at 4500 K and 5000 K have a label but no depth lines, one followed by another
    // block and one by the end of the file.
    const std::string grid = "MODEL\n4000. 1.5\n 1.0 4000.0 1.0E+03 1.0E+10\n"
                             "MODEL\n4250. 1.5\n 2.0 4250.0 2.0E+03 2.0E+10\n"
                             "MODEL\n4500. 1.5\n"
                             "MODEL\n4750. 1.5\n 4.0 4750.0 4.0E+03 4.0E+10\n"
                             "MODEL\n5000. 1.5\n";
    write_test_grid("ap10", grid);
    // A build between 4000 and 4250 K leaves the 4000 K table in "MOD1".
    double teff = 4100, logg = 1.5, feh = 1.0, micro = 2.0;
    atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
    // setlif is the routine that opens "MODEL", and a failed extraction ends the run before it.
    // The file must therefore still equal this copy after each failing build below.
    const std::string model = file("MODEL");
    struct Case {
        double teff;
        const char* message;
    };
    // 4600 K is bracketed by 4500 and 4750, so the message names 4500, the first corner extracted.
    // 5000 K is a grid point and is looked up directly.
    const Case cases[] = {
        {4600, "COULD NOT FIND FILE T =  4500.  LOGG =   1.50\n"},  // an empty block between two others
        {5000, "COULD NOT FIND FILE T =  5000.  LOGG =   1.50\n"},  // an empty block at the end of the file
    };
    for (const auto& c : cases) {
        // make_kurucz takes Teff by reference and may change it, so it is set afresh for each
        // case.
        teff = c.teff;
        recapture();
        EXPECT_EQ(run_end([&] { atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0); }), 1) << c.teff;
        EXPECT_EQ(stdout_text(), c.message);
        EXPECT_EQ(file("MODEL"), model);  // no model of mixed tables
    }
    remove_test_grid("ap10");
}

TEST_F(BuilderTest, GridFilesWithDosLineEndsReadAsTheyLook) {
    write_test_grid("ap10", "header\r\nMODEL\r\n4250. 1.5\r\n 2.0 4250.0 2.0E+03 2.0E+10\r\n"
                            " 3.0 4250.0 3.0E+03 3.0E+10\r\nMODEL\r\n4500. 1.5\r\n");
    atmobuild::prtmdl(4250.0, 1.5, "MOD1    ", 1.0);
    // Were the carriage returns kept, the log g token would be "1.5" with one attached, and each
    // record would carry one in column 28.
    EXPECT_EQ(lines_of(file("MOD1")), (std::vector<std::string>{pad(" 2.0 4250.0 2.0E+03 2.0E+10", 80),
                                                                pad(" 3.0 4250.0 3.0E+03 3.0E+10", 80)}));
    remove_test_grid("ap10");
}

TEST_F(BuilderTest, MalformedOrMissingGridFilesEndTheRunThroughTheLayer) {
    const std::string path = std::string(CA_TEST_GRID_DIR) + "ap10";
    struct Case {
        const char* content;  // nullptr: no grid file
        std::string report;
    };
    // In the second row Teff is read, but the lines run out before log g. In the third the open on
    // unit 11 fails before any index is built.
    const Case cases[] = {
        {"MODEL\n4000. x1.5\n", "read failed: unit 11, file \"" + path + "\": bad real \"x1.5\"\n"},
        {"MODEL\n4000.\n", "read failed: unit 11, file \"" + path + "\": end of file\n"},
        {nullptr, "open failed: unit 11, file \"" + path + "\": file does not exist\n"},
    };
    for (const auto& c : cases) {
        if (c.content) write_test_grid("ap10", c.content);
        else remove_test_grid("ap10");
        // These reports go to standard error, while the builder's own refusals are written to unit
        // 6 and checked as standard output.
        testing::internal::CaptureStderr();
        int status = run_end([] { atmobuild::prtmdl(4250.0, 1.5, "MOD1    ", 1.0); });
        // A failure inside the record layer ends the run with status 2; the builder's own refusals
        // end it with 1.
        EXPECT_EQ(status, 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
    // A block found before the malformed part is still extracted.
    write_test_grid("ap10", "MODEL\n4250. 1.5\n 1.0 2.0 3.0 4.0\nMODEL\nbad\n");
    // The index keeps the blocks read before the bad token, and prtmdl reports the stored failure
    // just when none of them matches.
    EXPECT_EQ(run_end([] { atmobuild::prtmdl(4250.0, 1.5, "MOD1    ", 1.0); }), -1);
    EXPECT_EQ(lines_of(file("MOD1")), std::vector<std::string>{pad(" 1.0 2.0 3.0 4.0", 80)});
    remove_test_grid("ap10");
}

// ---- the engine model file ---------------------------------------------------

TEST_F(BuilderTest, EngineModelFileByteForByte) {
    // The three records try the 44-column cut from each side: d1 has 27 columns and is padded, d2
    // fills exactly 44, and d3 carries text in columns 78 to 80 that must vanish.
    const std::string d1 = " 1.0 4000.0 1.0E+03 1.0E+10";
    const std::string d2 = "  12.345678       4000.0 2.000E+03 1.000E-02";
    const std::string d3 = std::string(" 3.0 4250.0 3.0E+03 3.0E+10") + std::string(50, ' ') + "XYZ";
    struct Case {
        int depth_records;
        double micro, feh;
        int iatom;
        double abund;
        std::string title;
        std::string tail;
    };
    std::string title = rio::blanks(80);
    title.replace(0, 40, "  4250./   1.5/   -1.5      mic = 1.8000");
    // A microturbulence of 12 needs seven columns as 12.0000, one more than F6.4 offers, so the
    // title field fills with asterisks. The separate F13.2 record still holds the value.
    std::string big_title = rio::blanks(80);
    big_title.replace(0, 40, "  4250./   1.5/   -1.5      mic = ******");
    // The second row has iatom 0, so its tail has no atom line although an abundance is passed.
    // The rows with 64 and 100 records make the vector kept inside setlif grow beyond its earlier
    // length.
    const Case cases[] = {
        {3, 1.8, -1.5, 26, 6.0, title,
         "         1.80\nNATOMS        1          -1.50\n        26         6.0000\nNMOL          0\n"},
        {3, 1.8, 1.0, 0, 6.0, title, "         1.80\nNATOMS        0           1.00\nNMOL          0\n"},
        {3, 12.0, -1.5, 26, -1.2, big_title,
         "        12.00\nNATOMS        1          -1.50\n        26        -1.2000\nNMOL          0\n"},
        {64, 1.8, -1.5, 26, 6.0, title,
         "         1.80\nNATOMS        1          -1.50\n        26         6.0000\nNMOL          0\n"},
        {100, 1.8, -1.5, 26, 6.0, title,
         "         1.80\nNATOMS        1          -1.50\n        26         6.0000\nNMOL          0\n"},
    };
    for (const auto& c : cases) {
        std::string model, depth;
        const std::string recs[3] = {d1, d2, d3};
        for (int k = 0; k < c.depth_records; ++k) {
            model += recs[k % 3] + "\n";
            depth += pad(recs[k % 3].substr(0, 44), 44) + "\n";
        }
        dir_.write("model", model);
        // The whole file is compared below, so any remainder of this longer content would fail the
        // test.
        dir_.write("MODEL", std::string(20000, 'x') + "\n");  // an older, longer file
        atmobuild::setlif(c.micro, c.feh, c.iatom, c.abund, c.title);
        // setlif leaves unit 7 open. Closing it cuts the old content after the last record, which
        // must happen before the file is read back.
        rio::close(7);
        std::string count = std::to_string(c.depth_records);
        // The count is right-justified in 15 columns: 64 gets 13 blanks in front, 100 gets 12.
        std::string expected = "KURTYPE\n" + c.title + "\n" + std::string(15 - count.size(), ' ') + count +
                               "\n5000.0\n" + depth + c.tail;
        EXPECT_EQ(file("MODEL"), expected) << c.depth_records;
        EXPECT_FALSE(exists("model"));
    }
}

TEST_F(BuilderTest, TitleShowsAMicroturbulenceOfTenAsAsterisks) {
    double teff = 4250, logg = 1.5, feh = -1.5, micro = 10.0;
    atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
    auto lines = lines_of(file("MODEL"));
    EXPECT_EQ(lines[1], pad("  4250./   1.5/   -1.5      mic = ******", 80));
    EXPECT_EQ(lines[2], "             72");
    // Four header records come first, then 72 depth records, so index 76 is the microturbulence.
    // It prints in full here, because F13.2 has room where the title's F6.4 has not.
    EXPECT_EQ(lines[4 + 72], "        10.00");
}

TEST_F(BuilderTest, GridPointModelReachesTheEngineUnchanged) {
    double teff = 4250, logg = 1.5, feh = -1.5, micro = 1.8;
    atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
    std::string expected = "KURTYPE\n" + pad("  4250./   1.5/   -1.5      mic = 1.8000", 80) +
                           "\n             72\n5000.0\n";
    // No interpolation runs at a grid point, so the depth text must come through character for
    // character, apart from the cut to 44 columns.
    for (const auto& l : grid_lines("am15", "4250. 1.50000")) expected += pad(l.substr(0, 44), 44) + "\n";
    expected += "         1.80\nNATOMS        1          -1.50\n        26         6.0000\nNMOL          0\n";
    EXPECT_EQ(file("MODEL"), expected);
}

// ---- independent check of the interpolation ---------------------------------

std::vector<std::array<double, 4>> grid_model(const char* code, double teff, double logg) {
    char label[32];
    // This spells the label as grid_lines expects it: 4250 and 1.5 become "4250. 1.50000".
    std::snprintf(label, sizeof label, "%.0f. %.5f", teff, logg);
    std::vector<std::array<double, 4>> out;
    for (const auto& l : grid_lines(code, label)) {
        std::istringstream in(l);
        std::array<double, 4> v{};
        in >> v[0] >> v[1] >> v[2] >> v[3];
        out.push_back(v);
    }
    return out;
}

// A unit in the last printed place of each column of a depth record
// (G15.8 with 8 significant digits, F9.1, 1P E10.3 with 4).
double last_place(int column, double v) {
    if (column == 1) return 0.1;
    double digits = column == 0 ? 8 : 4;
    // For 2000 in the third column the exponent is 3, and 3 - 4 + 1 = 0 gives a unit of 1, the
    // last digit of 2.000E+03. For 12.345678 in the first column it is 1 - 8 + 1 = -6, a unit of
    // 0.000001.
    double e = std::floor(std::log10(std::fabs(v)));
    return std::pow(10.0, e - digits + 1);
}

TEST_F(BuilderTest, OffGridModelsAreTheTrilinearInterpolationOfTheirGridModels) {
    struct Case {
        double teff, logg, feh;
        const char *rich, *poor;
        double feh_rich, feh_poor;
    };
    // All three parameters are off the grid in each row, so every build goes through eight
    // extractions and seven interpolations. The codes and [Fe/H] values name the neighbours getmdl
    // should choose.
    const Case cases[] = {
        {4321.0, 1.73, -1.37, "am10", "am15", -1.0, -1.5},
        {5777.0, 4.44, -0.21, "ap00", "am05", 0.0, -0.5},
        {4012.5, 0.81, -2.9, "am25", "am30", -2.5, -3.0},
    };
    for (const auto& c : cases) {
        // The builder gets copies, because the expected values below are worked out from the
        // parameters as requested.
        double teff = c.teff, logg = c.logg, feh = c.feh, micro = 2.0;
        atmobuild::make_kurucz(teff, logg, feh, micro, 26, 6.0);
        // The brackets are worked out here without chkpar, so a wrong choice of corners there
        // shows as a difference. For 4012.5 K and log g 0.81 they are 4000 and 4250, 0.5 and 1.0.
        double t1 = 250 * std::floor(c.teff / 250), t2 = t1 + 250;
        double g1 = 0.5 * std::floor(c.logg / 0.5), g2 = g1 + 0.5;
        auto at = [&](const char* code, double t, double g) { return grid_model(code, t, g); };
        auto lines = lines_of(file("MODEL"));
        std::size_t n = 1000;
        const char* codes[2] = {c.rich, c.poor};
        // The indices are [Fe/H] (richer, poorer), Teff (lower, upper) and log g (lower, upper).
        std::vector<std::array<double, 4>> m[2][2][2];
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    m[f][i][j] = at(codes[f], i ? t2 : t1, j ? g2 : g1);
                    // The shortest of the eight models sets the number of depths that the result
                    // can have.
                    n = std::min(n, m[f][i][j].size());
                }
        ASSERT_EQ(lines[2], std::string(13, ' ') + std::to_string(n)) << c.teff;
        // Each weight is the share of the second neighbour. The first case gives wg = 0.23 / 0.5 =
        // 0.46 and wt = 71 / 250 = 0.284.
        double wg = (c.logg - g1) / (g2 - g1), wt = (c.teff - t1) / (t2 - t1);
        // The grid runs from rich to poor, so the distance is taken from the richer side: -1.37
        // between -1.0 and -1.5 gives 0.37 / 0.5 = 0.74.
        double wf = (c.feh_rich - c.feh) / (c.feh_rich - c.feh_poor);
        for (std::size_t k = 0; k < n; ++k) {
            std::istringstream in(lines[4 + k]);
            std::array<double, 4> got{};
            in >> got[0] >> got[1] >> got[2] >> got[3];
            for (int col = 0; col < 4; ++col) {
                // Exact interpolation, and the bound of the error that the
                // rounding of each stage's table to its printed precision
                // leaves: half a unit of that stage's last place, carried
                // on with the weights of the later stages.
                auto stage = [&](double a, double ea, double b, double eb, double w, double& err) {
                    double v = a + (b - a) * w;
                    // The incoming errors are weighted like the values they belong to, and this
                    // stage's own rounding is added on top.
                    err = (1 - w) * ea + w * eb + 0.5 * last_place(col, v);
                    return v;
                };
                double at_feh[2], err_feh[2];
                // The stages follow the builder's order: log g, then Teff, then [Fe/H]. The exact
                // value would be the same in another order, but the bound would not, since it
                // depends on which tables were rounded on the way.
                for (int f = 0; f < 2; ++f) {
                    double at_t[2], err_t[2];
                    for (int i = 0; i < 2; ++i)
                        at_t[i] = stage(m[f][i][0][k][col], 0, m[f][i][1][k][col], 0, wg, err_t[i]);
                    at_feh[f] = stage(at_t[0], err_t[0], at_t[1], err_t[1], wt, err_feh[f]);
                }
                double err = 0;
                double want = stage(at_feh[0], err_feh[0], at_feh[1], err_feh[1], wf, err);
                // The small factor leaves room for the rounding of this check's own double
                // arithmetic.
                EXPECT_LE(std::fabs(got[col] - want), err * (1 + 1e-9))
                    << c.teff << " record " << k + 1 << " column " << col + 1;
            }
        }
    }
}

}  // namespace
