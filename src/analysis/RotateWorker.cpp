#include "analysis/RotateWorker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "analysis/ArcCenters.h"
#include "ncwords/BlockWordGlobals.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "platform/LargeMemory.h"
#include "platform/Progress.h"

namespace {

constexpr double kDegreesToRadians = 0.017453293;

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

struct Turn {
    double cosA = 1.0, sinA = 0.0;
    void Apply(double x, double y, double& rx, double& ry) const
    {
        rx = cosA * x - sinA * y;
        ry = sinA * x + cosA * y;
        if (std::fabs(rx) < 1e-7)
            rx = 0.0;
        if (std::fabs(ry) < 1e-7)
            ry = 0.0;
    }
};

// An angle in degrees reduced to one turn (whole turns change nothing and
// would cost the sine and cosine their precision); 0 for no number.
double WithinOneTurn(double degrees)
{
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
}

double Tolerance(int decimals) { return std::max(0.5 / adjust::PowerOfTen(decimals), 5e-6); }

// An incremental move of this size writes as zero at these decimals.
bool WritesAsZero(double v, int decimals) { return std::fabs(v) < 0.5 / adjust::PowerOfTen(decimals); }

// Decimals a coordinate word asks for: those after its point, the assumed
// decimals when it has no point.
int WordDecimals(std::string_view number, bool point, int assumed)
{
    const int d = adjust::DecimalsAfterPoint(number);
    return (d == 0 && !point) ? assumed : d;
}

class GCodeRotator {
public:
    GCodeRotator(const RotateRequest& r, const NcWordContext& context, bool absoluteCentres, std::string& out,
                 int& changes, int& planeWarning)
        : r_(r), context_(context), absoluteCentres_(absoluteCentres), out_(out), changes_(changes),
          planeWarning_(planeWarning), record_(std::make_unique<BlockWordRecord>())
    {
        const double a = WithinOneTurn(r.angle) * kDegreesToRadians;
        turn_.cosA = std::cos(a);
        turn_.sinA = std::sin(a);
        shifted_ = r.centreX != 0.0 || r.centreY != 0.0;
        decimals_ = std::clamp(r.minimumDecimals, 0, 9);
    }

