/*
 * Checks the deletion of a column range from single lines and from whole texts. ParseColumnRange
 * turns the two box texts into a first column and a count, and the delete functions apply that
 * range, so each test parses first and stops if parsing fails.
 */
#include <gtest/gtest.h>

#include "editor/ColumnDeletion.h"

namespace {

struct ColumnCase {
  const char* name;
  const char* start;
  const char* end;
  const char* line;
  const char* expected;
};

class DeleteColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(DeleteColumnsTest, FromOneLine)
{
  const ColumnCase& c = GetParam();
  ColumnRange range;
  ASSERT_TRUE(ParseColumnRange(c.start, c.end, range));
  EXPECT_EQ(DeleteColumnsFromLine(c.line, range), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, DeleteColumnsTest,
    ::testing::Values(ColumnCase{"three_to_five", "3", "5", "N10G01X5", "N11X5"},
                      ColumnCase{"end_empty_is_one_column", "4", "", "N10G01X5", "N1001X5"},
                      ColumnCase{"end_zero_is_one_column", "4", "0", "N10G01X5", "N1001X5"},
                      ColumnCase{"swapped", "8", "2", "N10G01X5", "N"},
                      ColumnCase{"short_line_unchanged", "3", "", "AB", "AB"},
                      ColumnCase{"line_ends_in_range", "3", "10", "ABCD", "AB"},
                      ColumnCase{"column_zero_deletes_nothing", "0", "5", "N10G01X5", "N10G01X5"},
                      ColumnCase{"start_empty_deletes_nothing", "", "", "N10", "N10"},
                      ColumnCase{"tab_is_one_column", "2", "", "A\tB", "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Letters and 1000 are refused, while 999 passes. An empty or zero start also parses, as the cases
// above show, but deletes nothing.
TEST(DeleteColumns, BoxesMustHoldDigits)
{
  ColumnRange range;
  EXPECT_FALSE(ParseColumnRange("1a", "", range));
  EXPECT_FALSE(ParseColumnRange("1", "1000", range));
  EXPECT_TRUE(ParseColumnRange("999", "", range));
  EXPECT_EQ(range.first, 999);
  EXPECT_EQ(range.count, 1);
}

TEST(DeleteColumns, KeepsEveryLineEnd)
{
  ColumnRange range;
  ASSERT_TRUE(ParseColumnRange("1", "1", range));
  // Each line loses its N; CR LF, LF and a lone CR survive as they were, even in a text of empty
  // lines.
  EXPECT_EQ(DeleteColumnsFromText("N1\r\nN2\nN3\rN4", range), "1\r\n2\n3\r4");
  EXPECT_EQ(DeleteColumnsFromText("N1\r\n", range), "1\r\n");
  EXPECT_EQ(DeleteColumnsFromText("", range), "");
  EXPECT_EQ(DeleteColumnsFromText("\r\n\r\n", range), "\r\n\r\n");
}

}  // namespace
