/*
 * Turns G-code text into motion records, one for each line read. A block is split into words, the
 * words are applied in written order to modal state, and only then are the position and the arc
 * centre worked out. This order matters: a G91 or G18 at the end of a block still governs
 * coordinates written before it. The modal state lasts for one ReadGCodeProgram call, while the Y
 * flag belongs to the caller.
 */
#include "rastrel/GCodeReader.h"

#include "rastrel/Geometry.h"
#include "rastrel/LineCursor.h"

#include "ncwords/Geometry.h"
#include "ncwords/NcNumber.h"

namespace rastrel {

namespace {

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Only the first `count` entries of out.words are valid afterwards, since older ones are not
// cleared. "G1 X-2.5" gives G with 1 and X with -2.5.
void SplitBlockWords(std::string_view block, std::size_t start, BlockWords& out)
{
    out.count = 0;
    out.blockDelete = false;
    std::size_t pos = start;
    while (pos < block.size()) {
        const char c = block[pos];
        if (c == '\r' || c == '\n' || c == '\0' || c == '(')
            return;
        // A number with no letter before it is dropped here character by character: "10 X5" leaves
        // just X with 5.
        if (c == ' ' || c == '`' || IsNumberChar(c)) {
            ++pos;
            continue;
        }
        if (out.count == BlockWords::kMaxWords)
            return;
        if (c == '/')
            out.blockDelete = true;
        ++pos;
        out.words[out.count++] = {c, ReadAddressNumberAt(block, pos, &pos)};
    }
}

// A motion word decides at once; without one, the block may hold only the allowed G codes and
// needs an axis or centre letter. So a bare X10 counts as drawn and G17 X10 does not. ySeen is
// raised but never cleared, so it gathers over many records.
bool IsDrawableRecord(const tessikExportRecMemory& record, bool& ySeen)
{
    const bool hasY = record.letters & LBit::Y;
    if (record.gCodes & GBit::Motion) {
        ySeen |= hasY;
        return true;
    }
    constexpr uint32_t kAllowed = GBit::G40 | GBit::G41 | GBit::G42 | GBit::G43 | GBit::G44 |
                                  GBit::G49 | GBit::G54to59 | GBit::G73to76 | GBit::G81to89 |
                                  GBit::G90 | GBit::G91 | GBit::G98 | GBit::G99;
    if (record.gCodes & ~kAllowed)
        return false;
    if (!(record.letters & (LBit::X | LBit::Y | LBit::Z | LBit::I | LBit::J | LBit::K)))
        return false;
    ySeen |= hasY;
    return true;
}

namespace {

struct GCodeRow {
    double lo, hi;
    uint32_t bit;
};

// G words that only add a bit (the modal effects are handled beside).
constexpr GCodeRow kGBits[] = {
    {0, 0, GBit::G0},          {1, 1, GBit::G1},          {2, 2, GBit::G2},
    {3, 3, GBit::G3},          {17, 17, GBit::G17},       {18, 18, GBit::G18},
    {19, 19, GBit::G19},       {40, 40, GBit::G40},       {41, 41, GBit::G41},
    {42, 42, GBit::G42},       {43, 43, GBit::G43},       {44, 44, GBit::G44},
    {49, 49, GBit::G49},       {52, 52, GBit::G52},       {53, 53, GBit::G53},
    {54, 59, GBit::G54to59},   {73, 76, GBit::G73to76},   {80, 80, GBit::G80},
    {81, 89, GBit::G81to89},   {90, 90, GBit::G90},       {91, 91, GBit::G91},
    {92, 92, GBit::G92},
};

constexpr GCodeRow kMBits[] = {
    {0, 0, MBit::M0},   {1, 1, MBit::M1},     {2, 2, MBit::M2},     {3, 3, MBit::M3},
    {30, 30, MBit::M30}, {98, 98, MBit::M98}, {99, 99, MBit::M99},
};

// Both ends of a row belong to it, so 54.1 falls in the 54 to 59 row; a value outside the rows
// adds no bit.
uint32_t BitFor(const GCodeRow* rows, std::size_t n, double v)
{
    for (std::size_t k = 0; k < n; ++k)
        if (v >= rows[k].lo && v <= rows[k].hi)
            return rows[k].bit;
    return 0;
}

// Holds what carries over between blocks, so ReadBlock must get the lines in program order. rec_
// keeps the last value of an address, and a record can therefore show values its own line did not
// name; `letters` tells which were named.
class GCodeBlockReader {
public:
    GCodeBlockReader(bool& ySeen, uint32_t flags) : ySeen_(ySeen)
    {
        if (flags & kReaderStartG18)
            plane_ = 18.0;
    }

