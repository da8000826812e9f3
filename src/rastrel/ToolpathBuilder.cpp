/*
 * A pass resets the walking state, has a reader fill records_, lets Walk carry motion, plane and
 * axis shifts from record to record, and closes the point list with a pen-up end point. Walk makes
 * straight moves itself and hands arcs to ArcToPoints; both store through AppendPoint, which
 * stamps the current feed, speed, tool and ordinal. cur_ and prev_ hold program positions, and
 * shift_ is added only when a point is made. PreviewState belongs to the caller and is not reset
 * here, so what one pass sets in it is still there in the next.
 */
#include "rastrel/ToolpathBuilder.h"

#include "rastrel/AptReader.h"
#include "rastrel/ConversationalReader.h"
#include "rastrel/GCodeReader.h"

#include "ncwords/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rastrel {

namespace {

// What a subprogram call saves: the caller's record range, its end included, and the index of the
// calling record, where the walk picks up again.
struct SubBlock {
    int32_t first, end, caller;
};

// Rounded, so computed arc angles are slightly off; ArcToPoints therefore takes an arc's end point
// from the record.
constexpr double kDegToRad = 0.01745329;
// Changes worth a point of their own even when the record draws nothing. Compensation is modal, so
// while it is on, undrawn records reaching that test add pen-up points too.
constexpr uint32_t kPenUpTriggers = PointFlag::FeedChange | PointFlag::SpeedChange |
                                    PointFlag::ToolChange | PointFlag::CompLeft |
                                    PointFlag::CompRight | PointFlag::BlockSkip;

}  // namespace

void ToolpathBuilder::ReadRecords(std::string_view text, int fileKind)
{
    records_.clear();
    switch (fileKind) {
    case kKindGCode:
        // The cast comes before the shift so that it works on an unsigned value; the options land
        // above the low byte, 1 becoming 256.
        GCodeReader(state_.ySeen, state_.stop)
            .ReadGCodeProgram(text, records_, static_cast<uint32_t>(state_.readerOptions) << 8);
        break;
    case kKindApt: AptReader(state_.stop).ReadAPTProgram(text, records_); break;
    case kKindConversational:
        // A false result is only noted in the state: the build goes on with the records that were
        // read.
        if (!ConversationalReader(state_.stop).ReadHeidenhainProgram(text, records_, 0))
            state_.readStopped = true;
        break;
    default: break;
    }
}

void ToolpathBuilder::BuildToolpath(std::string_view text, int fileKind, int pass)
{
    if (fileKind != kKindGCode && fileKind != kKindApt && fileKind != kKindConversational)
        return;
    ReadRecords(text, fileKind);

    for (double& v : cur_)
        v = 0.0;
    for (int a = 0; a < 3; ++a) {
        prev_[a] = shift_[a] = datum_[a] = 0.0;
        // Reversed limits let the first measured point set both ends. If no point is measured, min
        // stays above max and Extents::Valid returns false. The largest negative double is
        // lowest(), since min() would be a small positive number.
        extents_.min[a] = std::numeric_limits<double>::max();
        extents_.max[a] = std::numeric_limits<double>::lowest();
    }
    motion_ = kUnset;
    plane_ = state_.lathe ? 18 : 17;
    F_ = S_ = T_ = kUnset;
    ordinal_ = 1;
    lastBlock_ = INT32_MAX;
    points_.clear();
    // Only a starting size, as arcs and repeated subprograms can need more. The extra place is for
    // the end point.
    points_.reserve(std::min(records_.size() + 1, limits_.maxPoints + 1));

    Walk(pass);

    CoordVal end;
    if (!points_.empty()) {
        end.X = points_.back().X;
        end.Y = points_.back().Y;
        end.Z = points_.back().Z;
    }
    end.T = T_, end.F = F_, end.S = S_;
    end.flags = PointFlag::PenUp | PointFlag::ProgramEnd;
    end.blockOrdinal = ordinal_ + 1;
    // Added as unsigned because lastBlock_ is still INT32_MAX when no point was made, and a signed
    // addition would overflow.
    end.blockNumber = static_cast<int32_t>(static_cast<uint32_t>(lastBlock_) + 1u);
    // Pushed directly, not through AppendPoint, so that the list gets its end point even when
    // maxPoints is reached.
    points_.push_back(end);

    records_.clear();
    records_.shrink_to_fit();
}

