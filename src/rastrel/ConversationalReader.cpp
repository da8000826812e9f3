/*
 * Turns a conversational program into motion records, one source line at a time. The lines sit in
 * a list walked by index, so label calls and repeats can send the reader back to an earlier line.
 * Each line is read twice: the first pass stores coordinates, feeds, Q values and other address
 * words in the shared state, the second carries out the statements with them. One working record
 * lives through the whole read; its code bits start empty on each line while its positions, feed
 * and tool carry over. A copy is appended at the end of a line that asked for one, after the
 * records that cycle calls added directly.
 */
#include "rastrel/ConversationalReader.h"

#include "rastrel/ContourGeometry.h"
#include "rastrel/ConversationalState.h"
#include "rastrel/Geometry.h"
#include "rastrel/LabelCalls.h"

#include "ncwords/Geometry.h"
#include "ncwords/WordTests.h"

#include <algorithm>
#include <cmath>

namespace rastrel {

std::vector<std::string> SplitProgramLines(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string> lines;
    lines.reserve(text.size() / 30 + 10);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // With no further line end, find_first_of gives npos and the minimum turns that into the
        // end of the text.
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        // CR and then LF are taken as one line end, so "A\r\nB" gives two lines, while "A\n\nB"
        // keeps its empty line in the middle.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

namespace {

constexpr double kDegToRad = 0.017453293;
// The blanks on both sides limit a match to an address standing alone; PrepareLine removes the one
// behind it.
const char* const kKeys[] = {" X ", " Y ", " Z ", " S ", " F ", " M ",
                             " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA "};

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Blanks around "=" and around the "/" of "REP n/m"; an address letter
// standing alone before its number is joined to it ("L X 10" -> "L X10").
void PrepareLine(std::string& line)
{
    auto spaceOut = [&line](std::size_t at) {
        line = line.substr(0, at) + ' ' + line[at] + ' ' + line.substr(at + 1);
    };
    // AddressWord expects "=" as a word of its own: "Q200=-15" must become "Q200 = -15" before the
    // line is split.
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos)
        spaceOut(eq);
    // Other lines keep their slash attached, because StatementPass looks for it at the front of a
    // word as the block skip mark.
    if (UpperAscii(line).find("REP") != std::string::npos) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos)
            spaceOut(slash);
    }
    for (const char* key : kKeys) {
        const std::string k(key);
        const std::size_t at = line.find(k);
        if (at == std::string::npos)
            continue;
        const std::size_t p = at + 1;  // counted from 1
        // A letter after the blank means that the address has no number to join. In "TOOL CALL 5 Z
        // S2000" the Z is followed by S, so it stays a word of its own and Statement can read it
        // as the tool axis.
        if (p + 3 < line.size() && IsAsciiLetter(line[p + 2]))
            continue;
        line.erase(at + k.size() - 1, 1);
    }
}

// What SplitWord found in one word. The other fields count only when ok is true.
struct WordNumber {
    double value = 0.0;
    char letter = 0;
    bool hasPoint = false, incremental = false, polar = false;
    bool ok = false;
};

WordNumber SplitWord(const std::string& word)
{
    WordNumber w;
    w.ok = SplitWordLettersNumber(word, w.value, w.letter, w.hasPoint, w.incremental, w.polar);
    return w;
}

// The result indexes the position arrays and RecordAxis. It is -1 for other letters, so a caller
// must test it before indexing.
int AxisOf(char letter)
{
    return letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
}

// Reads one program from start to end. It holds references to the record list and the lines, and
// both must outlive it.
class LineReader {
public:
    LineReader(RecordList& records, std::vector<std::string>& lines, StopFlag stop)
        : s_(records), lines_(lines), stop_(stop)
    {
    }

