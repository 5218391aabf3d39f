// widegroups and narrowgroups run as programs on small invented lists; the
// expected records are written field by field from the walk's rules, and a
// random test compares both programs with a model of the walk written from
// its results rather than its steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "linetools/tests/linebuild_test.hpp"

namespace {

using linebuild_test::cols;
using linebuild_test::file_of;
using linebuild_test::line_list_record;

const std::string kWide = WIDEGROUPS;
const std::string kNarrow = NARROWGROUPS;
const std::string k20Blanks(20, ' ');

progtest::Result run_walk(const std::string& exe, const progtest::WorkDir& dir) {
    return linebuild_test::run_with_input(exe, dir, "");
}

TEST(Widegroups, SkipThenAGroupOfThreeThenASecondGroup) {
    progtest::WorkDir dir;
    dir.write("ca.lines", file_of({"selected lines",
                                   line_list_record("CaI", "5000.000", "26.0", "2.500", "-1.000", "45.6"),
                                   line_list_record("CaI", "5010.000", "20.0", "1.000", "-0.500", "80.2")}));
    dir.write("gfCNall.ln1",
              file_of({
                  // 2 Å below the first selected line: skipped.
                  cols({"  4998.000", "      26.0", "     1.000", "    -1.000", "       0.0", "       0.0", "       0.0"}),
                  // 0.5 Å below, in the window: the group's first line. Fields
                  // 2, 5 and 6 are spelled oddly and must pass unchanged.
                  cols({"    4999.5", "  2.20E+01", "    1.0000", "    -3.000", "   -7.25d0", "  .500E+01", "      99.9"}),
                  // The selected line itself with EP 2.53: 2.53f - 2.5f is
                  // 0.0299999714 <= 0.03f (0.0299999993), so it takes EP 2.500 and
                  // log gf -1.000.
                  cols({"  5000.000", "     26.00", "     2.530", "    -2.000", "    1.0e-8", "          ", "          "}),
                  // 0.01 Å off (5000.01f - 5000 = 0.009765625) but species 26.1,
                  // not 26.0: keeps its own EP and log gf.
                  cols({"  5000.010", "      26.1", "     2.500", "    -0.250", "       1.5", "       2.5", "       0.0"}),
                  // 5000.6f is 5000.60009765625: 0.6000977 > 0.6f, just outside;
                  // the walk moves to the second selected line, below whose
                  // window it lies: skipped.
                  cols({"  5000.600", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "       0.0"}),
                  // Only 40 columns: read as padded with blanks.
                  cols({"  5009.500", "      20.0", "     1.000", "    -0.700"}),
                  // 5010.02f - 5010 = 0.02001953 > 0.02f: same species and EP
                  // within 0.01, yet not the selected line.
                  cols({"  5010.020", "      20.0", "     1.010", "    -0.900", "          ", "          ", "          "}),
                  // Above the last window: the selection list ends the run.
                  cols({"  5011.000", "      20.0", "     1.000", "    -1.000", "       0.0", "       0.0", "       0.0"}),
              }));
    auto r = run_walk(kWide, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // EW 45.6f = 45.5999985 and 80.2f = 80.1999969 round to 45.600 and 80.200;
    // wavelengths are rewritten (f10.3), negative after a group's first line.
    EXPECT_EQ(r.out,
              file_of({
                  cols({"  4999.500", "  2.20E+01", "    1.0000", "    -3.000", "   -7.25d0", "  .500E+01", "    45.600"}),
                  cols({" -5000.000", "     26.00", "     2.500", "    -1.000", "    1.0e-8", "          ", "    45.600"}),
                  cols({" -5000.010", "      26.1", "     2.500", "    -0.250", "       1.5", "       2.5", "    45.600"}),
                  cols({"  5009.500", "      20.0", "     1.000", "    -0.700", "          ", "          ", "    80.200"}),
                  cols({" -5010.020", "      20.0", "     1.010", "    -0.900", "          ", "          ", "    80.200"}),
              }));
}

TEST(Narrowgroups, SeventyColumnSelectionNarrowWindowAndEpTolerance) {
    progtest::WorkDir dir;
    // The whole record holds the four numbers, columns 61-70 the EW; text
    // after column 70 is cut off.
    dir.write("cr.list", file_of({"selected lines",
                                  cols({"  5000.000", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "      45.6", " 7.0"})}));
    dir.write("gfCNall.ln1",
              file_of({
                  // 0.3 Å below: outside the 0.2 Å window (inside the wide one).
                  cols({"  4999.700", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "       0.0"}),
                  // EP difference 0.0299999714 > 0.02f: keeps its own values.
                  cols({"  5000.000", "      26.0", "     2.530", "    -2.000", "       0.0", "       0.0", "       0.0"}),
                  // 2.515f - 2.5f = 0.0150001049 <= 0.02f: takes EP and log gf.
                  cols({"  5000.010", "      26.0", "     2.515", "    -3.000", "       0.0", "       0.0", "       0.0"}),
                  // 5000.2f is 5000.2001953125: 0.2001953 > 0.2f.
                  cols({"  5000.200", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "       0.0"}),
              }));
    auto r = run_walk(kNarrow, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, file_of({
                         cols({"  5000.000", "      26.0", "     2.530", "    -2.000", "       0.0", "       0.0", "    45.600"}),
                         cols({" -5000.010", "      26.0", "     2.500", "    -1.000", "       0.0", "       0.0", "    45.600"}),
                     }));
}

// The window edge lies exactly on the widened half-width: 1.6f - 1.0f =
// 0.600000024 = 0.6f and 0.2f - 0 = 0.2f; compared with the double 0.6 or
// 0.2 these lines would fall outside. The identity test is inclusive too:
// 0.02f - 0 is 0.02f, and the line is the selected line itself.
TEST(GroupWalk, EdgesAreTheWidenedSinglePrecisionConstants) {
    const std::string fields_5_to_6 = cols({"       0.0", "       0.0"});
    struct Case {
        std::string exe, selection_file, selection, master, out;
    } cases[] = {
        {kWide, "ca.lines", line_list_record("X", "1.000", "26.0", "1.000", "0.000", "10.0"),
         cols({"     1.600", "      26.0", "     5.000", "     0.000", fields_5_to_6, "       0.0"}),
         cols({"     1.600", "      26.0", "     5.000", "     0.000", fields_5_to_6, "    10.000"})},
        {kNarrow, "cr.list", cols({"     0.000", "      26.0", "     1.000", "     0.000", fields_5_to_6, "      10.0"}),
         cols({"     0.200", "      26.0", "     5.000", "     0.000", fields_5_to_6, "       0.0"}),
         cols({"     0.200", "      26.0", "     5.000", "     0.000", fields_5_to_6, "    10.000"})},
        {kWide, "ca.lines", line_list_record("X", "0.000", "26.0", "1.000", "-1.000", "10.0"),
         cols({"     0.020", "      26.0", "     1.000", "     0.000", fields_5_to_6, "       0.0"}),
         cols({"     0.020", "      26.0", "     1.000", "    -1.000", fields_5_to_6, "    10.000"})},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write(c.selection_file, file_of({"heading", c.selection}));
        dir.write("gfCNall.ln1", file_of({c.master}));
        auto r = run_walk(c.exe, dir);
        ASSERT_EQ(r.status, 0) << c.exe << r.err;
        EXPECT_EQ(r.out, c.out + "\n") << c.exe << " " << c.master;
    }
}

TEST(GroupWalk, EmptyListsAndMissingFiles) {
    const std::string sel_line = line_list_record("X", "5000.000", "26.0", "1.000", "0.000", "10.0");
    const std::string master_line = cols({"  5000.000", "      26.0", "     1.000", "     0.000", "       0.0", "       0.0", "       0.0"});
    struct Case {
        const char* what;
        const char* selection;  // nullptr: no file
        const char* master;
        int status;
        const char* err;
    } cases[] = {
        {"only a heading", "heading\n", "m", 0, ""},
        {"no heading either", "", "m", 0, ""},
        {"empty master list", "h+s", "", 0, ""},
        {"no selection list", nullptr, "m", 2, "open failed: unit 7, file \"ca.lines\": file does not exist\n"},
        {"no master list", "h+s", nullptr, 2, "open failed: unit 8, file \"gfCNall.ln1\": file does not exist\n"},
    };
    auto content = [&](const char* kind) -> std::string {
        std::string s = kind;
        if (s == "m") return master_line + "\n";
        if (s == "h+s") return "heading\n" + sel_line + "\n";
        return s;
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.selection) dir.write("ca.lines", content(c.selection));
        if (c.master) dir.write("gfCNall.ln1", content(c.master));
        auto r = run_walk(kWide, dir);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST(GroupWalk, BadRecordsEndTheRunWithTheFailureReportKeepingEarlierRecords) {
    const std::string master_line = cols({"  5000.000", "      26.0", "     1.000", "     0.000", "       0.0", "       0.0", "       0.0"});
    const std::string written = cols({"  5000.000", "      26.0", "     1.000", "     0.000", "       0.0", "       0.0", "    10.000"});
    // The report names the list, the record and the columns read.
    const std::string selection_ew = "read failed: unit 7, file \"ca.lines\", record 3, columns 75-80: ";
    const std::string master_numbers = "read failed: unit 8, file \"gfCNall.ln1\", record 2, columns 1-70: ";
    struct Case {
        const char* what;
        std::string selection_second, master_second;
        std::string err;
    } cases[] = {
        {"selection EW blank", line_list_record("X", "5001.000", "26.0", "1.000", "0.000", ""),
         cols({"  5001.000", "      26.0", "     1.000", "     0.000"}), selection_ew + "end of record\n"},
        {"selection EW not a number", line_list_record("X", "5001.000", "26.0", "1.000", "0.000", "abc"),
         cols({"  5001.000", "      26.0", "     1.000", "     0.000"}), selection_ew + "bad real \"abc\"\n"},
        {"master with three numbers", line_list_record("X", "5001.000", "26.0", "1.000", "0.000", "10.0"),
         cols({"  5001.000", "      26.0", "     1.000"}), master_numbers + "end of record\n"},
        {"master value not a number", line_list_record("X", "5001.000", "26.0", "1.000", "0.000", "10.0"),
         cols({"  5001.000", "      26.0", "     1.0x0", "     0.000"}), master_numbers + "bad real \"1.0x0\"\n"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("ca.lines", file_of({"heading", line_list_record("X", "5000.000", "26.0", "1.000", "0.000", "10.0"),
                                       c.selection_second}));
        dir.write("gfCNall.ln1", file_of({master_line, c.master_second}));
        auto r = run_walk(kWide, dir);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, written + "\n") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// Each pass moves one list by one record. Two lines written, one selection
// advance, then one skip per remaining master line: n master lines take
// n + 1 passes.
TEST(GroupWalk, PassLimitEndsWithAMessageWhenInputIsLeft) {
    for (long masters : {999999L, 1000000L}) {
        progtest::WorkDir dir;
        // The selected line's EP differs: no identity hit.
        dir.write("ca.lines", file_of({"heading", line_list_record("X", "1.000", "26.0", "5.000", "0.000", "10.0"),
                                       line_list_record("X", "9000.000", "26.0", "1.000", "0.000", "10.0")}));
        std::string master = "1 26 1 0\n1 26 1 0\n";
        master.reserve(static_cast<std::size_t>(masters) * 9);
        for (long n = 2; n < masters; ++n) master += "2 26 1 0\n";
        dir.write("gfCNall.ln1", master);
        auto r = run_walk(kWide, dir);
        // A 9-column record is padded to 70 columns; its wavelength field,
        // columns 1-10, is rewritten over all four numbers, and the EW fills
        // columns 61-70.
        auto written = [&](const char* wave) { return wave + std::string(50, ' ') + "    10.000\n"; };
        EXPECT_EQ(r.out, written("     1.000") + written("    -1.000")) << masters;
        if (masters == 999999L) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "widegroups: limit of 1000000 passes reached, input left unprocessed\n");
        }
    }
}

// ---- random lists against a model ------------------------------------------

struct Preset {
    std::string exe, selection_file;
    float window, ep_tolerance;
};

struct Selected {
    std::string record;
    float wave, code, ep, gf, ew;
};

struct Master {
    std::string record;
    float wave, code, ep;
};

std::string fixed(double v, const char* format) {
    char b[32];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

// The expected list from what the walk guarantees: a master line belongs to
// the first selected line whose window does not lie wholly below it; it is
// written when it is not below that window either; it is positive unless
// the master line before it was written for the same selected line; the
// identity test decides its EP and log gf.
std::string model_output(const Preset& p, const std::vector<Selected>& sel, const std::vector<Master>& mas) {
    std::string out;
    const double h = p.window;
    int previous_group = -1;  // group of the master line before, -1 if not written
    for (const auto& m : mas) {
        std::size_t g = 0;
        while (g < sel.size() && double(m.wave) - double(sel[g].wave) > h) ++g;
        if (g == sel.size()) break;  // the selection list has ended the run
        const Selected& s = sel[g];
        if (double(s.wave) - double(m.wave) > h) {
            previous_group = -1;
            continue;
        }
        const bool positive = previous_group != static_cast<int>(g);
        previous_group = static_cast<int>(g);
        std::string r = m.record;
        r.replace(0, 10, fixed(positive ? m.wave : -m.wave, "%10.3f"));
        r.replace(60, 10, fixed(s.ew, "%10.3f"));
        const double d = std::fabs(double(m.wave) - double(s.wave));
        const float dep = std::fabs(m.ep - s.ep);
        if (d <= double(0.02f) && m.code == s.code && dep <= p.ep_tolerance) {
            r.replace(20, 10, fixed(s.ep, "%10.3f"));
            r.replace(30, 10, fixed(s.gf, "%10.3f"));
        }
        out += r + "\n";
    }
    return out;
}

TEST(GroupWalk, RandomSortedListsAgreeWithTheModel) {
    const Preset presets[] = {{kWide, "ca.lines", 0.6f, 0.03f}, {kNarrow, "cr.list", 0.2f, 0.02f}};
    const double offsets[] = {0, 0.01, -0.01, 0.02, -0.02, 0.199, 0.2, -0.2, 0.201, 0.3, -0.3,
                              0.599, 0.6, -0.6, 0.601, -0.601, 1.0, -1.5};
    const double ep_offsets[] = {0, 0.015, -0.015, 0.02, 0.03, -0.03, 0.5};
    std::mt19937 rng(20240519);
    const char* const eps[] = {"1.000", "2.500", "3.750"};
    auto pick = [&](const auto& table) {
        return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)];
    };
    auto one_in = [&](int n) { return std::uniform_int_distribution<int>(1, n)(rng) == 1; };
    for (const auto& p : presets) {
        for (int run = 0; run < 25; ++run) {
            // Selected lines: sorted thousandths of an Å from 5000 Å, some
            // closer than a window.
            std::vector<long> sel_milli;
            const int nsel = std::uniform_int_distribution<int>(0, 7)(rng);
            long at = 5000000;
            for (int i = 0; i < nsel; ++i) {
                at += std::uniform_int_distribution<long>(0, 1500)(rng);
                sel_milli.push_back(at);
            }
            std::vector<Selected> sel;
            std::string sel_file = "heading\n";
            for (std::size_t i = 0; i < sel_milli.size(); ++i) {
                const std::string wave = fixed(sel_milli[i] / 1000.0, "%.3f");
                const std::string code = one_in(2) ? "26.0" : "26.1";
                const std::string ep = pick(eps);
                const std::string gf = fixed(-0.125 * static_cast<double>(i + 1), "%.3f");
                const std::string ew = fixed(10.0 + static_cast<double>(i), "%.1f");  // tells the groups apart
                std::string rec = p.selection_file == "ca.lines"
                                      ? line_list_record("S", wave.c_str(), code.c_str(), ep.c_str(), gf.c_str(), ew.c_str())
                                      : cols({fixed(std::stod(wave), "%10.3f"), "      " + code, "     " + ep,
                                              fixed(std::stod(gf), "%10.3f"), "       0.0", "       0.0",
                                              fixed(std::stod(ew), "%10.1f")});
                sel_file += rec + "\n";
                sel.push_back({rec, std::strtof(wave.c_str(), nullptr), std::strtof(code.c_str(), nullptr),
                               std::strtof(ep.c_str(), nullptr), std::strtof(gf.c_str(), nullptr),
                               std::strtof(ew.c_str(), nullptr)});
            }
            // Master lines around the selected ones, at the window edges and
            // the identity tolerances, sorted.
            std::vector<std::pair<long, std::size_t>> mas_milli;  // wavelength, selected line it came from
            const int nmas = sel.empty() ? 3 : std::uniform_int_distribution<int>(0, 40)(rng);
            for (int j = 0; j < nmas; ++j) {
                const std::size_t s = sel.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, sel.size() - 1)(rng);
                const long base = sel.empty() ? 5000000 : sel_milli[s];
                mas_milli.push_back({base + std::lround(pick(offsets) * 1000.0), s});
            }
            std::sort(mas_milli.begin(), mas_milli.end());
            std::vector<Master> mas;
            std::string mas_file;
            for (std::size_t j = 0; j < mas_milli.size(); ++j) {
                const Selected* s = sel.empty() ? nullptr : &sel[mas_milli[j].second];
                const double ep = (s ? double(s->ep) : 1.0) + pick(ep_offsets);
                const std::string code = s && !one_in(3) ? (s->code == 26.0f ? "      26.0" : "      26.1") : "      26.1";
                // Field 5 numbers the master lines, so that the output can
                // be traced back to them.
                std::string rec = cols({fixed(mas_milli[j].first / 1000.0, "%10.3f"), code, fixed(ep, "%10.3f"),
                                        "    -9.000", fixed(static_cast<double>(j), "%10.0f"), "       0.0", "       0.0"});
                mas_file += rec + "\n";
                mas.push_back({rec, std::strtof(rec.substr(0, 10).c_str(), nullptr),
                               std::strtof(code.c_str(), nullptr), std::strtof(rec.substr(20, 10).c_str(), nullptr)});
            }
            progtest::WorkDir dir;
            dir.write(p.selection_file, sel_file);
            dir.write("gfCNall.ln1", mas_file);
            auto r = run_walk(p.exe, dir);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(r.out, model_output(p, sel, mas)) << p.exe << " run " << run << "\n" << sel_file << mas_file;

            // What the walk promises, checked on the output itself: each
            // master line at most once and in order, each group opened by a
            // positive wavelength.
            long last_index = -1;
            std::string last_ew;
            for (const auto& line : progtest::lines_of(r.out)) {
                const long index = std::stol(line.substr(40, 10));
                EXPECT_GT(index, last_index);
                last_index = index;
                const std::string ew = line.substr(60, 10);
                if (ew != last_ew) {
                    EXPECT_NE(line[1], '-') << line;
                }
                last_ew = ew;
            }
        }
    }
}

}  // namespace