// One loop handles nested calls as well: a call saves the current range on the stack and moves i,
// a return restores both. Order matters within a record: modal codes and shifts come first, then
// calls and returns, then the move, so a move already uses the codes beside it.
void ToolpathBuilder::Walk(int pass)
{
    const auto count = static_cast<int32_t>(records_.size());
    std::vector<SubBlock> stack;
    // The main range ends one past the last record, so i never equals rangeEnd there and only a
    // subprogram can return by reaching its end.
    int32_t rangeFirst = 0, rangeEnd = count;
    bool jumpPending = false;
    bool incremental = false, compLeft = false, compRight = false;
    bool firstPoint = true, ended = false;
    std::size_t steps = 0;

    for (int32_t i = 0; i < count && !ended; ++i) {
        // Leaving here keeps the points made so far, and BuildToolpath still adds the end point.
        if (++steps > limits_.maxSteps || points_.size() >= limits_.maxPoints || state_.stop.Raised())
            break;
        uint32_t flags = 0;
        // The jump waits for the turn after the call, so that the rest of the calling record is
        // handled first and the loop's ++i does not skip the subprogram's first record.
        if (jumpPending) {
            i = rangeFirst;
            jumpPending = false;
        }
        const tessikExportRecMemory rec = records_[i];
        if (IsEmptyRecord(rec))
            continue;
        bool drawn = IsDrawableRecord(rec, state_.ySeen);
        // Ends the walk after this record, so a move in the same record can still be drawn.
        if (rec.mCodes & (MBit::M2 | MBit::M30))
            ended = true;
        if (rec.letters & LBit::BlockSkip)
            flags |= PointFlag::BlockSkip;

        if (rec.gCodes & GBit::G17)
            plane_ = 17;
        if (rec.gCodes & GBit::G18)
            plane_ = 18;
        if (rec.gCodes & GBit::G19)
            plane_ = 19;
        // Incremental mode only marks the points; the coordinates are used as the record gives
        // them.
        if (rec.gCodes & GBit::G91)
            incremental = true;
        if (rec.gCodes & GBit::G90)
            incremental = false;
        if (rec.gCodes & GBit::G41)
            compLeft = true;
        if (rec.gCodes & GBit::G42)
            compRight = true;
        if (rec.gCodes & GBit::G40)
            compLeft = compRight = false;
        if (incremental)
            flags |= PointFlag::Incremental;
        if (compLeft)
            flags |= PointFlag::CompLeft;
        if (compRight)
            flags |= PointFlag::CompRight;

        // Outside lathe mode a cycle with L 0 makes no move and leaves cur_ alone, but its modal
        // codes have already taken effect.
        if ((rec.gCodes & GBit::Cycle) && !state_.lathe && rec.L == 0.0)
            drawn = false;

        if (rec.gCodes & (GBit::G92 | GBit::G52)) {
            const uint32_t axisBit[3] = {LBit::X, LBit::Y, LBit::Z};
            const double value[3] = {rec.X, rec.Y, rec.Z};
            for (int a = 0; a < 3; ++a) {
                // An axis without its letter keeps its shift.
                if (!(rec.letters & axisBit[a]))
                    continue;
                // With the tool at 10 and no shift, G92 X0 makes the shift 10, and a later X5 is
                // drawn at 15.
                if (rec.gCodes & GBit::G92) {
                    // The tool is at the value from here on.
                    shift_[a] += cur_[a] - value[a];
                } else {
                    // G52 (a conversational datum shift): the origin moves to
                    // the value and the tool stays, so its program position
                    // moves the other way.
                    const double moved = value[a] - datum_[a];
                    // Only the difference from the last datum is added, so G52 X30 followed by G52
                    // X50 ends with a shift of 50, not 80. With the tool at 10, the first gives a
                    // shift of 30 and a position of -20, which is still 10 in the drawing.
                    datum_[a] = value[a];
                    shift_[a] += moved;
                    cur_[a] -= moved;
                    prev_[a] -= moved;
                }
            }
        }

        if (rec.F != F_) {
            F_ = rec.F;
            flags |= PointFlag::FeedChange;
        }
        if (rec.S != S_) {
            S_ = rec.S;
            flags |= PointFlag::SpeedChange;
        }
        if (rec.T != T_) {
            T_ = rec.T;
            flags |= PointFlag::ToolChange;
        }

        if ((rec.mCodes & MBit::M98) && (rec.letters & LBit::P)) {
            int32_t first = -1, end = -1;
            // A program that calls itself is refused here; programs calling each other in a ring
            // are held by the depth and step limits. A refused call skips the rest of its record,
            // the move included.
            if (rec.P == rec.programNumber || stack.size() > kMaxCallDepth)
                continue;
            FindSubprogramRange(rec.P, first, end);
            if (first < 0)
                continue;
            stack.push_back({rangeFirst, rangeEnd, i});
            rangeFirst = first;
            rangeEnd = end;
            jumpPending = true;
        }

        // The loop's ++i then steps to the record after the call. rec is a copy, so moving i does
        // not change the record still being handled. M99 with no open call does nothing.
        if (((rec.mCodes & MBit::M99) || i == rangeEnd) && !stack.empty()) {
            const SubBlock top = stack.back();
            stack.pop_back();
            rangeFirst = top.first;
            rangeEnd = top.end;
            i = top.caller;
        }

        // The pen-up point repeats the last stored position, which already includes the shift, or
        // sits at 0, 0, 0 when there is none yet.
        if (!drawn && (flags & kPenUpTriggers)) {
            CoordVal p;
            if (!points_.empty()) {
                p.X = points_.back().X;
                p.Y = points_.back().Y;
                p.Z = points_.back().Z;
            }
            p.flags = flags | PointFlag::PenUp;
            p.blockNumber = rec.blockNumber;
            AppendPoint(p, pass == 1 || (motion_ != 0.0 && (rec.gCodes & GBit::G0)));
            NextOrdinal(rec.blockNumber);
            continue;
        }

        if (drawn) {
            const double v[6] = {rec.X, rec.Y, rec.Z, rec.I, rec.J, rec.K};
            for (int a = 0; a < 6; ++a)
                cur_[a] = v[a];
            // With several motion codes in one record the highest wins; with none the earlier
            // motion stays in force.
            if (rec.gCodes & GBit::G3)
                motion_ = 3;
            else if (rec.gCodes & GBit::G2)
                motion_ = 2;
            else if (rec.gCodes & GBit::G1)
                motion_ = 1;
            else if (rec.gCodes & GBit::G0)
                motion_ = 0;
        }

        // Motion values above 1 never reach the straight-line code below; only drawn arcs produce
        // points here.
        if (motion_ > 1.0) {
            if ((motion_ == 2.0 || motion_ == 3.0) && drawn) {
                ArcToPoints(rec, flags);
                NextOrdinal(rec.blockNumber);
                for (int a = 0; a < 3; ++a)
                    prev_[a] = cur_[a];
            }
            continue;
        }

        if (firstPoint && (rec.letters & (LBit::X | LBit::Y | LBit::Z))) {
            firstPoint = false;
            for (int a = 0; a < 3; ++a)
                prev_[a] = cur_[a];
            // Nothing leads to the first point, so it is reached with the pen up; this also drops
            // the change marks collected for its record.
            flags = PointFlag::PenUp;
        }
        if (!drawn)
            continue;
        CoordVal p;
        p.X = cur_[0] + shift_[0];
        p.Y = cur_[1] + shift_[1];
        p.Z = cur_[2] + shift_[2];
        p.flags = flags | (motion_ == 0.0 ? PointFlag::Rapid : 0u);
        p.blockNumber = rec.blockNumber;
        AppendPoint(p, motion_ != 0.0 || pass == 1);
        NextOrdinal(rec.blockNumber);
        for (int a = 0; a < 3; ++a)
            prev_[a] = cur_[a];
    }
}

