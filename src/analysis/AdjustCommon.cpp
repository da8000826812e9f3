/*
 * Helpers for working through NC text line by line: line walking, fixed-point number text, word
 * splitting and the mapping of tokenized words back onto the block's characters. The scans take
 * lines from LineWalker, tokenize each into a BlockWordRecord and read the words from it;
 * BlockSpans and WordNumber return to the characters themselves where the record is not enough.
 * Words count from 1, and a comment, if there is one, is the record's last word. Line and word
 * views point into text the caller owns, which must outlive them.
 */
#include "analysis/AdjustCommon.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "ncwords/NcNumber.h"
#include "platform/WorkFile.h"

namespace adjust {

bool LineWalker::Next(std::string_view& line)
{
    if (done_)
        return false;
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
        ++end;
    line = text_.substr(start, end - start);
    // A text ending in a line end gets here with start at its size and yields one empty last line;
    // done_ tells that line from the end of the walk.
    if (end >= text_.size()) {
        done_ = true;
        pos_ = text_.size();
        end_ = {};
        return true;
    }
    // CR LF must be passed as one end of two characters, or an extra empty line would appear and
    // shift the line numbers.
    pos_ = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
    end_ = text_.substr(end, pos_ - end);
    return true;
}

double PowerOfTen(int n)
{
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    return powers[std::clamp(n, 0, 9)];
}

namespace {

void AppendFixedBody(std::string& out, double v, int decimals, bool alwaysSign)
{
    decimals = std::clamp(decimals, 0, 9);
    // Infinity and NaN have no digits to write, so they come out as zero.
    if (!std::isfinite(v))
        v = 0.0;
    // Room for the longest double: 309 integer digits, a sign, a point and 9 decimals make 320
    // characters.
    char buf[400];
    std::string_view text(buf, static_cast<std::size_t>(FixedToChars(buf, buf + sizeof buf, v, decimals) - buf));
    if (text.empty()) {
        out += '0';
        return;
    }
    bool negative = text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    // With 2 decimals -0.004 gives "-0.00"; only zeros and the point remain, so the minus is
    // dropped, or becomes '+' when a sign is always wanted.
    if (negative && text.find_first_not_of("0.") == std::string_view::npos)
        negative = false; // rounds to zero
    if (negative)
        out += '-';
    else if (alwaysSign)
        out += '+';
    out += text;
}

}  // namespace

void AppendFixed(std::string& out, double v, int decimals) { AppendFixedBody(out, v, decimals, false); }

void AppendSignedFixed(std::string& out, double v, int decimals) { AppendFixedBody(out, v, decimals, true); }

std::string FormatFixed(double v, int decimals)
{
    std::string s;
    AppendFixed(s, v, decimals);
    return s;
}

// For "12.50" this is 5 - 2 - 1 = 2; "7." gives 0.
int DecimalsAfterPoint(std::string_view number)
{
    const std::size_t p = number.rfind('.');
    return p == std::string_view::npos ? 0 : static_cast<int>(number.size() - p - 1);
}

std::vector<std::string_view> SplitConversationalWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c <= ' ') {
            ++i;
            continue;
        }
        // Commas only separate, so "A,,B" gives two words; "A," gives "A" and an empty word.
        if (c == ',') {
            if (i + 1 == n)
                words.emplace_back(); // a comma at the very end: an empty last word
            ++i;
            continue;
        }
        // A back-quote opens a quoted word only at the word's start; further in, it is an ordinary
        // character and a blank still ends the word.
        if (c == '`') {
            const std::size_t close = line.find('`', i + 1);
            const std::size_t end = close == std::string_view::npos ? n : close + 1;
            words.push_back(line.substr(i, end - i));
            i = end;
            continue;
        }
        std::size_t e = i;
        while (e < n && static_cast<unsigned char>(line[e]) > ' ' && line[e] != ',')
            ++e;
        words.push_back(line.substr(i, e - i));
        i = e;
    }
    return words;
}

namespace {

inline bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

}  // namespace

