// gfconvert run as a program: linear-gf records on standard input, engine
// line list fields with log gf on standard output.
#include <gtest/gtest.h>

#include <string>

#include "linetools/tests/linebuild_test.hpp"

namespace {

using linebuild_test::cols;
using linebuild_test::file_of;

const std::string kGfconvert = GFCONVERT;
const std::string k10Blanks(10, ' ');

TEST(Gfconvert, LinearGfRecordsBecomeLogGfFields) {
    struct Case {
        std::string in, out, err;
    } cases[] = {
        // log10(0.5) = -0.30103; the identifier is not read.
        {"Fe 1  5000.000 26.0 1.000 0.5 1.5", cols({"  5000.000", "      26.0", "     1.000", "   -0.3010", k10Blanks, "      1.50"}), ""},
        {"FeII  5000.500 26.1 2.000 1 -2.5", cols({"  5000.500", "      26.1", "     2.000", "    0.0000", k10Blanks, "     -2.50"}), ""},
        // No logarithm: asterisks, and the line named on standard error.
        {"FeI   5001.000 26.0 3.000 0 0", cols({"  5001.000", "      26.0", "     3.000", "**********", k10Blanks, "      0.00"}),
         "gfconvert: line 5001.000: gf 0 has no finite logarithm, log gf written as asterisks\n"},
        {"TiI   5002.000,22.0,0.5,-0.5,7", cols({"  5002.000", "      22.0", "     0.500", "**********", k10Blanks, "      7.00"}),
         "gfconvert: line 5002.000: gf -0.5 has no finite logarithm, log gf written as asterisks\n"},
        // Columns after 60 are not read; log10(2) = 0.30103.
        {"     5003.000 26.0 1.000 2.0 4.25" + std::string(27, ' ') + "  junk 12",
         cols({"  5003.000", "      26.0", "     1.000", "    0.3010", k10Blanks, "      4.25"}), ""},
        // Read as single precision: 5000.0125f is 5000.0126953125 (a double
        // would give 5000.012).
        {"     5000.0125 26.0 1.000 1.0 0", cols({"  5000.013", "      26.0", "     1.000", "    0.0000", k10Blanks, "      0.00"}), ""},
    };
    std::string in, out, err;
    for (const auto& c : cases) {
        in += c.in + "\n";
        out += c.out + "\n";
        err += c.err;
    }
    progtest::WorkDir dir;
    auto r = linebuild_test::run_with_input(kGfconvert, dir, in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_TRUE(dir.files().empty());
}

TEST(Gfconvert, EmptyInputAndShortRecords) {
    progtest::WorkDir dir;
    auto r = linebuild_test::run_with_input(kGfconvert, dir, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The fifth number starts in column 61, beyond the 60 columns read: the
    // failure report, with the records before it written.
    r = linebuild_test::run_with_input(kGfconvert, dir,
                                       file_of({"     5000.000 26.0 1.000 1.0 0",
                                                "     5001.000 26.0 1.000 1.0" + std::string(32, ' ') + "0"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, cols({"  5000.000", "      26.0", "     1.000", "    0.0000", k10Blanks, "      0.00"}) + "\n");
    EXPECT_EQ(r.err, "read failed: unit 5, file \"standard input\", record 2, columns 6-60: end of record\n");
}

TEST(Gfconvert, RecordLimitEndsWithAMessageWhenInputIsLeft) {
    const std::string out_record = cols({"     1.000", "      26.0", "     1.000", "    0.0000", k10Blanks, "      0.00"}) + "\n";
    for (long records : {1000000L, 1000001L}) {
        std::string in;
        in.reserve(static_cast<std::size_t>(records) * 16);
        for (long n = 0; n < records; ++n) in += "     1 26 1 1 0\n";
        progtest::WorkDir dir;
        auto r = linebuild_test::run_with_input(kGfconvert, dir, in);
        ASSERT_EQ(r.out.size(), 1000000u * out_record.size()) << records;
        EXPECT_EQ(r.out.substr(0, out_record.size()), out_record);
        EXPECT_EQ(r.out.substr(r.out.size() - out_record.size()), out_record);
        if (records == 1000000L) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "gfconvert: limit of 1000000 records reached, input left unprocessed\n");
        }
    }
}

}  // namespace
