// templatejoin run as a program: measured lines on standard input, the
// template "LINE.template1", joined records on standard output and rejects
// in "fort.20".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "linetools/tests/linebuild_test.hpp"

namespace {

using linebuild_test::file_of;
using linebuild_test::line_list_record;

const std::string kTemplatejoin = TEMPLATEJOIN;
const std::string kNotOnTemplate = " line not on template ";

// A template record: identifier, wavelength, code, EP, ten columns not
// read, linear gf.
std::string template_record(const char* id, const char* wave, const char* code, const char* ep, const char* gf,
                            const char* not_read = "") {
    char r[96];
    std::snprintf(r, sizeof r, "%-5s%10s%10s%10s%10s%10s", id, wave, code, ep, not_read, gf);
    return r;
}

// A measured line: only the wavelength (columns 6-15) and the EW (76-80)
// are read.
std::string measured(const char* wave, const char* ew, const char* id = "meas") {
    return line_list_record(id, wave, "99.9", "9.999", "9.999", ew);
}

std::string rejects_of(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += kNotOnTemplate + "\n" + l + "\n";
    return s;
}

TEST(Templatejoin, JoinAdvanceAndRejectOnSinglePrecisionWavelengths) {
    progtest::WorkDir dir;
    dir.write("LINE.template1",
              file_of({template_record("FeI", "5000.000", "26.0", "1.000", "0.5000E+00", "anything"),
                       template_record("FeII", "5001.000", "26.1", "2.000", "       1.0"),
                       template_record("CaI", "5002.000", "20.0", "1.500", "2.", "-")}));
    const std::string below = measured("4999.98", " 11.0");
    const std::string first = measured("5000.005", " 12.0");
    const std::string second = measured("5000.01", " 13.5", "tail");
    const std::string between = measured("5000.98", " 14.0");
    const std::string after_advance = measured("5001.02", " 15.0");
    const std::string beyond = measured("5003.0", " 16.0");
    // Columns past 80 are not part of the measured line.
    auto r = linebuild_test::run_with_input(
        kTemplatejoin, dir, file_of({below, first, second, between, after_advance, beyond + "  cut"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // 4999.98f = 4999.97998, 0.02002 below 5000: rejected. 5000.005f and
    // 5000.01f = 5000.009765625 lie 0.0049 and 0.0098 < 0.01f from 5000:
    // both joined (a double 5000.01 would be 0.0100000000002 away). Both take
    // FeI's data, log10(0.5) = -0.301. 5000.98f is 0.02 below 5001: the
    // template advances to 5001 and rejects it; 5001.02f likewise advances to
    // 5002 and is rejected; 5003 comes after the template's end: rejected.
    EXPECT_EQ(r.out, file_of({line_list_record("FeI", "5000.000", "26.0", "1.000", "-0.301", " 12.0"),
                              line_list_record("FeI", "5000.000", "26.0", "1.000", "-0.301", " 13.5")}));
    EXPECT_EQ(dir.read("fort.20"), rejects_of({below, between, after_advance, beyond}));
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"LINE.template1", "fort.20"}));
}

// The join test is strict: 0.01f - 0 is 0.01f itself, not joined, while
// 0.00999f is.
TEST(Templatejoin, JoinToleranceIsStrict) {
    progtest::WorkDir dir;
    dir.write("LINE.template1", file_of({template_record("Z", "0.000", "26.0", "1.000", "1.0"),
                                         template_record("Y", "1.000", "26.0", "1.000", "1.0")}));
    const std::string at_tolerance = measured("0.010", "  2.0");
    auto r = linebuild_test::run_with_input(kTemplatejoin, dir, file_of({measured("0.00999", "  1.0"), at_tolerance}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file_of({line_list_record("Z", "0.000", "26.0", "1.000", "0.000", "  1.0")}));
    EXPECT_EQ(dir.read("fort.20"), rejects_of({at_tolerance}));
}

TEST(Templatejoin, TemplateValuesRewrittenAndGfWithoutLogarithm) {
    progtest::WorkDir dir;
    // log10(2) = 0.30103, log10(0.01) = -2; gf 0 has no logarithm.
    dir.write("LINE.template1", file_of({template_record("A", "4000.0004", "26.04", "0.0005", "2"),
                                         template_record("B", "4100.", "8.", "12.5", "1.0E-2"),
                                         template_record("C", "4200.000", "20.0", "1.000", "0.0")}));
    auto r = linebuild_test::run_with_input(kTemplatejoin, dir,
                                            file_of({measured("4000.0", "  1.0"), measured("4100.0", "  2.0"),
                                                     measured("4200.0", "  3.0")}));
    ASSERT_EQ(r.status, 0) << r.err;
    // E10.4 reads "2" without a point as 2 10^-4: log10 = -3.69897. 0.0005f
    // is 0.000500000024, above the midpoint: EP 0.001.
    EXPECT_EQ(r.out, file_of({line_list_record("A", "4000.000", "26.0", "0.001", "-3.699", "  1.0"),
                              line_list_record("B", "4100.000", "8.0", "12.500", "-2.000", "  2.0"),
                              line_list_record("C", "4200.000", "20.0", "1.000", "**********", "  3.0")}));
    EXPECT_EQ(r.err, "templatejoin: line C 4200.000: gf 0 has no finite logarithm, log gf written as asterisks\n");
    EXPECT_EQ(dir.read("fort.20"), "");
}

TEST(Templatejoin, RejectListOfAnEarlierRunIsEmptied) {
    progtest::WorkDir dir;
    dir.write("LINE.template1", file_of({template_record("A", "5000.000", "26.0", "1.000", "1.0")}));
    dir.write("fort.20", rejects_of({measured("4000.0", "  9.0")}));
    auto r = linebuild_test::run_with_input(kTemplatejoin, dir, file_of({measured("5000.0", "  1.0")}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file_of({line_list_record("A", "5000.000", "26.0", "1.000", "0.000", "  1.0")}));
    EXPECT_TRUE(dir.exists("fort.20"));
    EXPECT_EQ(dir.read("fort.20"), "");
}

TEST(Templatejoin, EmptyListsMissingTemplateAndBadRecords) {
    const std::string tmpl = template_record("A", "5000.000", "26.0", "1.000", "1.0") + "\n";
    const std::string joined = line_list_record("A", "5000.000", "26.0", "1.000", "0.000", "  1.0") + "\n";
    struct Case {
        const char* what;
        const char* template_file;  // nullptr: no file
        std::string in, out, rejects, err;
        int status;
    } cases[] = {
        {"no measured lines", "t", "", "", "", "", 0},
        {"empty template: every line rejected", "", file_of({measured("5000.0", "  1.0")}), "",
         rejects_of({measured("5000.0", "  1.0")}), "", 0},
        {"template missing", nullptr, file_of({measured("5000.0", "  1.0")}), "", "",
         "open failed: unit 7, file \"LINE.template1\": file does not exist\n", 2},
        {"EW columns blank", "t", file_of({measured("5000.0", "  1.0"), measured("5000.0", "     ")}), joined, "",
         "read failed: unit 5, file \"standard input\", record 2, columns 76-80: end of record\n", 2},
        {"wavelength not a number", "t", file_of({measured("5000.0", "  1.0"), measured("50x0.0", "  1.0")}), joined, "",
         "read failed: unit 5, file \"standard input\", record 2, columns 6-15: bad real \"50x0.0\"\n", 2},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.template_file) dir.write("LINE.template1", std::string(c.template_file) == "t" ? tmpl : "");
        auto r = linebuild_test::run_with_input(kTemplatejoin, dir, c.in);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        if (c.template_file) {
            EXPECT_EQ(dir.read("fort.20"), c.rejects) << c.what;
        } else {
            // Nothing created: neither the template nor a reject list.
            EXPECT_TRUE(dir.files().empty()) << c.what;
        }
    }
}

TEST(Templatejoin, BadTemplateRecordIsAFailureReport) {
    progtest::WorkDir dir;
    dir.write("LINE.template1", file_of({template_record("A", "5000.000", "26.0", "1.0x0", "1.0")}));
    auto r = linebuild_test::run_with_input(kTemplatejoin, dir, file_of({measured("5000.0", "  1.0")}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "read failed: unit 7, file \"LINE.template1\": bad real \"     1.0x0\"\n");
}

// Joins, template advances and rejects count alike; a run that needs more
// than 1000 steps ends after the 1000th with a message.
TEST(Templatejoin, StepLimitEndsWithAMessageWhenInputIsLeft) {
    auto lines = [](int n, double from, bool tmpl) {
        std::string s;
        char w[16];
        for (int i = 0; i < n; ++i) {
            std::snprintf(w, sizeof w, "%.3f", from + i);
            s += (tmpl ? template_record("T", w, "26.0", "1.000", "1.0") : measured(w, "  1.0")) + "\n";
        }
        return s;
    };
    struct Case {
        const char* what;
        std::string tmpl, in;
        std::size_t rejects;
        int status;
    } cases[] = {
        // One template line above them all: 1000 rejects, then the end.
        {"1000 rejects", lines(1, 9000, true), lines(1000, 1000, false), 1000, 0},
        {"1001 rejects", lines(1, 9000, true), lines(1001, 1000, false), 1000, 1},
        // Template lines below the measured line: with 1000 of them, 999
        // advances and the 1000th step meets the template's end with the
        // measured line waiting; with 999, the 999th step meets the end and
        // the 1000th rejects the measured line.
        {"1000 template lines", lines(1000, 1000, true), lines(1, 8000, false), 0, 1},
        {"999 template lines", lines(999, 1000, true), lines(1, 8000, false), 1, 0},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("LINE.template1", c.tmpl);
        auto r = linebuild_test::run_with_input(kTemplatejoin, dir, c.in);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.status == 0 ? "" : "templatejoin: limit of 1000 steps reached, input left unprocessed\n")
            << c.what;
        auto rejects = progtest::lines_of(dir.read("fort.20"));
        EXPECT_EQ(rejects.size(), 2 * c.rejects) << c.what;
    }
}

// ---- random lists against a model ------------------------------------------

std::string fixed(double v, const char* format) {
    char b[32];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

TEST(Templatejoin, RandomSortedListsAgreeWithTheModel) {
    std::mt19937 rng(5000);
    const double offsets[] = {0, 0.005, -0.005, 0.009, -0.009, 0.01, -0.01, 0.02, -0.02, 0.3, -0.7, 1.5};
    const char* const gfs[] = {"0.5", "1.0", "2.0", "1.0E-2", "0.001"};
    for (int run = 0; run < 30; ++run) {
        // Template lines at least 0.05 Å apart from 6000 Å.
        struct Tline {
            std::string id;
            float wave, code, ep, gf;
        };
        std::vector<Tline> tmpl;
        std::vector<long> tmpl_milli;
        std::string tmpl_file;
        const int nt = std::uniform_int_distribution<int>(0, 40)(rng);
        long at = 6000000;
        for (int i = 0; i < nt; ++i) {
            at += std::uniform_int_distribution<long>(50, 2000)(rng);
            tmpl_milli.push_back(at);
            const std::string id = "T" + std::to_string(i);
            const std::string wave = fixed(at / 1000.0, "%.3f");
            const std::string code = i % 2 ? "26.1" : "26.0";
            const std::string ep = fixed(0.25 * i, "%.3f");
            const char* gf = gfs[std::uniform_int_distribution<std::size_t>(0, std::size(gfs) - 1)(rng)];
            tmpl_file += template_record(id.c_str(), wave.c_str(), code.c_str(), ep.c_str(), gf) + "\n";
            tmpl.push_back({id, std::strtof(wave.c_str(), nullptr), std::strtof(code.c_str(), nullptr),
                            std::strtof(ep.c_str(), nullptr), std::strtof(gf, nullptr)});
        }
        // Measured lines near the template lines and off both ends, sorted;
        // the EW numbers them.
        std::vector<long> meas_milli;
        const int nm = std::uniform_int_distribution<int>(0, 80)(rng);
        for (int j = 0; j < nm; ++j) {
            const long base = tmpl.empty() || std::uniform_int_distribution<int>(0, 9)(rng) == 0
                                  ? std::uniform_int_distribution<long>(5990000, 6100000)(rng)
                                  : tmpl_milli[std::uniform_int_distribution<std::size_t>(0, tmpl.size() - 1)(rng)] +
                                        std::lround(offsets[std::uniform_int_distribution<std::size_t>(0, std::size(offsets) - 1)(rng)] * 1000);
            meas_milli.push_back(base);
        }
        std::sort(meas_milli.begin(), meas_milli.end());
        std::string in;
        std::vector<std::string> meas_records;
        for (std::size_t j = 0; j < meas_milli.size(); ++j) {
            meas_records.push_back(measured(fixed(meas_milli[j] / 1000.0, "%.3f").c_str(),
                                            fixed(1.0 + static_cast<double>(j), "%5.1f").c_str()));
            in += meas_records.back() + "\n";
        }

        // The model: a measured line W meets the first template line T that
        // is not both below it and 0.01 Å or more away; it is joined when T
        // lies within 0.01 Å, otherwise rejected.
        std::string out, rejects;
        for (const auto& rec : meas_records) {
            const float w = std::strtof(rec.substr(5, 10).c_str(), nullptr);
            const float ew = std::strtof(rec.substr(75, 5).c_str(), nullptr);
            const Tline* meets = nullptr;
            for (const auto& t : tmpl) {
                if (!(t.wave < w && std::fabs(w - t.wave) >= 0.01f)) {
                    meets = &t;
                    break;
                }
            }
            if (meets && std::fabs(w - meets->wave) < 0.01f) {
                out += line_list_record(meets->id.c_str(), fixed(meets->wave, "%.3f").c_str(), fixed(meets->code, "%.1f").c_str(),
                                        fixed(meets->ep, "%.3f").c_str(), fixed(std::log10(double(meets->gf)), "%.3f").c_str(),
                                        fixed(ew, "%5.1f").c_str()) +
                       "\n";
            } else {
                rejects += kNotOnTemplate + "\n" + rec + "\n";
            }
        }
        progtest::WorkDir dir;
        dir.write("LINE.template1", tmpl_file);
        auto r = linebuild_test::run_with_input(kTemplatejoin, dir, in);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out, out) << "run " << run << "\n" << tmpl_file << in;
        ASSERT_EQ(dir.read("fort.20"), rejects) << "run " << run << "\n" << tmpl_file << in;

        // Every measured line joined or rejected exactly once, in order.
        std::vector<std::string> seen;
        for (const auto& l : progtest::lines_of(r.out)) seen.push_back(l.substr(75, 5));
        for (const auto& l : progtest::lines_of(dir.read("fort.20")))
            if (l != kNotOnTemplate) seen.push_back(l.substr(75, 5));
        std::sort(seen.begin(), seen.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
        ASSERT_EQ(seen.size(), meas_records.size());
        for (std::size_t j = 0; j < seen.size(); ++j) EXPECT_EQ(seen[j], meas_records[j].substr(75, 5));
    }
}

}  // namespace