    // False when label calls or repeats went past the work limit.
    bool Run()
    {
        labels_.Scan(lines_);
        std::size_t visits = 0;
        // Each visit of a repeated line counts, so the loop ends even when jumps keep leading
        // back. The stop flag is looked at once per line.
        while (s_.lineIndex < lines_.size() && visits++ < ConversationalReader::kMaxLineVisits &&
               s_.records.size() < kMaxRecords && !labels_.Stopped() && !stop_.Raised())
            ReadLine();
        // Reaching the visit bound or kMaxRecords, or a raised stop flag, still returns true.
        return !labels_.Stopped();
    }

private:
    void ReadLine()
    {
        // Works on a copy: the steps below cut and rewrite the text, and a repeat must find the
        // line as it was.
        std::string line = lines_[s_.lineIndex];
        // Counted from the line's place in the text, starting at 1, not from a block number
        // written in the program.
        s_.rec.blockNumber = static_cast<int32_t>(s_.lineIndex + 1);
        s_.rec.gCodes = s_.rec.mCodes = s_.rec.letters = 0;
        // An axis left at kUnset was not named on this line and does not move. Arc direction,
        // radius, polar values and plane are not reset here and stay in force from line to line.
        s_.progEnd.fill(kUnset);
        s_.recordDue = s_.toolCall = s_.labelCall = s_.callMade = s_.approachOrDeparture = false;
        s_.incrementalResolved = s_.jumped = s_.endLine = false;

        const std::size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.erase(semi);
        // Returns before the datum shift test below, so a blank or comment line between two CYCL
        // lines leaves a pending shift open.
        if (line.find_first_not_of(' ') == std::string::npos) {
            ++s_.lineIndex;
            return;
        }
        // Comes after the comment is cut off, so an "=" or "/" inside a comment is not touched.
        PrepareLine(line);
        s_.words = SplitDelimitedWords(line, true);
        line_ = line;
        if (!s_.words.empty() && IsFloatDot(s_.words[0]))
            s_.rec.letters |= LBit::N;

        // A shift may be spread over several CYCL lines, so it is closed by the first line without
        // that word. This has to happen before AddressPass, which resolves increments against the
        // position that ShiftDatum moves.
        if (s_.datumShiftPending &&
            std::none_of(s_.words.begin(), s_.words.end(),
                         [](const std::string& w) { return UpperAscii(w) == "CYCL"; })) {
            ShiftDatum();
        }

        // The end point usually stands behind its statement, as in "L X10 Y5", so all addresses
        // must be stored before a statement runs.
        AddressPass();
        StatementPass();

        if (s_.recordDue) {
            // G91 only notes that an increment was used; the stored end point is already absolute.
            s_.rec.gCodes |= s_.incrementalResolved ? GBit::G91 : GBit::G90;
            s_.rec.gCodes |= PlaneBit(s_.plane);
            s_.Append();
        }
        // After a jump lineIndex must stay as it is, or the line it points to would be passed
        // over.
        if (!s_.jumped)
            ++s_.lineIndex;
    }

    // The datum shift's record. The tool stays where it is, so its position
    // in the shifted frame moves the other way; the records after this one
    // carry it there.
    void ShiftDatum()
    {
        // Uses the position from before the shift, and a fixed 7.0 because cycleNumber may hold
        // 7.1 to 7.3 by now.
        AppendCycleRecords(s_.records, s_.q.data(), 7.0, CurrentOrZero());
        s_.datumShiftPending = false;
        s_.q[400] = kUnset;
        for (int a = 0; a < 3; ++a) {
            const double shift = s_.q[401 + a];
            if (shift == kUnset)
                continue;
            // Only the change against the shift in force counts. With 10 in force and 25
            // programmed, moved is 15 and a position of 40 becomes 25: the same place, as 10 + 40
            // = 25 + 25. An axis not named again keeps its Q value and moves by 0.
            const double moved = shift - s_.shift[a];
            s_.shift[a] = shift;
            for (double* at : {&s_.cur[a], &s_.lineStart[a]})
                if (*at != kUnset)
                    *at -= moved;
            s_.RecordAxis(a) -= moved;
        }
    }

