/*
 * Rewrites the numbers of chosen address letters line by line, by adding, subtracting, multiplying
 * or dividing, and leaves the rest of the program as it was. TransformProgramText decodes the
 * request into a Rewriter and passes it to the G-code or the conversational walker, depending on
 * the document type. The walkers decide which words qualify; Rewriter::Append computes and formats
 * the new number. Both build the result in one output string and roll a line back when no word in
 * it changed. TransformProgramWords adds the work file, which it writes when the run was not
 * stopped.
 */
#include "analysis/TransformWorker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "platform/LargeMemory.h"
#include "platform/Progress.h"

namespace {

// The most decimals a Feeds & Speeds result is given beyond those of its
// word and bounds, as the converter writes a program by default.
constexpr int kScaledDecimals = 4;

// True when v has no digits beyond `decimals` (within rounding noise).
bool WholeAt(double v, int decimals)
{
    // The tolerance is absolute up to a scaled value of 1 and relative above it. 12.5 is not whole
    // at 0 decimals but is at 1, where it scales to 125. A value that is not finite counts as
    // whole, so the search for more decimals in Append ends at once.
    const double scaled = v * adjust::PowerOfTen(decimals);
    return !std::isfinite(scaled) || std::fabs(scaled - std::nearbyint(scaled)) <= 1e-7 * std::max(1.0, std::fabs(scaled));
}

// One letter row of the request, decoded once so that Append needs no further checks of its codes.
struct Row {
    bool fixed = false;
    int decimals = 0;
    double amount = 0.0;
    int operation = kOpNone;
};

// Keeps a reference to the request, so the request must outlive it. After construction nothing in
// it changes; the running counts belong to the caller.
class Rewriter {
public:
    explicit Rewriter(const TransformRequest& r) : request_(r)
    {
        for (int k = 0; k < 3; ++k) {
            Row& row = rows_[k];
            const int code = r.decimalsCodes[k];
            row.fixed = code < 0;
            // A code of -7 means fixed output with 3 decimals, a code of 3 automatic output with
            // at least 3. The clamp brings codes outside that scheme into 0 to 9.
            row.decimals = std::clamp(row.fixed ? code + 10 : code, 0, 9);
            row.amount = r.amounts[k];
            row.operation = r.operations[k];
            // An amount typed without decimals is in the program's point-less units.
            if (row.decimals == 0)
                row.amount /= adjust::PowerOfTen(r.assumedDecimals);
            for (char c : r.letters[k]) {
                const unsigned char u = static_cast<unsigned char>(Upper(c));
                // The table holds the row number plus one, so its zero fill means "no row" and
                // RowOf can subtract one. A letter listed in two rows stays with the first.
                if (rowOf_[u] == 0)
                    rowOf_[u] = k + 1;
            }
        }
    }

    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

    // Whether row k moves positions by an amount: an incremental move then
    // stays as it is (scaling scales it as well).
    bool Shifts(int k) const { return rows_[k].operation == kOpAdd || rows_[k].operation == kOpSubtract; }

    // The row (0..2) of a letter, -1 when it takes part in none.
    int RowOf(char letter) const { return rowOf_[static_cast<unsigned char>(Upper(letter))] - 1; }

