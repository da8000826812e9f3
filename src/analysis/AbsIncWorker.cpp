#include "analysis/AbsIncWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/AdjustCommon.h"
#include "ncwords/BlockWordGlobals.h"
#include "platform/Progress.h"
#include "textops/TextLines.h"

namespace {

char Upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

int Axis(char letter) { return letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1; }

// v rounded to a number of decimals, so that a running position is the
// decimal number it is written as and sums of many moves do not drift.
double RoundedTo(double v, int decimals)
{
    const double scaled = v * adjust::PowerOfTen(decimals);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9e15)
        return v;
    return std::nearbyint(scaled) / adjust::PowerOfTen(decimals);
}

// A word's characters as written, blanks and NUL substitutes left out.
void AppendWord(std::string& out, std::string_view raw, unsigned char nul)
{
    for (char c : raw)
        if (c != ' ' && static_cast<unsigned char>(c) != nul)
            out += c;
}

}  // namespace

bool HasAbsIncSwitch(std::string_view text)
{
    static const char* const kSpellings[] = {"G90", "G91", "g90", "g91", "G090", "G091",
                                             "g090", "g091", "G 90", "G 91", "g 90", "g 91"};
    for (const char* s : kSpellings)
        if (text.find(s) != std::string_view::npos)
            return true;
    return false;
}

bool ProposeAbsIncPosition(std::string_view textAbove, int assumedDecimals, const NcWordContext& context,
                           AxisPosition& position, platform::ProgressSink* progress)
{
    position = {};
    platform::ProgressSteps steps(progress, textAbove.size() + 1);
    auto record = std::make_unique<BlockWordRecord>();
    const double scale = adjust::PowerOfTen(assumedDecimals);
    bool incremental = false;
    std::string scratch;
    adjust::LineWalker walker(textAbove);
    std::string_view line;
    while (walker.Next(line)) {
        if (!steps.Step(walker.Position()))
            return false;
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        adjust::BlockSpans spans(b, line, context);
        const int words = b.hasComment ? b.count - 1 : b.count;
        // An axis written twice in a block ("Z1Z.1") goes by its last word,
        // as the control and the reader take it.
        const std::array<double, 3> blockStart = position.value;
        const std::array<int, 3> blockDecimals = position.decimals;
        for (int i = 1; i <= words; ++i) {
            if (b.letter[i] == 1)
                continue;
            const char letter = Upper(b.letter[i]);
            std::string_view number;
            double v = 0.0;
            if ((letter != 'G' && Axis(letter) < 0) ||
                !adjust::WordNumber(b, spans, i, context.nulSubstitute, scratch, number, v))
                continue;
            if (letter == 'G') {
                if (v == 90)
                    incremental = false;
                else if (v == 91)
                    incremental = true;
                else if (v == 4)
                    break; // its X is a dwell time
                continue;
            }
            const bool point = number.find('.') != std::string_view::npos;
            const int axis = Axis(letter);
            if (!point)
                v /= scale;
            const int wordDecimals = std::min(point ? adjust::DecimalsAfterPoint(number) : assumedDecimals, 9);
            if (incremental) {
                // A sum is exact to the finest of the numbers it was built from.
                const int d = std::max(blockDecimals[axis], wordDecimals);
                position.value[axis] = RoundedTo(blockStart[axis] + v, d);
                position.decimals[axis] = d;
            } else {
                position.value[axis] = v;
                position.decimals[axis] = wordDecimals;
            }
        }
    }
    return !steps.stopped();
}

std::string ProposalText(double value, int decimals)
{
    if (decimals > 0)
        return adjust::FormatFixed(value, std::min(decimals, 9));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value == 0.0 ? 0.0 : value);
    return buf;
}

// Whether the word whose letter is at line[at] is written with a variable or
// an expression: '#' or '[' behind the letter (blanks and a sign between).
bool ExpressionAfter(std::string_view line, int at, unsigned char nul)
{
    std::size_t i = static_cast<std::size_t>(at) + 1;
    auto skip = [&] {
        while (i < line.size() && (line[i] == ' ' || static_cast<unsigned char>(line[i]) == nul))
            ++i;
    };
    skip();
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        ++i;
        skip();
    }
    return i < line.size() && (line[i] == '#' || line[i] == '[');
}

