// Number reading in the free-format and fixed-column records of the engine's files.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lte_fields.hpp"
#include "test_support.hpp"

namespace {

TEST(Fields, ParsesFortranNumberSpellings) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case c : {Case{"12", 12.0}, Case{"-1.5", -1.5}, Case{"+2.25", 2.25}, Case{".5", 0.5}, Case{"5.", 5.0},
                       Case{"1.09216764E-03", 1.09216764e-3}, Case{"2.5D+02", 250.0}, Case{"3d-1", 0.3},
                       Case{"7e2", 700.0}}) {
    const auto v = lte::parse_number(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
  for (const char* bad : {"", "-", ".", "E5", "1.0.0", "1e", "abc", "12x", "nan", "inf", "1e999"})
    EXPECT_FALSE(lte::parse_number(bad).has_value()) << bad;
}

TEST(Fields, ScansSeparatedNumbersAndStopsAtText) {
  double v[5] = {};
  lte::NumberScan s = lte::scan_numbers("  1.5, 2  ,3,,4 ", v, 5);
  EXPECT_EQ(s.count, 4);
  EXPECT_FALSE(s.stopped_at_text);
  EXPECT_DOUBLE_EQ(v[3], 4.0);

  s = lte::scan_numbers("1 2 NATOMS 3", v, 5);
  EXPECT_EQ(s.count, 2);
  EXPECT_TRUE(s.stopped_at_text);

  s = lte::scan_numbers("1 2 3 4 5 6 seven", v, 3);  // nothing after the third is looked at
  EXPECT_EQ(s.count, 3);
  EXPECT_FALSE(s.stopped_at_text);
}

// A record may hold 1048576 characters, the record I/O layer's limit, besides its line
// end (LF or CRLF); a longer one, with or without a line end, is refused with its number.
TEST(Fields, RecordsUpToTheRecordLayersLimit) {
  constexpr std::size_t kLimit = 1048576;
  enginetest::ScratchDir dir;
  const std::string path = dir.file("records");
  const std::string longest(kLimit, 'x');
  enginetest::write_file(path, "first\n" + longest + "\r\nlast");
  const std::vector<std::string> records = lte::read_records(path);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], longest);
  EXPECT_EQ(records[2], "last");
  const std::string refusal =
      "read failed: file \"" + path + "\", record 2: record longer than 1048576 characters";
  for (const std::string& text : {"first\n" + longest + "x\n", "first\n" + longest + "x\r\n", "first\n" + longest + "x"}) {
    enginetest::write_file(path, text);
    try {
      lte::read_records(path);
      ADD_FAILURE() << "accepted a record 2 longer than 1048576 characters";
    } catch (const lte::InputError& e) {
      EXPECT_EQ(e.what(), refusal);
    }
  }
}

TEST(Fields, FixedFieldsFollowFortranInputRules) {
  EXPECT_EQ(lte::parse_integer_field("         26"), 26);
  EXPECT_EQ(lte::parse_integer_field("    "), 0);  // all blank reads as zero
  EXPECT_EQ(lte::parse_integer_field(" 1 2"), 12);  // blanks are ignored
  EXPECT_FALSE(lte::parse_integer_field(" 2.5").has_value());
  EXPECT_DOUBLE_EQ(*lte::parse_fixed_field("-1.50", 2), -1.5);
  EXPECT_DOUBLE_EQ(*lte::parse_fixed_field(" -150", 2), -1.5);  // implied decimals
  EXPECT_DOUBLE_EQ(*lte::parse_fixed_field("    75000", 4), 7.5);
  EXPECT_DOUBLE_EQ(*lte::parse_fixed_field("     ", 2), 0.0);
  EXPECT_FALSE(lte::parse_fixed_field(" x.50", 2).has_value());
}

TEST(Fields, ColumnsOfShortRecordsArePaddedWithNothing) {
  EXPECT_EQ(lte::columns("NATOMS        1", 7, 15), "        1");
  EXPECT_EQ(lte::columns("NATOMS        1", 26, 30), "");
  EXPECT_EQ(lte::columns("abcdef", 4, 10), "def");
}

}  // namespace
