/*
 * Pins the comma-separated text form of string lists and the four-field entry stored in that form.
 * A table of named cases fixes how text is split, direct comparisons fix which fields get quotes
 * when joined, and a round trip ties both together: splitting must undo joining for the listed
 * fields. The entry tests build on the same rules, as an entry goes to text and back in the order
 * caption, command, hint, flag.
 */
#include "settings/CommaText.h"
#include "settings/SendToEntry.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

// `name` becomes part of the generated test name, so it must be unique and hold only letters,
// digits or underscores.
struct SplitCase {
  const char* name;
  std::string text;
  Fields fields;
};

class CommaTextSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaTextSplit, ReadsFields) { EXPECT_EQ(CommaText::Split(GetParam().text), GetParam().fields); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommaTextSplit,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OnlyBlanks", " \t ", {}},
        SplitCase{"Plain", "a,b,c", {"a", "b", "c"}},
        SplitCase{"BlanksAroundCommas", "255, 0, 1", {"255", "0", "1"}},
        SplitCase{"UnquotedBlankSplits", "Run Notepad,x", {"Run", "Notepad", "x"}},
        SplitCase{"TrailingComma", "a,", {"a", ""}},
        SplitCase{"TwoTrailingCommas", "a,,", {"a", "", ""}},
        SplitCase{"LeadingComma", ",a", {"", "a"}},
        SplitCase{"EmptyMiddle", "a,,b", {"a", "", "b"}},
        SplitCase{"Quoted", "\"a b\",\"c,d\"", {"a b", "c,d"}},
        SplitCase{"DoubledQuote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        SplitCase{"UnclosedQuote", "\"abc,def", {"abc,def"}},
        SplitCase{"LeadingControlChars", "\x01\x02 a", {"a"}},
        SplitCase{"TabSplits", "a\tb", {"a", "b"}},
        SplitCase{"HighBytesKept", "\xE4\xFC,\xA4", {"\xE4\xFC", "\xA4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommaText, JoinQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CommaText::Join({"a", "", "b"}), "a,,b");
  EXPECT_EQ(CommaText::Join({"a b", "c,d", "q\"x", std::string("t\x01", 2), "plain"}),
            "\"a b\",\"c,d\",\"q\"\"x\",\"t\x01\",plain");
  EXPECT_EQ(CommaText::Join({}), "");
}

TEST(CommaText, WhatJoinWritesSplitsBackExactly) {
  // Trailing empty fields survive because each comma starts another field: {"a","","",""} is
  // written as "a,,," and reads back as four fields, not one.
  const std::vector<Fields> lists = {
      {"a", "b"},
      {"Run Notepad", "c:\\windows\\notepad.exe &fn", "Send to notepad", "T"},
      {" lead", "trail ", "  ", "\"", "\"\"", ",", ",,", "x\"y,z w"},
      {std::string("\x01\x1f\x7f\x80\xff", 5), "\t", "\r\n"},
      {"a", "", "", ""},
      {"", "", "", "x"},
  };
  for (const auto& fields : lists) {
    EXPECT_EQ(CommaText::Split(CommaText::Join(fields)), fields) << CommaText::Join(fields);
  }
}

TEST(SendToEntry, StoredTextAndFields) {
  SendToEntry e{"Run Notepad", "c:\\windows\\notepad.exe &fn", "Send to notepad", "T"};
  EXPECT_EQ(e.ToText(), "\"Run Notepad\",\"c:\\windows\\notepad.exe &fn\",\"Send to notepad\",T");
  SendToEntry noHint{"Run Notepad", "c:\\windows\\notepad.exe &fn", "", ""};
  EXPECT_EQ(noHint.ToText(), "\"Run Notepad\",\"c:\\windows\\notepad.exe &fn\",,");
  SendToEntry back = SendToEntry::FromText(noHint.ToText());
  EXPECT_EQ(back.caption, "Run Notepad");
  EXPECT_EQ(back.command, "c:\\windows\\notepad.exe &fn");
  EXPECT_EQ(back.hint, "");
  EXPECT_EQ(back.flag, "");
  EXPECT_EQ(back.Field(1), back.command);
  // Field indexes start at 0, so 1 is the command; an index past the last field gives an empty
  // string instead of failing.
  EXPECT_EQ(back.Field(7), "");
  SendToEntry shortText = SendToEntry::FromText("Only");
  EXPECT_EQ(shortText.caption, "Only");
  EXPECT_EQ(shortText.flag, "");
}

// Length decides before content: "no" counts as set because it has two characters, while a single
// character counts only when it is a capital T.
TEST(SendToEntry, FlagIsExactTOrTwoCharacters) {
  EXPECT_TRUE(SendToEntry::IsFlagSet("T"));
  EXPECT_TRUE(SendToEntry::IsFlagSet("TT"));
  EXPECT_TRUE(SendToEntry::IsFlagSet("no"));
  EXPECT_FALSE(SendToEntry::IsFlagSet("t"));
  EXPECT_FALSE(SendToEntry::IsFlagSet("F"));
  EXPECT_FALSE(SendToEntry::IsFlagSet(""));
}

}  // namespace
