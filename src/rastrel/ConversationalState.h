// The state that the conversational reader's line handling, contour geometry
// and label calls share while one program is read.
#pragma once

#include "rastrel/MotionRecord.h"

#include <array>
#include <string>
#include <vector>

namespace rastrel {

struct ConversationalState {
    explicit ConversationalState(RecordList& out) : records(out) { q.fill(kUnset); }

    RecordList& records;
    tessikExportRecMemory rec;  // the working record

    // Positions, unset (kUnset) per axis until a word sets them.
    std::array<double, 3> cur{kUnset, kUnset, kUnset};        // end of the last move
    std::array<double, 3> lineStart{kUnset, kUnset, kUnset};  // start of the last L or LP
    std::array<double, 3> progEnd{kUnset, kUnset, kUnset};    // this line's X, Y, Z, absolute
    std::array<double, 3> pole{0.0, 0.0, 0.0};

    double polarAngle = 0.0;
    double rawPolarAngle = 0.0;
    double polarRadius = 0.0;
    double radius = 0.0;  // last nonzero R
    int arcDirection = 0;  // 2 after DR-, 3 after DR+
    int plane = 17;
    std::array<double, kQTableSize> q;
    double cycleNumber = kUnset;
    bool datumShiftPending = false;
    std::array<double, 3> shift{0.0, 0.0, 0.0};  // the datum shift in force
    bool modalCycleCall = false;  // M89
    std::string lastStatement;
    double previousFeed = kUnset;

    // The current line.
    std::size_t lineIndex = 0;
    std::vector<std::string> words;
    bool recordDue = false;
    bool toolCall = false;
    bool labelCall = false;
    bool callMade = false;  // the line's one call was taken
    bool approachOrDeparture = false;
    bool incrementalResolved = false;
    bool jumped = false;
    bool endLine = false;  // stop reading the words of this line

    // The axis indexes (0 X, 1 Y, 2 Z) of a plane's pair.
    static void PlaneAxes(int plane, int& a, int& b)
    {
        a = plane == 19 ? 1 : 0;
        b = plane == 17 ? 1 : 2;
    }
    double& RecordAxis(int axis) { return axis == 0 ? rec.X : axis == 1 ? rec.Y : rec.Z; }
    double& CentreAxis(int axis) { return axis == 0 ? rec.I : axis == 1 ? rec.J : rec.K; }

    // The line's programmed end of an axis, or the current position's value.
    double EndOrCurrent(int axis) const
    {
        return progEnd[axis] != kUnset ? progEnd[axis] : cur[axis];
    }
    // Every axis the line names moves the record and the current position.
    void MoveToProgrammedEnd()
    {
        for (int axis = 0; axis < 3; ++axis)
            if (progEnd[axis] != kUnset)
                RecordAxis(axis) = cur[axis] = progEnd[axis];
    }
    void Append()
    {
        if (records.size() < kMaxRecords)
            records.push_back(rec);
    }
};

inline uint32_t PlaneBit(int plane)
{
    return plane == 18 ? GBit::G18 : plane == 19 ? GBit::G19 : GBit::G17;
}

// Truncates toward zero into the int range (NaN gives 0).
inline int TruncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

inline std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace rastrel
