// The line ends of a file followed through edits of its lines: the lines
// kept keep their ends, new lines take the most common one.
#include "platform/LineEndMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

LineEndMap Read(const std::string& ends)
{
    LineEndMap map;
    for (char c : ends)
        map.Append(c == 'n' ? LineEndMap::Lf : c == 'r' ? LineEndMap::Cr : LineEndMap::CrLf);
    return map;
}

// Writes five CR LF lines "0".."4" with the map.
std::string Written(const LineEndMap& map, int lines = 5)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + "\r\n";
    return map.Apply(text);
}

TEST(LineEndMap, LinesKeepTheirEndsThroughEditsAndNewLinesTakeTheCommonOne)
{
    const struct {
        const char* name;
        std::string ends; // of the file: n LF, r CR, c CR LF
        std::function<void(LineEndMap&)> edit;
        std::string written; // lines "0".."4" written with the map
    } cases[] = {
        {"asRead", "nrncr", [](LineEndMap&) {}, "0\n1\r2\n3\r\n4\r"},
        {"twoInsertedBeforeLine1", "nrncr", [](LineEndMap& m) { m.InsertLines(1, 2); }, "0\n1\n2\n3\r4\n"},
        {"lines1And2Removed", "nrncr", [](LineEndMap& m) { m.RemoveLines(1, 2); }, "0\n1\r\n2\r3\n4\n"},
        {"insertedPastTheEnd", "nn", [](LineEndMap& m) { m.InsertLines(7, 3); }, "0\n1\n2\n3\n4\n"},
        {"removedPastTheEnd", "nrn", [](LineEndMap& m) { m.RemoveLines(2, 9); }, "0\n1\r2\n3\n4\n"},
        {"tieGoesToCrLf", "nc", [](LineEndMap&) {}, "0\n1\r\n2\r\n3\r\n4\r\n"},
        {"noLineEnds", "", [](LineEndMap& m) { m.InsertLines(0, 2); }, "0\r\n1\r\n2\r\n3\r\n4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineEndMap map = Read(c.ends);
        c.edit(map);
        EXPECT_EQ(Written(map), c.written);
    }
    // Lone CR and LF bytes of the text are no line ends of the map.
    EXPECT_EQ(Read("nr").Apply("a\rb\r\nc\nd\r\n"), "a\rb\nc\nd\r");
    EXPECT_TRUE(Read("ccc").Uniform());
    EXPECT_FALSE(Read("cnc").Uniform());
}

} // namespace