    // Cycles and arcs calculate with these values, so an axis without a position counts as 0
    // instead of passing kUnset on.
    Position3 CurrentOrZero() const
    {
        auto v = [&](int a) { return s_.cur[a] != kUnset ? s_.cur[a] : 0.0; };
        return {v(0), v(1), v(2)};
    }

    // Null past the last word, so callers can look ahead without a length test. The pointer holds
    // until the words are split anew.
    const std::string* WordAt(std::size_t k) const
    {
        return k < s_.words.size() ? &s_.words[k] : nullptr;
    }

    // First pass: address words (coordinates, S, F, M, R, Q, polar values, DR).
    void AddressPass()
    {
        for (std::size_t k = 0; k < s_.words.size(); ++k) {
            const std::string& word = s_.words[k];
            // k may be 1 because a block number can come first. In "0 BEGIN PGM PART MM" BEGIN is
            // word 1 and the unit word 4. The return keeps the program name from being read as an
            // address.
            if (UpperAscii(word) == "BEGIN" && k <= 1 && s_.lineIndex < 3) {
                const std::string* unit = WordAt(k + 3);
                if (unit && (*unit == "INCH" || *unit == "MM")) {
                    s_.rec.letters |= LBit::G;
                    s_.recordDue = true;
                }
                return;
            }
            const WordNumber w = SplitWord(word);
            if (w.ok)
                AddressWord(k, w);
            else if (UpperAscii(word) == "DR+")
                s_.arcDirection = 3;
            else if (UpperAscii(word) == "DR-")
                s_.arcDirection = 2;
        }
    }

    void AddressWord(std::size_t k, const WordNumber& w)
    {
        tessikExportRecMemory& r = s_.rec;
        const int axis = AxisOf(w.letter);
        if (axis >= 0) {
            static constexpr uint32_t kIncBit[3] = {LBit::IncX, LBit::IncY, LBit::IncZ};
            r.letters |= LBit::of(w.letter) | (w.incremental ? kIncBit[axis] : 0u);
            // With X at 10, IX5 gives 15. Without a position yet, the value is taken as absolute
            // and the line is not marked incremental. The current position itself changes only in
            // the second pass.
            if (w.incremental && s_.cur[axis] != kUnset) {
                s_.progEnd[axis] = s_.cur[axis] + w.value;
                s_.incrementalResolved = true;
            } else {
                s_.progEnd[axis] = w.value;
            }
            return;
        }
        switch (w.letter) {
        case 'S':
            r.S = w.value;
            r.letters |= LBit::S;
            s_.recordDue = true;
            break;
        case 'F':
            // On a cycle line the F belongs to the cycle and must not replace the feed of the
            // moves.
            if (HasCycleKeyword(line_))
                break;
            if (r.F != kUnset)
                s_.previousFeed = r.F;
            // These two values leave the feed in force unchanged and set no F bit, though
            // previousFeed has been updated above.
            if (w.value != 9999.0 && w.value != 999.0) {
                r.F = w.value;
                r.letters |= LBit::F;
            }
            break;
        case 'M': MWord(w.value); break;
        case 'R':
            // R0 switches the compensation off and leaves the stored radius alone; other values
            // are kept for a later CR.
            if (w.value == 0.0) {
                r.gCodes |= GBit::G40;
            } else {
                s_.radius = w.value;
                r.letters |= LBit::R;
            }
            break;
        case 'Q': {
            const std::string* eq = WordAt(k + 1);
            const std::string* value = WordAt(k + 2);
            double v;
            // TruncToInt gives a defined index even for a huge number, and the range test then
            // keeps the write inside the table.
            const int n = TruncToInt(w.value);
            if (eq && *eq == "=" && value && ParseFloatDot(*value, v) && n >= 0 && n < kQTableSize)
                s_.q[n] = v;
            break;
        }
        case '*':
            // An increment of 90 after an angle of 30 gives 120, while rawPolarAngle keeps the 90
            // as written for the test in PolarHelix.
            s_.polarAngle = w.incremental ? s_.polarAngle + w.value : w.value;
            s_.rawPolarAngle = w.value;
            break;
        case '&': s_.polarRadius = w.value; break;
        default: break;
        }
    }

