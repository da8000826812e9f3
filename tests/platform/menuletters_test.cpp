// Access letters of a menu: kept where free, given where missing or taken.
#include <gtest/gtest.h>

#include "platform/MenuLetters.h"

using platform::UniqueMenuLetters;
using V = std::vector<std::string>;

// An ampersand marks the letter after it as the access letter, and a double one is plain text. The
// order of the items stays, since results are compared by position.
TEST(MenuLetters, EveryItemGetsALetterOfItsOwn) {
  struct Case {
    const char* what;
    V in, out;
  };
  // The case where a holder moves goes like this: C, u and t of "Cut" are held by Copy, Undo and
  // Toggle. Copy can change to its free o, which leaves C for Cut. In the last case both holders
  // have only a and b to choose from, so "ab" gets nothing.
  const Case cases[] = {
      {"free letters are kept", {"&New", "&Open...", "E&xit"}, {"&New", "&Open...", "E&xit"}},
      {"a taken letter moves to a free word start",
       {"Search for &Files...", "Recent &Files", "E&xit"},
       {"Search for &Files...", "&Recent Files", "E&xit"}},
      {"case does not matter", {"&Programming", "&plexa Processor"}, {"&Programming", "p&lexa Processor"}},
      {"a caption without a letter gets one", {"&Toggle Breakpoint", "Tool list"}, {"&Toggle Breakpoint", "Tool &list"}},
      {"a later explicit letter wins over a missing one", {"Cut", "&Copy"}, {"C&ut", "&Copy"}},
      {"a letter starting a word wins over one inside a word",
       {"Cu&t", "&Toggle Breakpoint"},
       {"&Cut", "&Toggle Breakpoint"}},
      {"separators stay empty", {"&A", "", "A b"}, {"&A", "", "A &b"}},
      {"ampersands stay", {"Find && Replace", "&Find"}, {"Find && &Replace", "&Find"}},
      {"no free letter: a holder moves to another of its own",
       {"&Undo", "Cut", "&Copy", "&Toggle"},
       {"&Undo", "&Cut", "C&opy", "&Toggle"}},
      {"no letter left at all: none", {"&ab", "&ba", "ab"}, {"&ab", "&ba", "ab"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UniqueMenuLetters(c.in), c.out) << c.what;
}