    void Block(std::string_view line, int index)
    {
        const bool inRange = r_.range.Contains(index);
        if (IsToolChangeBlock(line, context_))
            lastX_.reset(), lastY_.reset();
        TokenizeBlockToRecord(*record_, line, 0, context_);
        const BlockWordRecord& b = *record_;
        adjust::BlockSpans spans(b, line, context_);
        const int words = b.hasComment ? b.count - 1 : b.count;
        const double scale = adjust::PowerOfTen(r_.assumedDecimals);

        // Reading pass.
        bool hasCoordinates = false, hasR = false;
        bool hasX = false, hasY = false;
        std::optional<double> ownX, ownY, ownI, ownJ;
        if ((r_.options & kRotateIJNotModal) && (motion_ == 2 || motion_ == 3)) {
            ownI = 0.0, ownJ = 0.0;
            arcI_ = arcJ_ = 0.0;
        }
        std::string_view number;
        // A G4 block's X is a dwell time, wherever the G4 stands in it.
        bool dwell = false;
        for (int i = 1; i <= words && !dwell; ++i) {
            double v = 0.0;
            dwell = Upper(static_cast<char>(b.letter[i])) == 'G' &&
                    adjust::WordNumber(b, spans, i, context_.nulSubstitute, scratch_, number, v) && v == 4;
        }
        for (int i = 1; i <= words; ++i) {
            if (b.letter[i] == 1)
                continue;
            const char letter = Upper(static_cast<char>(b.letter[i]));
            read_[i] = {};
            // Only these letters' numbers count; the others are copied as written.
            if (letter != 'G' && letter != 'M' && letter != 'R' && letter != 'X' && letter != 'Y' && letter != 'I' &&
                letter != 'J')
                continue;
            double v = 0.0;
            const bool numeric = adjust::WordNumber(b, spans, i, context_.nulSubstitute, scratch_, number, v);
            read_[i] = {numeric, numeric && number.data() == scratch_.data(), v, number};
            if (!numeric)
                continue;
            if (letter == 'G') {
                if (v == 91)
                    incremental_ = true;
                else if (v == 90)
                    incremental_ = false;
                else if (v == 28 || v == 30)
                    motion_ = -1;
                continue;
            }
            if (letter == 'M') {
                if (v == 2 || v == 30)
                    incremental_ = false;
                continue;
            }
            if (letter == 'R')
                hasR = true;
            if (letter != 'X' && letter != 'Y' && letter != 'I' && letter != 'J')
                continue;
            if (letter == 'X' && dwell) {
                read_[i].dwell = true; // written as it stands
                continue;
            }
            const bool point = number.find('.') != std::string_view::npos;
            if (!point)
                v /= scale;
            // The block's finest coordinate word decides the decimals written.
            decimals_ = std::min(9, std::max(hasCoordinates ? decimals_ : std::clamp(r_.minimumDecimals, 0, 9),
                                             WordDecimals(number, point, r_.assumedDecimals)));
            if (i > 1 && (b.flags[i] & kGlobalWordBlankBefore))
                spacing_ = true;
            hasCoordinates = true;
            const double cx = r_.centreX, cy = r_.centreY;
            switch (letter) {
            case 'X':
                hasX = true;
                ownX = v;
                posX_ = incremental_ ? posX_ + v : v - (shifted_ ? cx : 0.0);
                break;
            case 'Y':
                hasY = true;
                ownY = v;
                posY_ = incremental_ ? posY_ + v : v - (shifted_ ? cy : 0.0);
                break;
            case 'I':
                ijSeen_ = true;
                ownI = v;
                arcI_ = incremental_ ? arcI_ + v : v - (shifted_ && absoluteCentres_ ? cx : 0.0);
                break;
            default:
                ijSeen_ = true;
                ownJ = v;
                arcJ_ = incremental_ ? arcJ_ + v : v - (shifted_ && absoluteCentres_ ? cy : 0.0);
                break;
            }
        }

        // Writing pass. A line with nothing to turn is copied as it stands;
        // its motion words still count.
        const bool rewrite = inRange && hasCoordinates;
        const std::size_t blockStart = out_.size();
        bool coordinatesDone = false;
        bool rawCoordinates = false;
        for (int i = 1; i <= words; ++i) {
            const int code = b.letter[i];
            if (code == 1) {
                out_ += spans.Raw(i);
                continue;
            }
            const char letter = Upper(static_cast<char>(code));
            const bool blank = i > 1 && (spacing_ || (b.flags[i] & kGlobalWordBlankBefore));
            // The reading pass's number, read again only when it was put
            // together in the scratch text, which later words reuse.
            const WordRead& read = read_[i];
            double v = read.value;
            number = read.number;
            const bool numeric = read.scratch
                                     ? adjust::WordNumber(b, spans, i, context_.nulSubstitute, scratch_, number, v)
                                     : read.numeric;
            if (letter == 'G' && numeric) {
                if (v == 18 || v == 19)
                    planeWarning_ |= 1;
                // A motion word stays even when it repeats the mode: a call,
                // a jump or a tool change before the block may have left
                // another one in force.
                if (v == 0 || v == 1 || v == 2 || v == 3)
                    motion_ = static_cast<int>(v);
                if (!rewrite)
                    continue;
                Blank(blank, blockStart);
                out_ += static_cast<char>(code);
                // A whole G number loses its leading zeros; G54.1 keeps its fraction.
                if (v == std::floor(v))
                    adjust::AppendFixed(out_, v, 0);
                else
                    out_ += number;
                continue;
            }
            if (!rewrite)
                continue;
            const bool coordinate =
                numeric && !read.dwell && (letter == 'X' || letter == 'Y' || letter == 'I' || letter == 'J');
            if (coordinate && hasCoordinates) {
                if (!coordinatesDone) {
                    coordinatesDone = true;
                    rawCoordinates = motion_ < 0;
                    if (!rawCoordinates)
                        WriteRotated(i, blockStart, hasR, hasX, hasY, ownX, ownY, ownI, ownJ);
                }
                if (rawCoordinates) {
                    // The motion mode is unknown (before the first G0-G3, after a
                    // reference return): the words stay as written.
                    Blank(blank, blockStart);
                    out_ += spans.Raw(i);
                }
                continue;
            }
            Blank(blank, blockStart);
            out_ += spans.Raw(i);
        }
        if (rawCoordinates)
            lastX_.reset(), lastY_.reset();
        if (!rewrite) {
            out_.resize(blockStart);
            out_ += line;
        } else if (b.hasComment) {
            // The comment keeps the blank the line had before it.
            const int at = b.pos[b.count];
            if (at > 0 && (line[at - 1] == ' ' || line[at - 1] == '\t') && out_.size() > blockStart)
                out_ += line[at - 1];
            out_ += static_cast<char>(b.letter[b.count]);
            out_ += spans.Comment();
        } else if (!spans.Tail().empty()) {
            out_ += spans.Tail();
        }
        out_ += "\r\n";
    }

private:
    void Blank(bool blank, std::size_t blockStart)
    {
        if (blank && out_.size() > blockStart)
            out_ += ' ';
    }