    void MWord(double v)
    {
        static constexpr struct {
            double code;
            uint32_t bit;
        } kM[] = {{0, MBit::M0},  {1, MBit::M1},  {2, MBit::M2},   {3, MBit::M3},
                  {4, MBit::M4},  {5, MBit::M5},  {6, MBit::M6},   {8, MBit::M8},
                  {9, MBit::M9},  {13, MBit::M13}, {14, MBit::M14}, {30, MBit::M30}};
        s_.rec.letters |= LBit::M;
        s_.recordDue = true;
        // A code not in the table still sets the M letter and asks for a record, but adds no M
        // bit.
        for (const auto& m : kM)
            if (v == m.code)
                s_.rec.mCodes |= m.bit;
        // M99 ends the modal call already in this pass. An L on the same line is then a plain
        // move, and Statement calls the cycle once when it reaches M99, not twice.
        if (v == 89.0)
            s_.modalCycleCall = true;
        else if (v == 99.0)
            s_.modalCycleCall = false;
    }

    // Second pass: the statements.
    void StatementPass()
    {
        for (std::size_t k = 0; k < s_.words.size() && !s_.endLine; ++k) {
            std::string word = UpperAscii(s_.words[k]);
            // The mark is removed so that "/L" is still carried out as L; the record only notes
            // that the block can be skipped.
            if (k <= 1 && !word.empty() && word[0] == '/') {
                s_.rec.letters |= LBit::BlockSkip;
                word.erase(0, 1);
            }
            Statement(k, word);
        }
    }

    // Expects the word in upper case without its skip mark. Words fetched with WordAt are as
    // written and need UpperAscii before a comparison.
    void Statement(std::size_t k, const std::string& word)
    {
        tessikExportRecMemory& r = s_.rec;
        if (word == "APPR" || word == "DEP") {
            s_.lastStatement = word;
            s_.approachOrDeparture = true;
        }
        if (word == "L" || word == "APPR") {
            // Must run before StraightLine: it still needs the last move's position and records as
            // they are, and it may end the line.
            contour_.CompletePending(s_);
            if (s_.endLine)
                return;
            StraightLine(word, false);
        } else if (word == "LP") {
            // With the pole at X10 Y20, radius 5 and angle 90, the end is about X10 Y25.
            r.X = s_.polarRadius * std::cos(s_.polarAngle * kDegToRad) + s_.pole[0];
            r.Y = s_.polarRadius * std::sin(s_.polarAngle * kDegToRad) + s_.pole[1];
            StraightLine("LP", true);
        } else if (word == "CC") {
            for (int a = 0; a < 3; ++a) {
                // An axis not named takes the current position, so a bare CC puts the pole where
                // the tool stands. An axis without a position keeps its old pole.
                const double v = s_.EndOrCurrent(a);
                if (v != kUnset)
                    s_.pole[a] = v;
            }
            s_.plane = PlaneFromLetters(r.letters);
            s_.lastStatement = "CC";
        } else if (word == "C") {
            ArcStart();
            s_.plane = PlaneFromLetters(r.letters);
            s_.MoveToProgrammedEnd();
            r.I = s_.pole[0], r.J = s_.pole[1], r.K = s_.pole[2];
            s_.recordDue = true;
            s_.lastStatement = word;
        } else if (word == "CP") {
            PolarHelix();
        } else if (word == "CR") {
            RadiusCircle();
        } else if (word == "CT") {
            // On an APPR or DEP line CT names the form of the approach or departure, so no
            // separate circle is drawn.
            if (!s_.approachOrDeparture)
                contour_.TangentialCircle(s_);
        } else if (word == "RND") {
            contour_.Rounding(s_);
        } else if (word == "CHF") {
            contour_.Chamfer(s_, WordAt(k + 1));
        } else if (word == "TOOL") {
            const std::string* next = WordAt(k + 1);
            if (next && UpperAscii(*next) == "CALL")
                s_.toolCall = true;
        } else if (word == "CALL") {
            // The TOOL word before it tells a tool call from a label call. M3 is added when an S
            // stands anywhere on the line, which the first pass has already found.
            if (s_.toolCall) {
                r.letters |= LBit::M | LBit::T;
                r.mCodes |= MBit::M6 | ((r.letters & LBit::S) ? MBit::M3 : 0u);
                s_.recordDue = true;
                s_.lastStatement = "CALL";
            } else {
                s_.labelCall = true;
            }
        } else if (s_.toolCall && (word == "X" || word == "Y" || word == "Z")) {
            // The tool axis: Z works in XY (17), Y in XZ (18), X in YZ (19).
            s_.plane = 19 - AxisOf(word[0]);
            r.gCodes |= PlaneBit(s_.plane);
        } else if (s_.toolCall && IsFloatDot(word)) {
            // The block number is not mistaken for the tool, since it comes before TOOL has set
            // toolCall.
            ParseFloatDot(word, r.T);
        } else if (!word.empty() && word[0] == 'F') {
            const std::string* next = WordAt(k + 1);
            if (word == "FMAX" || (next && UpperAscii(*next) == "MAX")) {
                // Words are read from left to right, so the L before it has set G1, which gives
                // way to G0 here. The modal feed stays, and the next line starts without G0.
                r.gCodes = (r.gCodes & ~GBit::G1) | GBit::G0;
                r.letters |= LBit::G;
            }
        } else if (word == "RL" || word == "R+") {
            r.gCodes |= GBit::G41;
        } else if (word == "RR" || word == "R-") {
            r.gCodes |= GBit::G42;
        } else if (word == "CYCL") {
            Cycle(k);
        } else if (word == "LBL") {
            labels_.Label(s_, k, lines_.size());
        } else if (word == "M99") {
            CallCycle();
        }
    }