// Called after a record's points are stored, so all chords of one arc share an ordinal.
void ToolpathBuilder::NextOrdinal(int32_t blockNumber)
{
    if (blockNumber != lastBlock_) {
        lastBlock_ = blockNumber;
        ++ordinal_;
    }
}

void ToolpathBuilder::AppendPoint(CoordVal p, bool intoExtents)
{
    // Needed besides the check in Walk, which runs once per record, while one arc can add 120
    // points.
    if (points_.size() >= limits_.maxPoints)
        return;
    p.T = T_, p.F = F_, p.S = S_;
    p.blockOrdinal = ordinal_;
    points_.push_back(p);
    if (intoExtents)
        UpdateExtents(p);
}

void ToolpathBuilder::UpdateExtents(const CoordVal& p)
{
    const double v[3] = {p.X, p.Y, p.Z};
    // The two tests are independent because the first point must set both limits. A NaN fails both
    // and leaves the axis unchanged.
    for (int a = 0; a < 3; ++a) {
        if (v[a] < extents_.min[a])
            extents_.min[a] = v[a];
        if (v[a] > extents_.max[a])
            extents_.max[a] = v[a];
    }
    state_.extentsSet = true;
}

// The range runs from the first record with program number p to the first M99, M30 or M2 from
// there on, both included, or to the last record when there is none. With the number first seen at
// record 6 and M99 at 8 it is 6 to 8. Both stay -1 when p is not found.
void ToolpathBuilder::FindSubprogramRange(double p, int32_t& first, int32_t& end) const
{
    first = end = -1;
    const auto count = static_cast<int32_t>(records_.size());
    for (int32_t i = 0; i < count; ++i)
        if (records_[i].programNumber == p) {
            first = i;
            break;
        }
    if (first < 0)
        return;
    end = count - 1;
    for (int32_t i = first; i < count; ++i)
        if (records_[i].mCodes & (MBit::M99 | MBit::M30 | MBit::M2)) {
            end = i;
            break;
        }
}

