// The renderer's motion record: the one thing its readers hand to the
// tool-path builder. A reader keeps one working record, clears the three
// per-block sets before each block and appends a copy per block; the doubles
// are modal and keep their values from block to block.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace rastrel {

// Marks a double field that no word has set. Tests against it are exact.
inline constexpr double kUnset = std::numeric_limits<double>::max();

struct tessikExportRecMemory {
    int32_t blockNumber = 0;  // text line (from 1) that produced the record
    uint32_t gCodes = 0;      // G-code set of the block (GBit)
    uint32_t mCodes = 0;      // M-code set of the block (MBit)
    uint32_t letters = 0;     // letter set of the block (LBit, bit n = 'A' + n)
    double F = kUnset;
    double S = kUnset;
    double T = kUnset;
    double X = 0.0;  // end point, absolute
    double Y = 0.0;
    double Z = 0.0;
    double I = 0.0;  // arc centre, absolute
    double J = 0.0;
    double K = 0.0;
    double programNumber = kUnset;  // value of the last O word
    double P = kUnset;              // subprogram number of M98; dwell of a cycle
    double cycleZ = kUnset;         // hole bottom of a drilling cycle, absolute
    double L = kUnset;              // repeat count of a drilling cycle; 0 = not drilled
};

using RecordList = std::vector<tessikExportRecMemory>;

namespace GBit {
inline constexpr uint32_t G0 = 0x1, G1 = 0x2, G2 = 0x4, G3 = 0x8, G4 = 0x10;
inline constexpr uint32_t G17 = 0x40, G18 = 0x80, G19 = 0x100;
inline constexpr uint32_t G40 = 0x200, G41 = 0x400, G42 = 0x800, G43 = 0x1000, G44 = 0x2000;
inline constexpr uint32_t G49 = 0x4000, G52 = 0x8000, G53 = 0x10000, G54to59 = 0x20000;
inline constexpr uint32_t G73to76 = 0x40000, G80 = 0x80000, G81to89 = 0x100000;
inline constexpr uint32_t G90 = 0x200000, G91 = 0x400000, G92 = 0x800000;
inline constexpr uint32_t G98 = 0x1000000, G99 = 0x2000000;
inline constexpr uint32_t Motion = G0 | G1 | G2 | G3;
inline constexpr uint32_t Cycle = G73to76 | G81to89;
}  // namespace GBit

namespace MBit {
inline constexpr uint32_t M0 = 0x1, M1 = 0x2, M2 = 0x4, M3 = 0x8, M4 = 0x10, M5 = 0x20;
inline constexpr uint32_t M6 = 0x40, M8 = 0x100, M9 = 0x200, M30 = 0x4000;
inline constexpr uint32_t M98 = 0x8000, M99 = 0x10000, M13 = 0x80000, M14 = 0x100000;
}  // namespace MBit

namespace LBit {
constexpr uint32_t of(char letter) { return 1u << (letter - 'A'); }
inline constexpr uint32_t F = of('F'), G = of('G'), I = of('I'), J = of('J'), K = of('K');
inline constexpr uint32_t M = of('M'), N = of('N'), P = of('P'), Q = of('Q'), R = of('R');
inline constexpr uint32_t S = of('S'), T = of('T'), X = of('X'), Y = of('Y'), Z = of('Z');
inline constexpr uint32_t BlockSkip = 0x4000000;
inline constexpr uint32_t IncX = 0x8000000, IncY = 0x10000000, IncZ = 0x20000000;
}  // namespace LBit

// A record with all three sets empty carries nothing; the builder passes it over.
inline bool IsEmptyRecord(const tessikExportRecMemory& r)
{
    return r.gCodes == 0 && r.mCodes == 0 && r.letters == 0;
}

// Hard limit on the records of one reading: a reader stops appending there.
inline constexpr std::size_t kMaxRecords = 2'000'000;

// Parameter table of the conversational reader, indexed by Q number.
inline constexpr int kQTableSize = 410;

struct Position3 {
    double X = 0.0, Y = 0.0, Z = 0.0;
};

// Appends the records of a conversational cycle call or datum shift (see the
// .cpp for the records). Cycles 1, 2 and 200..208 drill, 7 shifts the datum;
// any other number appends nothing and answers false. The datum shift resets
// the incremental marks qParams[404..406] to kUnset; nothing else is changed.
bool AppendCycleRecords(RecordList& recordList, double* qParams, double cycleNumber,
                        const Position3& position);

}  // namespace rastrel