    // L, APPR and LP: a straight move, or with M89 active a cycle call at
    // the new position.
    void StraightLine(const std::string& word, bool polar)
    {
        tessikExportRecMemory& r = s_.rec;
        // The move comes first because CallCycle works at the current position. The move asks for
        // no record itself; only a cycle that adds records does.
        if (s_.modalCycleCall) {
            MoveStraight(polar);
            CallCycle();
            s_.lineStart = s_.cur;
        } else {
            r.letters |= LBit::G;
            r.gCodes |= GBit::G1;
            s_.recordDue = true;
            // Has to be taken before MoveStraight overwrites the current position with the end
            // point.
            s_.lineStart = s_.cur;
            MoveStraight(polar);
        }
        s_.lastStatement = word;
    }

    // LP has put its end point into the record's X and Y already.
    void MoveStraight(bool polar)
    {
        if (!polar) {
            s_.MoveToProgrammedEnd();
            return;
        }
        s_.cur[0] = s_.rec.X;
        s_.cur[1] = s_.rec.Y;
        // Z is the one axis that LP can take from the line's own coordinates; X and Y come from
        // the polar values.
        if (s_.progEnd[2] != kUnset)
            s_.rec.Z = s_.cur[2] = s_.progEnd[2];
    }

    void ArcStart()
    {
        s_.rec.letters |= LBit::G;
        // The direction comes from the latest DR word, also one on an earlier line. Before the
        // first DR word neither arc bit is set.
        if (s_.arcDirection == 2)
            s_.rec.gCodes |= GBit::G2;
        else if (s_.arcDirection == 3)
            s_.rec.gCodes |= GBit::G3;
    }

