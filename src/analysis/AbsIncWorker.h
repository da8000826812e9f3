#pragma once
// Absolute <-> incremental conversion of the X, Y and Z words of selected
// G-code blocks: the tool position before the selection, worked out from the
// lines above it, and the conversion of the selected lines from a position.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

// X, Y and Z with the decimals each was last written with.
struct AxisPosition {
    std::array<double, 3> value{};
    std::array<int, 3> decimals{};
};

// True when the text holds a G90 or G91 in any spelling the conversion
// refuses ("G90", "g091", "G 91"... as plain substrings, so G900 and G91.1 too).
bool HasAbsIncSwitch(std::string_view text);

// The position after the lines of textAbove (every line, the first included):
// G90/G91 switch the mode, a G4 ends the block's reading, X/Y/Z set or move
// their axis. A number without a point is scaled by the decimals to assume and
// counts that many decimals. False when the sink asked to stop.
bool ProposeAbsIncPosition(std::string_view textAbove, int assumedDecimals, const NcWordContext& context,
                           AxisPosition& position, platform::ProgressSink* progress = nullptr);

// The field text for a proposed value: with its decimals when it has any,
// else in the shortest form ("7", "0"); '.' as the point.
std::string ProposalText(double value, int decimals);

// Lines of the text (from 0) with an X, Y or Z word written with a variable
// or an expression ("X#1", "X[#1+2.]", "Y-[#2*2]"): it has no number to
// convert, and the axis's position after it is unknown, so the conversion
// refuses such lines.
std::vector<int> AxisExpressionLines(std::string_view text, const NcWordContext& context);

struct AbsIncRequest {
    bool incrementalToAbsolute = false;
    bool insertAtStart = false;   // G91 (G90 going back) before the lines
    bool insertAtEnd = false;     // G90 (G91 going back) after them
    int assumedDecimals = 4;
    std::array<double, 3> start{};      // X, Y, Z before the first line
    std::array<int, 3> typedDecimals{}; // decimals typed with each start value
};

struct AbsIncResult {
    std::string text;     // the new lines, no line end after the last
    bool circle = false;  // a G2 or G3 was met
    bool dwell = false;   // a G4 was met
    bool stopped = false;
};

// Converts the lines of text. Each line keeps its own line end; inserted
// lines take the text's first one (CR LF without one). A converted value is
// written with the decimals of the finer of the two numbers it comes from
// (the word and the position before it), so it is exact and converting
// back gives every value again.
AbsIncResult ConvertAbsInc(const AbsIncRequest& request, std::string_view text, const NcWordContext& context,
                           platform::ProgressSink* progress = nullptr);