    tessikExportRecMemory ReadBlock(std::string_view block)
    {
        rec_.blockNumber += 1;
        rec_.gCodes = rec_.mCodes = rec_.letters = 0;
        radiusGiven_ = false;
        SplitBlockWords(block, 0, words_);
        if (words_.blockDelete)
            rec_.letters |= LBit::BlockSkip;
        for (int k = 0; k < words_.count; ++k)
            ApplyWord(UpperAscii(words_.words[k].letter), words_.words[k].value);
        if (IsDrawableRecord(rec_, ySeen_)) {
            UpdatePosition();
            if (motion_ == 2.0 || motion_ == 3.0)
                SetArcCentre();
            else
                restoreArcBit_ = false;
        }
        // The end of this block is where the next arc starts, so this has to come after the centre
        // is computed.
        start_ = pos_;
        // Copied before the G52 step, so the G52 record itself shows the shift values and the ones
        // after it the carried position.
        const tessikExportRecMemory out = rec_;
        if (rec_.gCodes & GBit::G52)
            CarryIntoShiftedFrame();
        return out;
    }

private:
    void ApplyWord(char letter, double v)
    {
        if (letter >= 'A' && letter <= 'Z')
            rec_.letters |= LBit::of(letter);
        switch (letter) {
        case 'G': ApplyG(v); break;
        case 'M': rec_.mCodes |= BitFor(kMBits, std::size(kMBits), v); break;
        case 'R':
            // R counts only once arc motion is in force: G2 or G3 must stand before it in the
            // block or be modal already.
            if (motion_ == 2.0 || motion_ == 3.0) {
                radius_ = v;
                radiusGiven_ = true;
            }
            break;
        case 'F': rec_.F = v; break;
        case 'S': rec_.S = v; break;
        case 'T': rec_.T = v; break;
        case 'O': rec_.programNumber = v; break;
        case 'P': rec_.P = v; break;
        case 'L':
            // Needs a cycle word earlier in the same block, because gCodes is cleared for each
            // block.
            if (rec_.gCodes & GBit::Cycle)
                rec_.L = v;
            break;
        case 'X': rec_.X = v; break;
        case 'Y': rec_.Y = v; break;
        case 'Z':
            if (cycleActive_)
                rec_.cycleZ = v;
            else
                rec_.Z = v;
            break;
        case 'I': rec_.I = v; break;
        case 'J': rec_.J = v; break;
        case 'K': rec_.K = v; break;
        default: break;
        }
    }

    void ApplyG(double v)
    {
        rec_.gCodes |= BitFor(kGBits, std::size(kGBits), v);
        if (v >= 0.0 && v <= 3.0)
            motion_ = v;
        else if (v == 90.0)
            incremental_ = false;
        else if (v == 91.0)
            incremental_ = true;
        else if (v >= 17.0 && v <= 19.0)
            plane_ = v;
        else if ((v >= 73.0 && v <= 76.0) || (v >= 81.0 && v <= 89.0))
            cycleActive_ = true;
        else if (v == 80.0)
            cycleActive_ = false;
    }

    // G52 moves the origin to its values and leaves the tool where it is: its
    // position in the shifted frame moves the other way, and the records after
    // the G52 carry that position on an axis they do not name, not the shift.
    void CarryIntoShiftedFrame()
    {
        static constexpr uint32_t kAxis[3] = {LBit::X, LBit::Y, LBit::Z};
        double* carried[3] = {&rec_.X, &rec_.Y, &rec_.Z};
        for (int a = 0; a < 3; ++a) {
            if (!(rec_.letters & kAxis[a]))
                continue;
            // With X at 10, a first G52 X30 gives moved = 30 and position -20; a later G52 X0
            // gives moved = -30 and position 10 again, because shift_ remembers the origin in
            // force.
            const double moved = *carried[a] - shift_[a];
            shift_[a] = *carried[a];
            pos_[a] -= moved;
            start_[a] = pos_[a];
            *carried[a] = pos_[a];
        }
    }

    // Incremental words are added to pos_ and the sum goes back into rec_, so records hold
    // absolute end points in both modes. During a cycle the tool's Z stays as it is, since the Z
    // word went to cycleZ.
    void UpdatePosition()
    {
        const uint32_t l = rec_.letters;
        if (incremental_) {
            if (l & LBit::X)
                pos_[0] += rec_.X;
            if (l & LBit::Y)
                pos_[1] += rec_.Y;
            rec_.X = pos_[0];
            rec_.Y = pos_[1];
            if (!cycleActive_) {
                if (l & LBit::Z)
                    pos_[2] += rec_.Z;
                rec_.Z = pos_[2];
            }
        } else {
            if (l & LBit::X)
                pos_[0] = rec_.X;
            if (l & LBit::Y)
                pos_[1] = rec_.Y;
            if (!cycleActive_ && (l & LBit::Z))
                pos_[2] = rec_.Z;
        }
        // offset_ keeps I, J and K as written, because the centre later overwrites them in rec_;
        // an offset the block omits keeps its earlier value.
        if (l & LBit::I)
            offset_[0] = rec_.I;
        if (l & LBit::J)
            offset_[1] = rec_.J;
        if (l & LBit::K)
            offset_[2] = rec_.K;
    }