    // CP: a helix around the pole to the polar angle, in the current plane.
    void PolarHelix()
    {
        tessikExportRecMemory& r = s_.rec;
        ArcStart();
        s_.lastStatement = "CP";
        int a, b;
        ConversationalState::PlaneAxes(s_.plane, a, b);
        const Position3 start = CurrentOrZero();
        const double sa = a == 0 ? start.X : start.Y, sb = b == 1 ? start.Y : start.Z;
        r.I = s_.pole[a];
        r.J = s_.pole[b];
        r.K = s_.pole[2];
        // Such an angle sets no end point and moves nothing. The written value counts, not the
        // sum: three increments of 270 pass, though they add up to 810.
        if (std::fabs(s_.rawPolarAngle) > 360.0)
            return;
        // The radius is the distance from the tool to the pole, not the programmed polar radius.
        // From X30 Y40 around a pole at 0, 0 it is 50, and angle 180 ends at about X-50 Y0.
        const double radius = std::hypot(sa - s_.pole[a], sb - s_.pole[b]);
        s_.RecordAxis(a) = s_.pole[a] + radius * std::cos(s_.polarAngle * kDegToRad);
        s_.RecordAxis(b) = s_.pole[b] + radius * std::sin(s_.polarAngle * kDegToRad);
        // The axis indexes add up to 3, so this is the axis outside the plane: with X and Z (0 and
        // 2) it is 1, which is Y.
        const int third = 3 - a - b;
        if (s_.progEnd[third] != kUnset)
            s_.RecordAxis(third) = s_.progEnd[third];
        s_.cur = {r.X, r.Y, r.Z};
        s_.recordDue = true;
    }

    // CR: a circle by radius. A radius too small for the two end points has no
    // centre: the move is recorded as a straight line.
    void RadiusCircle()
    {
        tessikExportRecMemory& r = s_.rec;
        ArcStart();
        // Read before MoveToProgrammedEnd, which replaces the current position with the end point.
        const Position3 start = CurrentOrZero();
        s_.plane = PlaneFromLetters(r.letters);
        s_.MoveToProgrammedEnd();
        const Position3 end = CurrentOrZero();
        double radius = s_.radius;
        const int dir = s_.arcDirection, plane = s_.plane;
        // Two circles of one radius pass through both points, and the sign picks the centre. DR+
        // with R20 in plane 17 passes -20, and a written R-20 passes 20. Plane 18 takes the
        // opposite direction because its axis pair X, Z has the opposite handedness to X, Y and Y,
        // Z.
        if ((dir == 3 && plane == 17) || (dir == 2 && plane == 18) || (dir == 3 && plane == 19))
            radius = -radius;
        const double s3[3] = {start.X, start.Y, start.Z}, e3[3] = {end.X, end.Y, end.Z};
        int a, b;
        ConversationalState::PlaneAxes(plane, a, b);
        double ca, cb;
        if (ArcCentreFromRadius(s3[a], s3[b], e3[a], e3[b], radius, ca, cb)) {
            s_.CentreAxis(a) = ca;
            s_.CentreAxis(b) = cb;
            // The arc calculation covers only the plane's two axes; the centre's third coordinate
            // is that of the start.
            s_.CentreAxis(3 - a - b) = s3[3 - a - b];
        } else {
            r.gCodes = (r.gCodes & ~(GBit::G2 | GBit::G3)) | GBit::G1;
        }
        s_.recordDue = true;
        s_.lastStatement = "CR";
    }

    void CallCycle()
    {
        // The record is asked for only when the cycle added something, so a call without effect
        // does not draw a line.
        if (AppendCycleRecords(s_.records, s_.q.data(), s_.cycleNumber, CurrentOrZero()))
            s_.recordDue = true;
    }

