// dew: the box shares of an integrated equivalent width.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"

namespace {

const std::string kHeading1 = "Shares of Fe I 6141.71 in NGC 6752";
const std::string kHeading2 = "box      V     B-V  Teff      R    Vbox   N      EW       F";

std::string pad73(std::string_view text) { return std::string(text) + std::string(73 - text.size(), ' '); }

// A box record: columns 1-24 copied, R, an unused value, N, EW and F in
// free format from column 25.
std::string box(int i, std::string_view values) {
    char label[32];
    std::snprintf(label, sizeof label, "%3d  14.20  0.85  4750 ", i);
    return std::string(label) + " " + std::string(values);
}

std::string echoed_headings() { return pad73(kHeading1) + "\n" + pad73(kHeading2) + "\n"; }

progtest::Result run_dew(const progtest::WorkDir& dir, const std::vector<std::string>& boxes) {
    progtest::Options options;
    options.stdin_text = kHeading1 + "\n" + kHeading2 + "\n";
    for (const auto& b : boxes) options.stdin_text += b + "\n";
    return progtest::run(DEW, dir, options);
}

TEST(Dew, EqualBoxesShareInProportionToTheirWidths) {
    // R = 2, N = 2, F = 0.5: every weight 2 * 0.5 * 4 = 4, the sum 100, all
    // exact; EW_i = 12.5 i gives the share 12.5 i * 0.5 * 2 * 4 / 100 = 0.5 i
    // exactly, and the total 0.5 * 325 = 162.5, the mean of the widths.
    std::vector<std::string> boxes;
    char values[64];
    for (int i = 1; i <= 25; ++i) {
        std::snprintf(values, sizeof values, "2.0  0.95  2  %.1f  0.5", 12.5 * i);
        boxes.push_back(box(i, values));
    }
    boxes[0] += std::string(73 - boxes[0].size(), ' ') + "beyond column 73";
    boxes.push_back("a 26th record is not read");
    progtest::WorkDir dir;
    auto r = run_dew(dir, boxes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dew: limit of 25 boxes reached, input left unprocessed\n");
    std::string expected = echoed_headings();
    for (int i = 1; i <= 25; ++i) {
        char share[16];
        std::snprintf(share, sizeof share, "%7.1f", 0.5 * i);
        expected += pad73(boxes[static_cast<std::size_t>(i - 1)].substr(0, 73)) + "   " + share + "\n";
    }
    EXPECT_EQ(r.out, expected + " Total EW =   162.5\n");
    // Box 1 as written: 73 columns, 3 blanks, the share (f7.1).
    EXPECT_EQ(r.out.substr(echoed_headings().size(), 84), pad73(box(1, "2.0  0.95  2  12.5  0.5")) + "       0.5\n");
}

TEST(Dew, OneBoxWithAllTheWeightHasTheWholeWidth) {
    // Only box 7 has stars: weight 4 * 0.5 * 4 = 8, its share 43.2 * 0.5 * 4 *
    // 4 / 8, exactly the single-precision 43.2 = 43.200000762939453, whose 9
    // significant digits are 43.2000008.
    std::vector<std::string> boxes;
    for (int i = 1; i <= 25; ++i) boxes.push_back(box(i, i == 7 ? "2.0 1.0 4 43.2 0.5" : "2.0 1.0 0 60.0 0.5"));
    progtest::WorkDir dir;
    auto r = run_dew(dir, boxes);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = echoed_headings();
    for (int i = 1; i <= 25; ++i)
        expected += pad73(boxes[static_cast<std::size_t>(i - 1)]) + (i == 7 ? "      43.2" : "       0.0") + "\n";
    EXPECT_EQ(r.out, expected + " Total EW =   43.2000008\n");
}

TEST(Dew, WithoutWeightItStopsWithAnError) {
    std::vector<std::string> boxes(25, box(1, "2.0 1.0 0 60.0 0.5"));
    progtest::WorkDir dir;
    auto r = run_dew(dir, boxes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, echoed_headings() + "Error: box weights sum to zero\n");
}

TEST(Dew, AWeightSumThatIsNotFiniteStopsWithItsOwnError) {
    // R = 1e30 squares beyond single precision; an infinite flux; a radius
    // that is not a number, which is no weight sum of zero.
    for (const char* values : {"1e30 1.0 2 60.0 0.5", "2.0 1.0 2 60.0 Inf", "NaN 1.0 2 60.0 0.5"}) {
        SCOPED_TRACE(values);
        std::vector<std::string> boxes(25, box(1, "2.0 1.0 2 60.0 0.5"));
        boxes[4] = box(5, values);
        progtest::WorkDir dir;
        auto r = run_dew(dir, boxes);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, echoed_headings() + "Error: box weights sum to a value that is not finite\n");
    }
}

TEST(Dew, FailuresEndWithTheFailureReport) {
    const std::string good = box(1, "2.0 1.0 2 60.0 0.5");
    struct Case {
        const char* name;
        std::string replacement;  // box 3's record; empty: only 24 boxes
        std::string err;
    } cases[] = {
        // box 3 is record 5, its values in columns 25-73
        {"count not an integer", box(3, "2.0 1.0 2.5 60.0 0.5"),
         "read failed: unit 5, file \"standard input\", record 5, columns 25-73: bad integer \"2.5\"\n"},
        {"width not a number", box(3, "2.0 1.0 2 wide 0.5"),
         "read failed: unit 5, file \"standard input\", record 5, columns 25-73: bad real \"wide\"\n"},
        {"four values", box(3, "2.0 1.0 2 60.0"),
         "read failed: unit 5, file \"standard input\", record 5, columns 25-73: end of record\n"},
        {"24 boxes", "", "read failed: unit 5, file \"standard input\": end of file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes(25, good);
        if (c.replacement.empty()) {
            boxes.pop_back();
        } else {
            boxes[2] = c.replacement;
        }
        progtest::WorkDir dir;
        auto r = run_dew(dir, boxes);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, echoed_headings());
    }
    progtest::WorkDir dir;
    progtest::Options options;
    options.stdin_text = kHeading1 + "\n";
    auto r = progtest::run(DEW, dir, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\": end of file\n");
    EXPECT_EQ(r.out, pad73(kHeading1) + "\n");
}

}  // namespace