std::vector<int> AxisExpressionLines(std::string_view text, const NcWordContext& context)
{
    std::vector<int> lines;
    auto record = std::make_unique<BlockWordRecord>();
    std::string scratch;
    adjust::LineWalker walker(text);
    std::string_view line;
    for (int index = 0; walker.Next(line); ++index) {
        if (line.find_first_of("#[") == std::string_view::npos)
            continue;
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        // The starter's own slot counts: "X[" reads as X and a comment.
        const int words = b.hasComment ? b.count - 1 : b.count;
        bool dwell = false;
        for (int i = 1; i <= words; ++i) {
            const char letter = Upper(b.letter[i]);
            if (letter == 'G' && b.value[i] == 4)
                dwell = true;
            if (Axis(letter) < 0 || (letter == 'X' && dwell) || b.letter[i] == 1)
                continue;
            if (ExpressionAfter(line, b.pos[i], context.nulSubstitute)) {
                lines.push_back(index);
                break;
            }
        }
    }
    return lines;
}

AbsIncResult ConvertAbsInc(const AbsIncRequest& r, std::string_view text, const NcWordContext& context,
                           platform::ProgressSink* progress)
{
    AbsIncResult result;
    std::string& out = result.text;
    out.reserve(text.size() + text.size() / 8 + 16);
    platform::ProgressSteps steps(progress, text.size() + 1);
    auto record = std::make_unique<BlockWordRecord>();
    const int assumed = std::clamp(r.assumedDecimals, 0, 9);
    const double scale = adjust::PowerOfTen(assumed);
    std::array<double, 3> pos = r.start;
    // The decimals each axis position is exact to: those typed with the
    // start, then those of the words it came from.
    std::array<int, 3> posDecimals{};
    for (int k = 0; k < 3; ++k)
        posDecimals[k] = std::clamp(r.typedDecimals[k], 0, 9);
    std::string scratch;
    const std::string_view lineEnd = textops::FirstLineEnd(text);
    if (r.insertAtStart) {
        out += r.incrementalToAbsolute ? "G90" : "G91";
        out += lineEnd;
    }
    adjust::LineWalker walker(text);
    std::string_view line;
    while (walker.Next(line)) {
        if (!steps.Step(walker.Position())) {
            result.stopped = true;
            return result;
        }
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        adjust::BlockSpans spans(b, line, context);
        const int words = b.hasComment ? b.count - 1 : b.count;
        bool afterDwell = false;
        // Every word of an axis converts from the position before the block:
        // written twice ("Z1Z.1"), the last word is the one the control takes,
        // and each converted word then still names what it named.
        const std::array<double, 3> blockStart = pos;
        const std::array<int, 3> blockDecimals = posDecimals;
        for (int i = 1; i <= words; ++i) {
            const char letter = Upper(b.letter[i]);
            std::string_view number;
            double v = 0.0;
            const int axis = Axis(letter);
            if (b.letter[i] == 1 || (letter != 'G' && axis < 0) ||
                !adjust::WordNumber(b, spans, i, context.nulSubstitute, scratch, number, v)) {
                AppendWord(out, spans.Raw(i), context.nulSubstitute);
                continue;
            }
            if (letter == 'G') {
                if (v == 2 || v == 3)
                    result.circle = true;
                if (v == 4) {
                    result.dwell = true;
                    afterDwell = true;
                } else {
                    afterDwell = false;
                }
                AppendWord(out, spans.Raw(i), context.nulSubstitute);
                continue;
            }
            if (axis == 0 && afterDwell) {
                afterDwell = false;
                AppendWord(out, spans.Raw(i), context.nulSubstitute);
                continue;
            }
            const bool point = number.find('.') != std::string_view::npos;
            const int wordDecimals = point ? std::min(adjust::DecimalsAfterPoint(number), 9) : assumed;
            if (!point)
                v /= scale;
            // The difference or sum of two decimal numbers is exact to the
            // finer of the two: written so, converting back gives every
            // value again.
            const int d = std::max(wordDecimals, blockDecimals[axis]);
            double value;
            if (r.incrementalToAbsolute) {
                pos[axis] = RoundedTo(blockStart[axis] + v, d);
                value = pos[axis];
                posDecimals[axis] = d;
            } else {
                value = v - blockStart[axis];
                pos[axis] = v;
                posDecimals[axis] = wordDecimals;
            }
            out += static_cast<char>(b.letter[i]);
            if (point || d > assumed) {
                // A word without a point whose result needs more decimals
                // than it can carry is written with a point.
                adjust::AppendFixed(out, value, d);
                if (d == 0)
                    out += '.'; // a point written stays: without it a control reads other units
            } else {
                adjust::AppendFixed(out, value * scale, 0);
            }
        }
        if (b.hasComment) {
            out += static_cast<char>(b.letter[b.count]);
            out += spans.Comment();
        } else if (!spans.Tail().empty()) {
            out += spans.Tail();
        }
        textops::AppendLineEnd(out, walker.End());
    }
    if (r.insertAtEnd) {
        textops::AppendLineEnd(out, lineEnd);
        out += r.incrementalToAbsolute ? "G91" : "G90";
    }
    return result;
}
