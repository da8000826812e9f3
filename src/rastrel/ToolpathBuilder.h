// Turns a program text into the preview's drawing: has the reader for the file
// kind fill the record list, walks the records like a simple controller (modal
// motion, plane, G92 and G52 shifts, M98/M99 subprogram calls) and produces the point
// list with its extents.
#pragma once

#include "rastrel/MotionRecord.h"
#include "rastrel/StopFlag.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rastrel {

// One point of the drawing.
struct CoordVal {
    double X = 0.0, Y = 0.0, Z = 0.0;
    double T = kUnset, F = kUnset, S = kUnset;
    int32_t blockNumber = 0;
    int32_t blockOrdinal = 0;
    uint32_t flags = 0;
};

namespace PointFlag {
inline constexpr uint32_t Rapid = 0x1, Incremental = 0x2, ArcPoint = 0x4;
inline constexpr uint32_t FeedChange = 0x10, SpeedChange = 0x20, ToolChange = 0x40;
inline constexpr uint32_t CompLeft = 0x100, CompRight = 0x200, BlockSkip = 0x800;
inline constexpr uint32_t ProgramEnd = 0x8000, PenUp = 0x80000000;
}  // namespace PointFlag

enum FileKind : int { kKindGCode = 0, kKindApt = 2, kKindConversational = 3 };

// State shared by the passes of one preview (all of it starts afresh per call).
struct PreviewState {
    bool extentsSet = false;  // a point entered the extents in some pass
    bool ySeen = false;       // a drawn record carried a Y word
    bool lathe = false;       // lathe re-read: default plane G18, cycles drawn with L 0
    int32_t readerOptions = 0;
    bool readStopped = false;  // a reader's work limit ended the read
    StopFlag stop;             // raised: reading and walking end where they are
};

struct Extents {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    bool Valid() const { return min[0] <= max[0] && min[1] <= max[1] && min[2] <= max[2]; }
};

// Bounds on the work of one pass: records walked (subprogram calls walk
// records again) and points made. Past them the drawing is cut short.
struct BuildLimits {
    std::size_t maxSteps = 5'000'000;
    std::size_t maxPoints = 2'000'000;
};

class ToolpathBuilder {
public:
    explicit ToolpathBuilder(PreviewState& state, BuildLimits limits = {})
        : state_(state), limits_(limits)
    {
    }

    // One pass over the text; pass 1 lets rapid points into the extents. Kinds
    // other than 0, 2 and 3 change nothing. Readers stop at kMaxRecords.
    void BuildToolpath(std::string_view text, int fileKind, int pass);

    const std::vector<CoordVal>& Points() const { return points_; }
    const Extents& GetExtents() const { return extents_; }

    // A call is not followed while more than this many calls are open.
    static constexpr std::size_t kMaxCallDepth = 20;

private:
    void ReadRecords(std::string_view text, int fileKind);
    void Walk(int pass);
    void UpdateExtents(const CoordVal& p);
    void AppendPoint(CoordVal p, bool intoExtents);
    int ArcToPoints(const tessikExportRecMemory& rec, uint32_t stepFlags);
    void FindSubprogramRange(double p, int32_t& first, int32_t& end) const;
    void NextOrdinal(int32_t blockNumber);

    PreviewState& state_;
    BuildLimits limits_;
    RecordList records_;
    std::vector<CoordVal> points_;
    Extents extents_;

    // Walking state of one pass.
    double cur_[6] = {};  // X Y Z I J K of the last drawn record
    double prev_[3] = {};
    double shift_[3] = {};  // added to program positions: the G92 and G52 shifts
    double datum_[3] = {};  // the origin the last G52 moved to
    double motion_ = kUnset;
    int plane_ = 17;
    double F_ = kUnset, S_ = kUnset, T_ = kUnset;
    int32_t ordinal_ = 1;
    int32_t lastBlock_ = INT32_MAX;
};

}  // namespace rastrel
