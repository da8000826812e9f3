#include "analysis/AbsIncWorker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/AdjustCommon.h"
#include "ncwords/BlockWordGlobals.h"
#include "platform/Progress.h"

namespace {

char Upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

int Axis(char letter) { return letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1; }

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
            position.value[axis] = incremental ? position.value[axis] + v : v;
            position.decimals[axis] = point ? adjust::DecimalsAfterPoint(number) : assumedDecimals;
        }
    }
    return !steps.stopped();
}

std::string ProposalText(double value, int decimals)
{
    if (value == 0.0)
        return "0";
    return adjust::FormatFixed(value, std::clamp(decimals, 1, 9));
}

AbsIncResult ConvertAbsInc(const AbsIncRequest& r, std::string_view text, const NcWordContext& context,
                           platform::ProgressSink* progress)
{
    AbsIncResult result;
    std::string& out = result.text;
    out.reserve(text.size() + text.size() / 8 + 16);
    platform::ProgressSteps steps(progress, text.size() + 1);
    auto record = std::make_unique<BlockWordRecord>();
    const double scale = adjust::PowerOfTen(r.assumedDecimals);
    std::array<double, 3> pos = r.start;
    std::string scratch;
    if (r.insertAtStart)
        out += r.incrementalToAbsolute ? "G90\r\n" : "G91\r\n";
    adjust::LineWalker walker(text);
    std::string_view line;
    bool first = true;
    while (walker.Next(line)) {
        if (!steps.Step(walker.Position())) {
            result.stopped = true;
            return result;
        }
        if (!first)
            out += "\r\n";
        first = false;
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        adjust::BlockSpans spans(b, line, context);
        const int words = b.hasComment ? b.count - 1 : b.count;
        bool afterDwell = false;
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
            if (!point)
                v /= scale;
            double value;
            if (r.incrementalToAbsolute) {
                pos[axis] += v;
                value = pos[axis];
            } else {
                value = v - pos[axis];
                pos[axis] = v;
            }
            out += static_cast<char>(b.letter[i]);
            if (point) {
                // The difference of two numbers needs the decimals of both:
                // the word's and those typed with the position.
                int d = std::max(adjust::DecimalsAfterPoint(number), r.typedDecimals[axis]);
                d = std::min(d, 9);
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
    }
    if (r.insertAtEnd)
        out += r.incrementalToAbsolute ? "\r\nG91" : "\r\nG90";
    return result;
}