// Keeps a reference to the record and a view of the block, so both must outlive it, and the record
// must come from this same block.
BlockSpans::BlockSpans(const BlockWordRecord& record, std::string_view block, const NcWordContext& context)
    : record_(record), block_(block)
{
    const int count = record.count;
    const int size = static_cast<int>(block.size());
    for (int i = 1; i <= count; ++i) {
        int end;
        if (record.hasComment && i == count) {
            end = size;
        } else if (i < count) {
            end = record.pos[i + 1];
        } else {
            // The last word: the tokenizer appended number characters, passing
            // over blanks and NUL substitutes, until the next letter.
            end = record.pos[i] + (record.letter[i] == 1 ? 0 : 1);
            // scan runs ahead over blanks while end moves only past number characters: "X1 2 Q"
            // gives the word "X1 2" and the tail " Q". If only blanks follow, scan reaches the
            // size and there is no tail.
            int scan = end;
            while (scan < size) {
                const unsigned char c = static_cast<unsigned char>(block[scan]);
                if (c == ' ' || c == context.nulSubstitute) {
                    ++scan;
                    continue;
                }
                if (!IsNumberChar(static_cast<char>(c)))
                    break;
                end = ++scan;
            }
            if (scan < size)
                tail_ = block.substr(static_cast<std::size_t>(end));
        }
        // Trailing blanks go, but the word keeps at least its first character.
        while (end > record.pos[i] + 1 && block[end - 1] == ' ')
            --end;
        ends_[i] = end;
    }
    // Without words there are no spans to measure; a block that is not blank becomes the tail
    // whole, leading blanks included.
    if (count == 0) {
        std::size_t b = block.find_first_not_of(' ');
        if (b != std::string_view::npos)
            tail_ = block;
    }
}

std::string_view BlockSpans::Number(int i) const
{
    // Letter code 1 marks a word without an address letter, whose number begins at the word's own
    // position.
    const int from = record_.letter[i] == 1 ? record_.pos[i] : record_.pos[i] + 1;
    return block_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(0, ends_[i] - from)));
}

std::string_view BlockSpans::Raw(int i) const
{
    return block_.substr(static_cast<std::size_t>(record_.pos[i]),
                         static_cast<std::size_t>(ends_[i] - record_.pos[i]));
}

std::string_view BlockSpans::Comment() const
{
    if (!record_.hasComment || record_.count < 1)
        return {};
    // Runs to the end of the block, so trailing blanks stay, unlike in the span that End gives.
    return block_.substr(static_cast<std::size_t>(record_.pos[record_.count]) + 1);
}

// Uses the record's value when the characters are plain: short enough for the record's text, no
// blanks or substitutes, a sign only in front, at most one point. Otherwise it parses a cleaned
// copy: "-1 2.5" becomes "-12.5". The number then points into scratch and lasts only until scratch
// changes.
bool WordNumber(const BlockWordRecord& record, const BlockSpans& spans, int i, unsigned char nulSubstitute,
                std::string& scratch, std::string_view& number, double& value)
{
    const std::string_view raw = spans.Number(i);
    bool plain = raw.size() <= BlockWordRecord::kTextChars, digit = false;
    int points = 0;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (c == ' ' || static_cast<unsigned char>(c) == nulSubstitute) {
            plain = false;
            continue;
        }
        // An expression such as "#1" has no number to give.
        if (!IsNumberChar(c))
            return false;
        digit = digit || (c >= '0' && c <= '9');
        points += c == '.';
        if ((c == '+' || c == '-') && k > 0)
            plain = false;
    }
    plain = plain && points <= 1;
    if (!digit)
        return false;
    if (plain) {
        // The tokenizer read the same characters.
        number = raw;
        value = record.value[i];
        return true;
    }
    scratch.clear();
    for (char c : raw)
        if (c != ' ' && static_cast<unsigned char>(c) != nulSubstitute)
            scratch += c;
    number = scratch;
    return ParseWholeNumber(scratch, value);
}