    // Writes one rotated coordinate word; the value is that of the program's frame.
    void Put(char letter, double value, std::size_t blockStart)
    {
        Blank(spacing_, blockStart);
        out_ += letter;
        adjust::AppendFixed(out_, value, decimals_);
        ++changes_;
    }

    void WriteRotated(int wordIndex, std::size_t blockStart, bool hasR, bool hasX, bool hasY,
                      const std::optional<double>& ownX, const std::optional<double>& ownY,
                      const std::optional<double>& ownI, const std::optional<double>& ownJ)
    {
        const double t = Tolerance(decimals_);
        const bool moveBack = shifted_ && !incremental_;
        double x, y;
        if (incremental_)
            turn_.Apply(ownX.value_or(0.0), ownY.value_or(0.0), x, y);
        else
            turn_.Apply(posX_, posY_, x, y);
        if (moveBack)
            x += r_.centreX, y += r_.centreY;
        auto differs = [t](double v, const std::optional<double>& last) { return !last || std::fabs(v - *last) > t; };
        // A block that names X or Y gets both turned words: a call or a jump
        // before it may have left the tool elsewhere than the last block
        // written says.
        const bool named = hasX || hasY;
        if (incremental_ ? !WritesAsZero(x, decimals_) : (named || differs(x, lastX_))) {
            Put('X', x, blockStart);
            lastX_ = x;
        }
        if (incremental_ ? !WritesAsZero(y, decimals_) : (named || differs(y, lastY_))) {
            Put('Y', y, blockStart);
            lastY_ = y;
        }
        if ((motion_ != 2 && motion_ != 3) || hasR || !ijSeen_)
            return;
        double i, j;
        if (incremental_)
            turn_.Apply(ownI.value_or(0.0), ownJ.value_or(0.0), i, j);
        else
            turn_.Apply(arcI_, arcJ_, i, j);
        if (moveBack && absoluteCentres_)
            i += r_.centreX, j += r_.centreY;
        if (std::fabs(i) < t)
            i = 0.0;
        if (std::fabs(j) < t)
            j = 0.0;
        // Both centre words on every arc: turning mixes I and J, and most
        // controls read a missing one as 0, not as the last one written.
        Put('I', i, blockStart);
        Put('J', j, blockStart);
    }

