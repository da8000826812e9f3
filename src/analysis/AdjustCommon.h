#pragma once
// Pieces the file-wide workers of the Adjust dialog share (transform, rotate,
// mirror): line ranges, walking a text line by line, fixed-point number text,
// the conversational word split, the word spans of a tokenized block, the
// separator and axis helpers of the dialog, and the hand-over of a finished
// result through a work file.
//
// The workers take the whole document text (lines joined with CR LF) and write
// every line followed by CR LF, so the result has one line end more than the
// text: the caller drops the last one (FinishedText) and the document keeps its
// line count and its final line break, or its absence.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

namespace adjust {

// Lines first..last (from 0, inclusive); first -1 is the whole text.
struct LineRange {
    int first = -1;
    int last = -1;
    bool Contains(int line) const { return first < 0 || (line >= first && line <= last); }
};

// Walks a text line by line: a line ends at CR LF, CR or LF; the text after the
// last line end is the last line (empty when the text ends in a line end, and
// the only line of an empty text).
class LineWalker {
public:
    explicit LineWalker(std::string_view text) : text_(text) {}
    // The next line, without its end; false after the last one.
    bool Next(std::string_view& line);
    // Characters of the text read so far (for progress).
    std::size_t Position() const { return pos_; }
    // The line end of the line Next gave last, as written: "\r\n", "\r",
    // "\n", or "" after the last line.
    std::string_view End() const { return end_; }
    // That line end, or CR LF after the last line (a worker's result ends
    // every line; FinishedText drops the final one again).
    std::string_view EndOrCrLf() const { return end_.empty() ? std::string_view("\r\n") : end_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view end_;
    bool done_ = false;
};

// 10 to the power n (n from 0 to 9; others clamped).
double PowerOfTen(int n);

// v with `decimals` decimals (0..9): a '-' only, a leading zero before the
// point, no point without decimals, no '-' on a value that rounds to zero.
void AppendFixed(std::string& out, double v, int decimals);
std::string FormatFixed(double v, int decimals);
// The same with the sign always written ('+' for zero and positive values).
void AppendSignedFixed(std::string& out, double v, int decimals);

// Characters after the last '.' of a number text, 0 without one.
int DecimalsAfterPoint(std::string_view number);

// A conversational line split into words: runs of blanks and control
// characters and commas separate them; a word that begins with a back-quote
// runs to the next back-quote (or the end of the line), quotes and all, so
// that a quoted text is written back as it was; a comma at the very end of the
// line gives an empty last word.
std::vector<std::string_view> SplitConversationalWords(std::string_view line);
// Whether a word of such a line starts its comment: ";" alone or with the
// comment's first word glued to it (";NOTE"); the rest of the line is text.
inline bool StartsConversationalComment(std::string_view word) { return !word.empty() && word.front() == ';'; }

// Where the words of a block tokenized with TokenizeBlockToRecord lie in the
// block text: word i (from 1) spans [start(i), end(i)); end excludes the blanks
// after the word. Tail: the text the tokenizer left unread (words past its last
// slot), "" when there is none.
struct BlockSpans {
    BlockSpans(const BlockWordRecord& record, std::string_view block, const NcWordContext& context);
    int Start(int i) const { return record_.pos[i]; }
    int End(int i) const { return ends_[i]; }
    // From the first character after the word's letter to its end, blanks and
    // NUL substitutes included.
    std::string_view Number(int i) const;
    std::string_view Raw(int i) const;
    std::string_view Tail() const { return tail_; }
    // The comment's whole text after its starter (not cut at 500 characters).
    std::string_view Comment() const;

private:
    const BlockWordRecord& record_;
    std::string_view block_;
    int ends_[BlockWordRecord::kSlots + 1];
    std::string_view tail_;
};

// The number after an address letter at block[pos]: blanks skipped, then the
// digits, signs and points. [start, end) into *start/*end; false when no digit.

// The number of word i of a tokenized block: its characters (blanks and NUL
// substitutes left out, into scratch when there are any) and value; false when
// it holds no digit or does not parse.
bool WordNumber(const BlockWordRecord& record, const BlockSpans& spans, int i, unsigned char nulSubstitute,
                std::string& scratch, std::string_view& number, double& value);
bool NumberAfterLetter(std::string_view block, int letterPos, int& start, int& end, unsigned char nulSubstitute);

}  // namespace adjust

// ---- Decimal separator and axis helpers of the dialog's fields.

// Every ',' becomes '.' when the separator is ','; else the text unchanged.
std::string LocaleCommaToDot(std::string_view text, char separator);
// Every '.' becomes the separator.
std::string DotToLocaleDecimal(std::string_view text, char separator);
// The first '.' of the text becomes the separator.
void DotToLocaleInPlace(std::string& text, char separator);
// Bits of the axis letters that occur as words (1 X, 2 Y, 4 Z, either case);
// comments do not count. Stops once all three are found.
int AxisLettersPresent(std::string_view text, const NcWordContext& context);

namespace adjust {

// ---- Results.

// A worker's outcome: the work file (or "" when it was stopped or could not
// be written, error then holds the system's reason), its count of changes.
struct WorkResult {
    std::string path;
    int changes = 0;
    bool stopped = false;
    std::string error;
};

// Writes a finished result into a work file.
void WriteResult(WorkResult& result, const std::string& text);

// The document text for a worker's result: its last line end dropped.
std::string_view FinishedText(std::string_view workText);

}  // namespace adjust

namespace adjust {

// The smallest and the largest value of the words with one address letter
// (either case, followed by a digit or a point) in the lines of a range;
// words in comments do not count.
struct ValueRange {
    bool found = false;
    double minimum = 0.0, maximum = 0.0;
};
ValueRange ScanLetterRange(std::string_view text, LineRange range, char letter, const NcWordContext& context);

}  // namespace adjust