// Unlike WordNumber it stops at a blank inside the number. For "X 12.5 Y3" with the letter at 0,
// start is 2 and end is 6. Both are set even when the result is false.
bool NumberAfterLetter(std::string_view block, int letterPos, int& start, int& end, unsigned char nulSubstitute)
{
    int i = letterPos + 1;
    const int size = static_cast<int>(block.size());
    while (i < size && (block[i] == ' ' || static_cast<unsigned char>(block[i]) == nulSubstitute))
        ++i;
    start = i;
    bool digit = false;
    while (i < size && IsNumberChar(block[i])) {
        digit = digit || (block[i] >= '0' && block[i] <= '9');
        ++i;
    }
    end = i;
    return digit;
}

void WriteResult(WorkResult& result, const std::string& text)
{
    result.path = platform::writeWorkFile(text, &result.error);
}

std::string_view FinishedText(std::string_view workText)
{
    // CR LF is tested first, since dropping the LF alone would leave a stray CR. Just one line end
    // goes: "A", CR LF, CR LF keeps its first.
    if (workText.size() >= 2 && workText.substr(workText.size() - 2) == "\r\n")
        workText.remove_suffix(2);
    else if (!workText.empty() && (workText.back() == '\n' || workText.back() == '\r'))
        workText.remove_suffix(1);
    return workText;
}

}  // namespace adjust

std::string LocaleCommaToDot(std::string_view text, char separator)
{
    std::string s(text);
    if (separator == ',')
        std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::string DotToLocaleDecimal(std::string_view text, char separator)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), '.', separator);
    return s;
}

// Changes one point only, which is enough for a field holding a single number; DotToLocaleDecimal
// replaces them all.
void DotToLocaleInPlace(std::string& text, char separator)
{
    if (const std::size_t p = text.find('.'); p != std::string::npos)
        text[p] = separator;
}

int AxisLettersPresent(std::string_view text, const NcWordContext& context)
{
    BlockWordRecord record;
    int bits = 0;
    adjust::LineWalker walker(text);
    std::string_view line;
    while (bits != 7 && walker.Next(line)) {
        TokenizeBlockToRecord(record, line, 0, context);
        // The comment takes the last slot, so leaving it out keeps its text from counting as an
        // axis word.
        const int words = record.hasComment ? record.count - 1 : record.count;
        for (int i = 1; i <= words; ++i) {
            switch (record.letter[i]) {
            case 'X': case 'x': bits |= 1; break;
            case 'Y': case 'y': bits |= 2; break;
            case 'Z': case 'z': bits |= 4; break;
            default: break;
            }
        }
    }
    return bits;
}

namespace adjust {

ValueRange ScanLetterRange(std::string_view text, LineRange range, char letter, const NcWordContext& context)
{
    ValueRange r;
    auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    const int wanted = upper(static_cast<unsigned char>(letter));
    if (wanted == 0)
        return r;
    auto record = std::make_unique<BlockWordRecord>();
    LineWalker walker(text);
    std::string_view line;
    for (int index = 0; walker.Next(line); ++index) {
        if (!range.Contains(index)) {
            // Lines before the range are still walked to keep index right; past its last line
            // nothing more can match.
            if (range.first >= 0 && index > range.last)
                break;
            continue;
        }
        // A cheap search for either case of the letter spares tokenizing lines that cannot hold
        // the word; a hit may still lie in a comment, so the words decide.
        if (line.find(static_cast<char>(wanted)) == std::string_view::npos &&
            line.find(static_cast<char>(wanted + (wanted >= 'A' && wanted <= 'Z' ? 32 : 0))) == std::string_view::npos)
            continue;
        TokenizeBlockToRecord(*record, line, 0, context);
        const int words = record->hasComment ? record->count - 1 : record->count;
        for (int i = 1; i <= words; ++i) {
            const char first = record->text[i][0];
            if (upper(record->letter[i]) != wanted || !((first >= '0' && first <= '9') || first == '.'))
                continue;
            const double v = record->value[i];
            // The first match sets both limits, otherwise the initial 0.0 would stay as the
            // minimum of positive values. Values 5, 3, 8 end as 3 and 8.
            if (!r.found || v < r.minimum)
                r.minimum = v;
            if (!r.found || v > r.maximum)
                r.maximum = v;
            r.found = true;
        }
    }
    return r;
}

}  // namespace adjust
