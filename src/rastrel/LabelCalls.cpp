/*
 * Follows label calls by changing the reader's line index. ScanLabelCalls must first build the
 * label table; Label then handles an LBL word as a definition or a call. Open calls sit on calls_,
 * and executing_ names the section being run, which tells a repeat of that section from a call to
 * another. A jump sets lineIndex and jumped in the shared state, from which the reader goes on.
 */
#include "rastrel/LabelCalls.h"

#include "ncwords/WordTests.h"

namespace rastrel {

namespace {

// A label word as a number truncated toward zero; false when it is none.
bool LabelNumber(const std::string& word, int32_t& label)
{
    double v;
    if (!ParseFloatDot(word, v))
        return false;
    label = TruncToInt(v);
    return true;
}

}  // namespace

void ScanLabelCalls(std::vector<std::string>& lines, std::vector<SubCallMatchBlock>& table)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string& line = lines[index];
        const std::size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.erase(semi);
        const std::vector<std::string> words = SplitDelimitedWords(line, true);
        bool callSeen = false, isCall = false, named = false;
        int32_t label = 0;
        for (std::size_t k = 0; k < words.size(); ++k) {
            const std::string w = UpperAscii(words[k]);
            if (w == "CALL")
                callSeen = true;
            // The last LBL with a word behind it decides for the line, and CALL counts only if it
            // stands before that LBL.
            if (w == "LBL" && k + 1 < words.size()) {
                named = LabelNumber(words[k + 1], label);
                isCall = callSeen;
            }
        }
        if (!named || label == 0)
            continue;
        SubCallMatchBlock* entry = nullptr;
        for (SubCallMatchBlock& e : table)
            if (e.label == label) {
                entry = &e;
                break;
            }
        const auto at = static_cast<int32_t>(index);
        // A call ahead of its label makes an entry without a line, which the definition fills in
        // later. LBL 5 at index 2 and again at 9 leaves 5 at 2 and -5 at 9, so Find(5) gives the
        // first.
        if (isCall) {
            if (entry)
                ++entry->calls;
            else
                table.push_back({label, kNoLine, 1});
        } else if (!entry) {
            table.push_back({label, at, 0});
        } else if (entry->line == kNoLine) {
            entry->line = at;
        } else {
            table.push_back({-label, at, 0});
        }
    }
}

const SubCallMatchBlock* LabelCalls::Find(double label, bool needLine) const
{
    for (const SubCallMatchBlock& e : table_)
        if (static_cast<double>(e.label) == label && (!needLine || e.line != kNoLine))
            return &e;
    return nullptr;
}

void LabelCalls::Label(ConversationalState& s, std::size_t at, std::size_t lineCount)
{
    if (s.labelCall) {
        // One call per line: a second LBL word would call again, or end the
        // repeat the first one began, on every visit of the line.
        if (!s.callMade)
            Call(s, at, lineCount);
        s.callMade = true;
    } else
        Definition(s, at);
}

// Moves the read to a line; past kMaxBackwardJumps jumps back the read stops.
void LabelCalls::Jump(ConversationalState& s, int32_t line)
{
    // A jump to the current line counts as back too, so a loop that makes no progress also uses up
    // the limit.
    const bool back = static_cast<std::size_t>(line) <= s.lineIndex;
    s.lineIndex = static_cast<std::size_t>(line);
    s.jumped = true;
    if (back && ++backwardJumps_ > kMaxBackwardJumps)
        stopped_ = true;
}

// LBL 0 ends a called section: back to the line after the call, in the
// section that made it.
void LabelCalls::Definition(ConversationalState& s, std::size_t at)
{
    if (at + 1 >= s.words.size())
        return;
    double n;
    if (!ParseFloatDot(s.words[at + 1], n))
        n = kUnset;
    lastLabel_ = n;
    // Only LBL 0 with a call open returns; otherwise the read runs on past the label.
    if (n != 0.0 || calls_.empty())
        return;
    s.lineIndex = static_cast<std::size_t>(calls_.back().returnLine);
    s.jumped = true;
    executing_ = calls_.back().caller;
    calls_.pop_back();
}

// A call that cannot be followed records its line without a move.
void LabelCalls::Call(ConversationalState& s, std::size_t at, std::size_t lineCount)
{
    // With no word after LBL, the last label seen is used again, be it from a call or a
    // definition.
    if (at + 1 < s.words.size()) {
        double n;
        lastLabel_ = ParseFloatDot(s.words[at + 1], n) ? n : kUnset;
        lastRepeat_ = 1;
    }
    const double n = lastLabel_;
    if (n == 0.0 || n == kUnset) {
        s.recordDue = true;
        return;
    }
    bool repeat = false;
    for (std::size_t k = at; k + 1 < s.words.size(); ++k)
        if (UpperAscii(s.words[k]) == "REP") {
            double count;
            lastRepeat_ = ParseFloatDot(s.words[k + 1], count) ? TruncToInt(count) : 0;
            // REP repeats only while section n itself is running; elsewhere the line is an
            // ordinary call and the count is not used.
            repeat = repeat || n == executing_;
        }
    // On the last line there would be no line to return to.
    if (s.lineIndex + 1 >= lineCount)
        return;
    const auto here = static_cast<int32_t>(s.lineIndex);

    if (repeat) {
        if (repeats_.empty()) {
            const SubCallMatchBlock* e = Find(n, true);
            if (!e || lastRepeat_ < 1)
                return;  // a count below 1 repeats nothing
            repeats_.push_back({here + 1, lastRepeat_, e->line});
            Jump(s, e->line);
            return;
        }
        // For REP 2 the first visit stores 2 and jumps, the second counts down to 1 and jumps
        // again, and the third reaches 0 and goes on at the line after the call.
        SubReturnBlock& top = repeats_.back();
        if (--top.passes <= 0) {
            const int32_t back = top.returnLine;
            repeats_.pop_back();
            Jump(s, back);
        } else {
            Jump(s, top.target);
        }
        return;
    }

    // A section cannot call itself directly; a loop through other labels ends at kMaxOpenCalls.
    const SubCallMatchBlock* e = n == executing_ || calls_.size() >= kMaxOpenCalls ? nullptr
                                                                                    : Find(n, true);
    if (!e) {
        s.recordDue = true;
        return;
    }
    // The running section is saved as the caller before executing_ changes, so that LBL 0 can
    // restore it.
    calls_.push_back({here + 1, 1, e->line, executing_});
    executing_ = n;
    Jump(s, e->line);
}

}  // namespace rastrel