    // Appends the new number text for value (as written) of a word of row k;
    // a Feeds & Speeds result held at a bound counts in held.
    void Append(std::string& out, int k, double value, bool point, std::string_view numberText,
                HeldAtLimits& held) const
    {
        const Row& row = rows_[k];
        const double scale = adjust::PowerOfTen(request_.assumedDecimals);
        // With three assumed decimals a point-less 500 counts as 0.5. An added amount typed as 1
        // was scaled to 0.001 by the constructor, so the sum 0.501 is written back as 501.
        double v = point ? value : value / scale;
        const double a = row.amount;
        switch (row.operation) {
        case kOpAdd: v = a + v; break;
        case kOpSubtract: v = v - a; break;
        case kOpMultiply:
            v = a * v;
            if (request_.mode == 1) {
                // NaN fails both comparisons with a bound, so it is tested by itself and replaced
                // by the minimum when there is one.
                if (request_.minimum != kNoBound && (std::isnan(v) || v < request_.minimum)) {
                    v = request_.minimum;
                    ++held.minimum;
                }
                if (request_.maximum != kNoBound && v > request_.maximum) {
                    v = request_.maximum;
                    ++held.maximum;
                }
            }
            break;
        case kOpDivide:
            // A divisor of 0 leaves the value unchanged; the word is still formatted anew and
            // counted as a change by the caller.
            if (a != 0.0)
                v = v / a;
            break;
        default: break;
        }
        const int w = adjust::DecimalsAfterPoint(numberText);
        // The result keeps at least the decimals of the word and those of the typed amount, up to
        // 9.
        int p = std::min(std::max(w, row.decimals), 9);
        // A scaled feed or speed gets the decimals it needs (12.5 from 10. at
        // 125 %), up to those of the program's precision.
        if (request_.mode == 1 && !row.fixed) {
            // A value that does not come out whole, such as 3.33333, stops at kScaledDecimals and
            // is written as 3.3333, unless the word or the amount already asks for more.
            const int most = std::max(p, kScaledDecimals);
            while (p < most && !WholeAt(v, p))
                ++p;
        }
        if (row.fixed) {
            // Fixed output with 0 decimals means the program's point-less units, so the value is
            // scaled up again even if the word had a point.
            if (row.decimals > 0)
                adjust::AppendFixed(out, v, row.decimals);
            else
                adjust::AppendFixed(out, v * scale, 0);
        } else if (point || row.decimals > 0) {
            adjust::AppendFixed(out, v, p);
            // The point has to stay: "12" without it would be read in point-less units and mean
            // another size than "12.".
            if (p == 0)
                out += '.';
        } else {
            adjust::AppendFixed(out, v * scale, 0);
        }
    }

private:
    const TransformRequest& request_;
    Row rows_[3];
    int rowOf_[256] = {};
};

// Letters whose words G91 makes incremental moves.
bool IsAxisLetter(char upper) { return upper != 0 && std::string_view("XYZABCUVW").find(upper) != std::string_view::npos; }

// A dwell block's time words.
bool IsDwellLetter(char upper) { return upper == 'X' || upper == 'U' || upper == 'P'; }

// Handles each block in two passes: the first reads the modes that apply to the block, the second
// writes its words. The G90/G91 state carries over from block to block, while the dwell state
// holds for one block. A stop request returns at once and leaves out incomplete.
void TransformGCode(const TransformRequest& r, const Rewriter& rw, std::string_view text, const NcWordContext& context,
                    std::string& out, int& changes, int& kept, HeldAtLimits& held, platform::ProgressSteps& steps)
{
    auto record = std::make_unique<BlockWordRecord>();
    adjust::LineWalker walker(text);
    std::string_view line;
    std::string scratch;
    std::string_view number;
    bool incremental = false;
    for (int index = 0; walker.Next(line); ++index) {
        if (!steps.Step(walker.Position()))
            return;
        TokenizeBlockToRecord(*record, line, 0, context);
        const BlockWordRecord& b = *record;
        adjust::BlockSpans spans(b, line, context);
        // The last entry of a block with a comment is the comment itself, so both word loops end
        // before it and it is appended separately below.
        const int words = b.hasComment ? b.count - 1 : b.count;
        // The block's modes first: G90/G91 (M2 and M30 end a program in
        // absolute mode) and G4, whose X, U and P are a time.
        bool dwell = false;
        for (int i = 1; i <= words; ++i) {
            const char letter = Rewriter::Upper(static_cast<char>(b.letter[i]));
            double v = 0.0;
            if ((letter != 'G' && letter != 'M') || !adjust::WordNumber(b, spans, i, context.nulSubstitute, scratch, number, v))
                continue;
            // A G90 or G91 governs the whole block wherever it stands in it, which is why the
            // modes are read before a word is written. If a block has both, the later one counts.
            if (letter == 'G' && (v == 90 || v == 91))
                incremental = v == 91;
            else if (letter == 'G' && v == 4)
                dwell = true;
            else if (letter == 'M' && (v == 2 || v == 30))
                incremental = false;
        }
        // The range test comes after the mode pass on purpose: a G91 above the range still makes
        // the moves inside it incremental.
        if (!r.range.Contains(index)) {
            out += line;
            out += walker.EndOrCrLf();
            continue;
        }
        // These two values let the block be taken back below if none of its words changed.
        const std::size_t lineStart = out.size();
        const int changesBefore = changes;
        for (int i = 1; i <= words; ++i) {
            const int letter = b.letter[i];
            const bool blank = i > 1 && (b.flags[i] & kGlobalWordBlankBefore);
            if (letter == 1) { // a number at the very start of the block
                out += spans.Raw(i);
                continue;
            }
            // A word with a # has no plain number to compute with, so it gets no row and is copied
            // as written.
            const bool hash = b.flags[i] & (kGlobalWordHash | kGlobalWordHashAfter);
            int row = hash ? -1 : rw.RowOf(static_cast<char>(letter));
            double value = 0.0;
            const bool numeric = row >= 0 && adjust::WordNumber(b, spans, i, context.nulSubstitute, scratch, number, value);
            const char upper = Rewriter::Upper(static_cast<char>(letter));
            // Dwell times are kept in both modes and for each operation. Incremental moves are
            // kept just for add and subtract: adding 1 to two G91 moves of X5. would shift the end
            // point by 2, whereas a factor must apply to them as well.
            if (numeric && ((dwell && IsDwellLetter(upper)) ||
                            (r.mode == 0 && incremental && IsAxisLetter(upper) && rw.Shifts(row)))) {
                // A dwell time or an incremental move is no position.
                ++kept;
                // Without a row the word falls through to the raw copy below.
                row = -1;
            }
            if (row >= 0 && numeric) {
                if (blank)
                    out += ' ';
                out += static_cast<char>(letter);
                rw.Append(out, row, value, number.find('.') != std::string_view::npos, number, held);
                ++changes;
                continue;
            }
            if (blank)
                out += ' ';
            out += spans.Raw(i);
        }
        // The rebuilt text may space its words differently from the source, so an unchanged block
        // is replaced by the source line.
        if (changes == changesBefore) {
            // Nothing to change: the line stays as it was, byte for byte.
            out.resize(lineStart);
            out += line;
        } else if (b.hasComment) {
            out += static_cast<char>(b.letter[b.count]);
            out += spans.Comment();
        } else if (!spans.Tail().empty()) {
            out += spans.Tail();
        }
        out += walker.EndOrCrLf();
    }
}

// Needs no state between lines, since a conversational word marks an incremental move itself with
// a leading I. Words are split, changed where they have a row, and joined again with blanks.
void TransformConversational(const TransformRequest& r, const Rewriter& rw, std::string_view text, std::string& out,
                             int& changes, int& kept, HeldAtLimits& held, platform::ProgressSteps& steps)
{
    adjust::LineWalker walker(text);
    std::string_view line;
    for (int index = 0; walker.Next(line); ++index) {
        if (!steps.Step(walker.Position()))
            return;
        if (!r.range.Contains(index)) {
            out += line;
            out += walker.EndOrCrLf();
            continue;
        }
        const std::size_t lineStart = out.size();
        const int changesBefore = changes;
        const bool commentOnly = IsCommentOnlyLine(line, ProgramKind::Conversational, ";");
        bool comment = commentOnly;
        for (std::string_view word : adjust::SplitConversationalWords(line)) {
            // Once a comment has begun, the remaining words of the line are copied, even if they
            // look like axis words.
            if (adjust::StartsConversationalComment(word))
                comment = true;
            double value = 0.0;
            char letter = 0;
            bool point = false, incremental = false, polar = false;
            int row = -1;
            if (!comment && SplitWordLettersNumber(word, value, letter, point, incremental, polar))
                row = rw.RowOf(letter);
            if (row >= 0 && incremental && r.mode == 0 && rw.Shifts(row)) {
                ++kept; // an incremental move ("IX+5") is no position
                row = -1;
            }
            if (row >= 0) {
                if (incremental)
                    out += 'I';
                out += letter;
                // The number starts at the first sign, point or digit, so "IX+5.25" gives "+5.25".
                // The min turns "not found" into an empty view instead of an out-of-range start.
                std::string_view number = word.substr(std::min(word.find_first_of("+-.0123456789"), word.size()));
                rw.Append(out, row, value, point, number, held);
                ++changes;
            } else {
                out += word;
            }
            out += ' ';
        }
        if (changes == changesBefore) {
            out.resize(lineStart);
            out += line;
        }
        out += walker.EndOrCrLf();
    }
}

}  // namespace