    const RotateRequest& r_;
    const NcWordContext& context_;
    bool absoluteCentres_;
    std::string& out_;
    int& changes_;
    int& planeWarning_;
    std::unique_ptr<BlockWordRecord> record_;
    Turn turn_;
    bool shifted_ = false;
    int decimals_ = 0;
    int motion_ = -1;
    bool incremental_ = false;
    double posX_ = 0.0, posY_ = 0.0, arcI_ = 0.0, arcJ_ = 0.0;
    std::optional<double> lastX_, lastY_;
    bool ijSeen_ = false;
    bool spacing_ = false;
    std::string scratch_;
    // The numbers of the block's words as the reading pass found them.
    struct WordRead {
        bool numeric = false;
        bool scratch = false;
        double value = 0.0;
        std::string_view number;
        bool dwell = false; // the X of a G4: a time, not a coordinate
    };
    WordRead read_[BlockWordRecord::kSlots];
};

bool IsPathKeyword(std::string_view w) { return w == "L" || w == "CC" || w == "C" || w == "CR"; }

void RotateConversational(const RotateRequest& r, std::string_view text, std::string& out, int& changes,
                          platform::ProgressSteps& steps)
{
    const double a = WithinOneTurn(r.angle) * kDegreesToRadians;
    Turn turn{std::cos(a), std::sin(a)};
    const bool shifted = r.centreX != 0.0 || r.centreY != 0.0;
    const double scale = adjust::PowerOfTen(r.assumedDecimals);
    int decimals = std::clamp(r.minimumDecimals, 0, 9);
    double posX = 0.0, posY = 0.0, ccX = 0.0, ccY = 0.0;
    adjust::LineWalker walker(text);
    std::string_view line;
    for (int index = 0; walker.Next(line); ++index) {
        if (!steps.Step(walker.Position()))
            return;
        const bool inRange = r.range.Contains(index);
        if (IsCommentOnlyLine(line, ProgramKind::Conversational, ";")) {
            out += line;
            out += "\r\n";
            continue;
        }
        const std::vector<std::string_view> words = adjust::SplitConversationalWords(line);
        // Reading pass (every line, so that a range starts from the right position).
        bool path = false, centreLine = false, comment = false, keyword = false;
        bool firstIncremental = false, haveFirst = false;
        double ownX = 0.0, ownY = 0.0;
        for (std::string_view w : words) {
            if (adjust::StartsConversationalComment(w))
                comment = true;
            if (comment)
                continue;
            if (IsPathKeyword(w)) {
                path = keyword = true;
                centreLine = centreLine || w == "CC";
                continue;
            }
            if (!keyword)
                continue;
            double v = 0.0;
            char letter = 0;
            bool point = false, inc = false, polar = false;
            if (!SplitWordLettersNumber(w, v, letter, point, inc, polar) || (letter != 'X' && letter != 'Y'))
                continue;
            if (!point)
                v /= scale;
            const std::string_view number = w.substr(std::min(w.find_first_of("+-.0123456789"), w.size()));
            decimals = std::min(9, std::max(decimals, WordDecimals(number, point, r.assumedDecimals)));
            if (!haveFirst)
                haveFirst = true, firstIncremental = inc;
            double& own = letter == 'X' ? ownX : ownY;
            own = v;
            const double c = letter == 'X' ? r.centreX : r.centreY;
            double& target = centreLine ? (letter == 'X' ? ccX : ccY) : (letter == 'X' ? posX : posY);
            target = inc ? target + v : v - (shifted ? c : 0.0);
        }
        // A line with nothing to turn stays as it stands.
        if (!inRange || !path || !haveFirst) {
            out += line;
            out += "\r\n";
            continue;
        }
        bool written = false;
        comment = false;
        for (std::string_view w : words) {
            if (adjust::StartsConversationalComment(w))
                comment = true;
            double v = 0.0;
            char letter = 0;
            bool point = false, inc = false, polar = false;
            if (!comment && SplitWordLettersNumber(w, v, letter, point, inc, polar) && (letter == 'X' || letter == 'Y')) {
                if (written)
                    continue;
                written = true;
                double x, y;
                const bool incremental = firstIncremental;
                if (incremental)
                    turn.Apply(ownX, ownY, x, y);
                else if (centreLine)
                    turn.Apply(ccX, ccY, x, y);
                else
                    turn.Apply(posX, posY, x, y);
                if (shifted && !incremental)
                    x += r.centreX, y += r.centreY;
                // Both turned words of an absolute line: a label called
                // before it may have left the tool elsewhere than the last
                // line written says.
                if (!incremental || !WritesAsZero(x, decimals)) {
                    out += incremental ? "IX" : "X";
                    adjust::AppendSignedFixed(out, x, decimals);
                    out += ' ';
                    ++changes;
                }
                if (!incremental || !WritesAsZero(y, decimals)) {
                    out += incremental ? "IY" : "Y";
                    adjust::AppendSignedFixed(out, y, decimals);
                    out += ' ';
                    ++changes;
                }
                continue;
            }
            if (w.empty())
                continue; // the end of a line that ends in a comma
            out += w;
            out += ' ';
        }
        out += "\r\n";
    }
}

}  // namespace

bool RotateProgramText(const RotateRequest& request, std::string_view text, const NcWordContext& context,
                       bool absoluteCentres, std::string& out, int& changes, int& planeWarning,
                       platform::ProgressSink* progress)
{
    changes = 0;
    planeWarning = 0;
    out.clear();
    platform::ProgressSteps steps(progress, text.size() + 1);
    if (!steps.Step(0))
        return false;
    platform::ReserveLargeText(out, text.size() + text.size() / 4 + 16);
    if (request.documentType == 0) {
        GCodeRotator rotator(request, context, absoluteCentres, out, changes, planeWarning);
        adjust::LineWalker walker(text);
        std::string_view line;
        for (int index = 0; walker.Next(line); ++index) {
            if (!steps.Step(walker.Position()))
                break;
            rotator.Block(line, index);
        }
    } else if (request.documentType == 3) {
        RotateConversational(request, text, out, changes, steps);
    }
    return !steps.stopped();
}

RotateResult RotateProgramXY(const RotateRequest& request, std::string_view text, const NcWordContext& context,
                             platform::ProgressSink* progress)
{
    RotateResult result;
    const bool absoluteCentres =
        request.documentType == 0 &&
        analysis::ArcCentresAbsolute(text, context);
    std::string out;
    if (!RotateProgramText(request, text, context, absoluteCentres, out, result.changes, result.planeWarning,
                           progress)) {
        result.stopped = true;
        return result;
    }
    adjust::WriteResult(result, out);
    return result;
}