    // CYCL n.m (old-style parameter lines), CYCL DEF n, CYCL CALL.
    void Cycle(std::size_t k)
    {
        // Also true for CYCL CALL: after any CYCL word, L records plain moves again until the next
        // M89.
        s_.modalCycleCall = false;
        const std::string* next = WordAt(k + 1);
        if (!next)
            return;
        int whole = 0, sub = 0;
        if (IsFloatDot(*next)) {
            if (SplitDottedNumber(*next, whole, sub))
                OldStyleParameter(whole, sub);
            return;
        }
        const std::string nextUpper = UpperAscii(*next);
        if (nextUpper == "CALL") {
            CallCycle();
            return;
        }
        double number;
        if (nextUpper != "DEF" || !WordAt(k + 2) || !ParseFloatDot(*WordAt(k + 2), number))
            return;
        s_.cycleNumber = number;
        if (number == 7.0) {
            // Holds the line number, counted from 1, until ShiftDatum resets it. The shift itself
            // waits for the first line without CYCL.
            s_.q[400] = static_cast<double>(s_.lineIndex + 1);
            s_.datumShiftPending = true;
        } else if (number == 7.1 || number == 7.2 || number == 7.3) {
            // In "CYCL DEF 7.1 X+10" this is the word after the number. One axis is read per line.
            if (const std::string* shift = WordAt(k + 3)) {
                const WordNumber w = SplitWord(*shift);
                const int axis = w.ok ? AxisOf(w.letter) : -1;
                if (axis >= 0) {
                    // An increment is added to the shift in force on that axis.
                    double& shift = s_.q[401 + axis];
                    if (w.incremental) {
                        // With 10 stored, IX5 gives 15; an axis never shifted starts from 0.
                        shift = (shift == kUnset ? 0.0 : shift) + w.value;
                        s_.q[404 + axis] = 1.0;
                    } else {
                        shift = w.value;
                    }
                }
            }
            s_.datumShiftPending = true;
        } else if (number == 9.1) {
            double dwell;
            // The value is the second word after the number, behind a word of text: "CYCL DEF 9.1
            // DWELL 0.5" gives P 500.
            if (WordAt(k + 4) && ParseFloatDot(*WordAt(k + 4), dwell)) {
                s_.rec.gCodes |= GBit::G4;
                s_.rec.P = dwell * 1000.0;
                s_.recordDue = true;
            }
        }
    }

    void OldStyleParameter(int whole, int sub)
    {
        // The n.0 line selects the cycle. The lines after it go by this stored number, not by the
        // whole part of their own.
        if (sub == 0) {
            s_.cycleNumber = whole;
            return;
        }
        const std::string& last = s_.words.back();
        const double cycle = s_.cycleNumber;
        double v;
        int slot = -1;
        if (ParseFloatDot(last, v)) {
            // Parameters 1 to 4 have the same slot in each cycle; from 5 on it depends on the
            // cycle. Parameter 6 goes to Q211 in cycle 1 and to Q206 in cycle 2.
            switch (sub) {
            case 1: slot = 204; break;
            case 2: slot = 200; break;
            case 3: slot = 203; break;
            case 4: slot = 201; break;
            case 5: slot = cycle == 1 ? 202 : cycle == 2 ? 211 : -1; break;
            case 6: slot = cycle == 1 ? 211 : cycle == 2 ? 206 : -1; break;
            case 7: slot = cycle == 1 ? 206 : -1; break;
            default: break;
            }
        } else {
            const WordNumber w = SplitWord(last);
            // A feed may be written with its letter, as in F200, which does not parse as a plain
            // number. It goes to the same slot as the bare number.
            if (w.ok && w.letter == 'F' &&
                ((sub == 6 && cycle == 2) || (sub == 7 && cycle == 1))) {
                v = w.value;
                slot = 206;
            }
        }
        // v has a value only when a slot was chosen, so this test also keeps an unset v from being
        // stored.
        if (slot >= 0)
            s_.q[slot] = v;
    }

    ConversationalState s_;
    std::vector<std::string>& lines_;
    std::string line_;
    ContourGeometry contour_;
    LabelCalls labels_;
    StopFlag stop_;
};

}  // namespace

bool ConversationalReader::ReadHeidenhainProgram(std::string_view text, RecordList& records,
                                                 int mode)
{
    (void)mode;
    // Only an estimate to save reallocations. It counts the records already there, because the
    // program's records are added behind them.
    records.reserve(std::min(records.size() + text.size() / 10 + 50, kMaxRecords));
    std::vector<std::string> lines = SplitProgramLines(text);
    // The reader is new for each call, so no position, Q value or label carries over from one
    // program to the next.
    return LineReader(records, lines, stop_).Run();
}

}  // namespace rastrel