// Replaces the arc from prev_ to cur_ by chords and returns how many points it handed to
// AppendPoint, or -1, adding none, when a needed coordinate is unset. I, J and K are used as the
// centre's program position.
int ToolpathBuilder::ArcToPoints(const tessikExportRecMemory& rec, uint32_t stepFlags)
{
    // Axis indexes u, v, w and the centre's u, v by plane.
    int u = 0, v = 1, w = 2;
    double cu = cur_[3], cv = cur_[4];
    // G18 takes Z before X, so that the angle keeps its counter-clockwise sense about the third
    // axis.
    if (plane_ == 18) {
        u = 2, v = 0, w = 1;
        cu = cur_[5], cv = cur_[3];
    } else if (plane_ == 19) {
        u = 1, v = 2, w = 0;
        cu = cur_[4], cv = cur_[5];
    }
    if (cur_[u] == kUnset || cur_[v] == kUnset || cu == kUnset || cv == kUnset)
        return -1;
    // The radius comes from the end point; if the start lies at another distance, the first chord
    // takes up the difference.
    const double r = std::hypot(cur_[u] - cu, cur_[v] - cv);
    const double a1 = VectorAngle(prev_[u] - cu, prev_[v] - cv);
    const double a2 = VectorAngle(cur_[u] - cu, cur_[v] - cv);
    CoordVal p;
    p.flags = stepFlags | PointFlag::ArcPoint;
    p.blockNumber = rec.blockNumber;
    if (a1 == -999.0 || a2 == -999.0 || !std::isfinite(r)) {
        // A start or end on the centre leaves no circle to follow: the move
        // reduces to the straight line to its end point, which is still reached.
        p.X = cur_[0] + shift_[0];
        p.Y = cur_[1] + shift_[1];
        p.Z = cur_[2] + shift_[2];
        AppendPoint(p, true);
        return 1;
    }
    double sweep = motion_ == 2.0 ? a1 - a2 : a2 - a1;
    // Counter-clockwise from 350 to 10 degrees gives -340, hence 20. Equal start and end angles
    // give a full circle.
    if (sweep <= 0.0)
        sweep += 360.0;
    double step = sweep < 3.0 ? 0.2 * sweep : 3.0;
    // A sweep of 90 gives 3 degree steps and n = 29, the last at 87 degrees, before the exact end
    // point. A sweep of 4 would give 0, so the minimum of 1 also protects the division for dw.
    const int n = std::max(1, static_cast<int>(sweep / step - 1.0));
    const double dw = prev_[w] != cur_[w] ? (cur_[w] - prev_[w]) / n : 0.0;
    if (motion_ == 2.0)
        step = -step;
    const double fullTurn = 360.0 * kDegToRad;
    double angle = a1 * kDegToRad;
    for (int k = 1; k <= n; ++k) {
        angle += step * kDegToRad;
        if (angle > fullTurn)
            angle -= fullTurn;
        else if (angle < 0.0)
            angle += fullTurn;
        double xyz[3];
        xyz[u] = r * std::cos(angle) + cu;
        xyz[v] = r * std::sin(angle) + cv;
        xyz[w] = prev_[w] + dw * k;
        p.X = xyz[0] + shift_[0];
        p.Y = xyz[1] + shift_[1];
        p.Z = xyz[2] + shift_[2];
        AppendPoint(p, true);
    }
    p.X = cur_[0] + shift_[0];
    p.Y = cur_[1] + shift_[1];
    p.Z = cur_[2] + shift_[2];
    AppendPoint(p, true);
    return n + 1;
}

}  // namespace rastrel