bool TransformProgramText(const TransformRequest& request, std::string_view text, const NcWordContext& context,
                          std::string& out, int& changes, platform::ProgressSink* progress, HeldAtLimits* held,
                          int* kept)
{
    changes = 0;
    int left = 0;
    HeldAtLimits counted;
    out.clear();
    platform::ProgressSteps steps(progress, text.size() + 1);
    // This first step lets the sink stop the run before any work; held and kept are then not
    // written.
    if (!steps.Step(0))
        return false;
    // Reserves an eighth more than the source, plus 16 characters, because numbers may gain
    // digits: 8000 characters get room for 9016.
    platform::ReserveLargeText(out, text.size() + text.size() / 8 + 16);
    const Rewriter rewriter(request);
    // For a document type other than 0 and 3 neither walker runs, so out stays empty and the call
    // still succeeds.
    if (request.documentType == 0)
        TransformGCode(request, rewriter, text, context, out, changes, left, counted, steps);
    else if (request.documentType == 3)
        TransformConversational(request, rewriter, text, out, changes, left, counted, steps);
    if (held)
        *held = counted;
    if (kept)
        *kept = left;
    return !steps.stopped();
}

TransformResult TransformProgramWords(const TransformRequest& request, std::string_view text,
                                      const NcWordContext& context, platform::ProgressSink* progress)
{
    TransformResult result;
    std::string out;
    // On a stop the text is incomplete, so the function returns before the work file is written.
    // The counts reached so far stay in the result.
    if (!TransformProgramText(request, text, context, out, result.changes, progress, &result.held, &result.kept)) {
        result.stopped = true;
        return result;
    }
    adjust::WriteResult(result, out);
    return result;
}