    void SetArcCentre()
    {
        const uint32_t arcBit = motion_ == 2.0 ? GBit::G2 : GBit::G3;
        if (restoreArcBit_ && !(rec_.gCodes & GBit::Motion))
            rec_.gCodes |= arcBit;
        // Cleared before the centre is sought, since SetCentreFromRadius may set it again.
        restoreArcBit_ = false;
        if (radiusGiven_)
            SetCentreFromRadius();
        else
            SetCentreFromOffsets();
    }

    // A radius too small for the two end points has no centre: the move is
    // recorded as a straight line, and the next arc block carries its motion
    // bit again so the builder's modal motion comes back to the arc.
    void SetCentreFromRadius()
    {
        double r = radius_;
        // ArcCentreFromRadius thinks in clockwise arcs, and a short counter-clockwise arc shares
        // its centre with the long clockwise one. The turning sense therefore goes into the sign:
        // G3 R5 in G17 passes -5. In G18 the X, Z axis pair reverses the sense, so G2 is flipped
        // there instead.
        if ((motion_ == 3.0 && plane_ < 18.0) || (motion_ == 2.0 && plane_ == 18.0) ||
            (motion_ == 3.0 && plane_ > 18.0))
            r = -r;
        double s1, s2, e1, e2;
        if (plane_ < 18.0) {
            s1 = start_[0], s2 = start_[1], e1 = pos_[0], e2 = pos_[1];
        } else if (plane_ == 18.0) {
            s1 = start_[0], s2 = start_[2], e1 = pos_[0], e2 = pos_[2];
        } else {
            s1 = start_[1], s2 = start_[2], e1 = pos_[1], e2 = pos_[2];
        }
        double c1 = 0.0, c2 = 0.0;
        if (!ArcCentreFromRadius(s1, s2, e1, e2, r, c1, c2)) {
            rec_.gCodes = (rec_.gCodes & ~(GBit::G2 | GBit::G3)) | GBit::G1;
            restoreArcBit_ = true;
            return;
        }
        // The axis outside the plane gets the end point's coordinate.
        if (plane_ < 18.0) {
            rec_.I = c1, rec_.J = c2, rec_.K = pos_[2];
        } else if (plane_ == 18.0) {
            rec_.I = c1, rec_.K = c2, rec_.J = pos_[1];
        } else {
            rec_.J = c1, rec_.K = c2, rec_.I = pos_[0];
        }
    }

    void SetCentreFromOffsets()
    {
        // G91 measures the offsets from the start point. In G90 CheckArcRadius decides from start,
        // end and offsets, and a nonzero result means relative too: start X10 with I-5 then puts
        // the centre at X5.
        bool relative = incremental_;
        if (!relative) {
            const double p = plane_;
            const int plane = p >= -2147483648.0 && p <= 2147483647.0 ? static_cast<int>(p) : 17;
            relative = CheckArcRadius(start_.data(), pos_.data(), offset_.data(), plane) != 0;
        }
        if (relative) {
            rec_.I = start_[0] + offset_[0];
            rec_.J = start_[1] + offset_[1];
            rec_.K = start_[2] + offset_[2];
        } else {
            rec_.I = offset_[0];
            rec_.J = offset_[1];
            if (plane_ != 17.0)
                rec_.K = offset_[2];
        }
    }

    bool& ySeen_;
    tessikExportRecMemory rec_;
    BlockWords words_;
    bool incremental_ = false;
    double plane_ = 17.0;
    double motion_ = kUnset;
    bool cycleActive_ = false;
    // pos_ is the current end point, start_ the one before this block, offset_ the last I, J and K
    // words.
    std::array<double, 3> pos_{}, offset_{}, start_{};
    std::array<double, 3> shift_{};  // the origin the last G52 moved to
    double radius_ = 0.0;
    bool radiusGiven_ = false;
    bool restoreArcBit_ = false;
};

}  // namespace

void GCodeReader::ReadGCodeProgram(std::string_view programText, RecordList& recordList,
                                   uint32_t readerFlags)
{
    GCodeBlockReader reader(ySeen_, readerFlags);
    LineCursor lines(programText, stop_);
    std::string_view block;
    // The size is tested first, so a full list ends the loop without taking another line; records
    // already in the list count toward the limit.
    while (recordList.size() < kMaxRecords && lines.Next(block))
        recordList.push_back(reader.ReadBlock(block));
}

}  // namespace rastrel
