#pragma once
// The neutral motion record: the one fixed-size record through which every
// program reader hands a program to the plot builder, the analysis and the
// converter. 280 bytes, little-endian, no padding: ten 32-bit integers then
// thirty doubles. A double holding kVacant means "not given".

#include <cstddef>
#include <cstdint>
#include <limits>

namespace interp {

inline constexpr double kVacant = std::numeric_limits<double>::max();
// Result of an expression that could not be evaluated (a message was given).
inline constexpr double kErrorValue = std::numeric_limits<double>::min();

inline bool IsVacant(double v) { return v == kVacant; }

struct neutralformatRec {
  int32_t recNo;
  int32_t blockNo;
  uint32_t gCodes;
  uint32_t gCodes2;
  uint32_t mCodes;
  uint32_t letters;
  uint32_t cycleCodes;
  uint32_t status;
  uint32_t errors;
  int32_t fixture;
  double seqNo;
  double F, S, T;
  double X, Y, Z;
  double I, J, K;
  double U, V, W;
  double A, B, C;
  // In a drilling cycle's records R is the R level and cycleZ the hole's
  // bottom, both absolute: the G-code reader resolves the increments of a
  // cycle given under G91 (R from the initial level, Z from the R level).
  double R;
  double rotAngle;
  double progNo;
  double P;
  double cycleZ;
  // G-code reader, drilling cycle block with an L word: every hole has a
  // record of its own, each a further step of the block's X/Y increment
  // under G91 (the block is read again for it), and repeatMark is 0.0 for L0
  // (no hole drilled) and vacant otherwise. A conversion read (rf Conversion)
  // reads the block once: its one record is the first hole and repeatMark
  // the whole L count, the holes after it one more increment each under G91
  // and at the same place under G90. Vacant in every other record.
  double repeatMark;
  double Q;
  double offsetNo;
  double cycle1, cycle2, cycle3, cycle4, cycle5, cycle6;
};

static_assert(sizeof(neutralformatRec) == 280);
static_assert(offsetof(neutralformatRec, recNo) == 0);
static_assert(offsetof(neutralformatRec, blockNo) == 4);
static_assert(offsetof(neutralformatRec, gCodes) == 8);
static_assert(offsetof(neutralformatRec, gCodes2) == 12);
static_assert(offsetof(neutralformatRec, mCodes) == 16);
static_assert(offsetof(neutralformatRec, letters) == 20);
static_assert(offsetof(neutralformatRec, cycleCodes) == 24);
static_assert(offsetof(neutralformatRec, status) == 28);
static_assert(offsetof(neutralformatRec, errors) == 32);
static_assert(offsetof(neutralformatRec, fixture) == 36);
static_assert(offsetof(neutralformatRec, seqNo) == 40);
static_assert(offsetof(neutralformatRec, F) == 48);
static_assert(offsetof(neutralformatRec, S) == 56);
static_assert(offsetof(neutralformatRec, T) == 64);
static_assert(offsetof(neutralformatRec, X) == 72);
static_assert(offsetof(neutralformatRec, Y) == 80);
static_assert(offsetof(neutralformatRec, Z) == 88);
static_assert(offsetof(neutralformatRec, I) == 96);
static_assert(offsetof(neutralformatRec, J) == 104);
static_assert(offsetof(neutralformatRec, K) == 112);
static_assert(offsetof(neutralformatRec, U) == 120);
static_assert(offsetof(neutralformatRec, V) == 128);
static_assert(offsetof(neutralformatRec, W) == 136);
static_assert(offsetof(neutralformatRec, A) == 144);
static_assert(offsetof(neutralformatRec, B) == 152);
static_assert(offsetof(neutralformatRec, C) == 160);
static_assert(offsetof(neutralformatRec, R) == 168);
static_assert(offsetof(neutralformatRec, rotAngle) == 176);
static_assert(offsetof(neutralformatRec, progNo) == 184);
static_assert(offsetof(neutralformatRec, P) == 192);
static_assert(offsetof(neutralformatRec, cycleZ) == 200);
static_assert(offsetof(neutralformatRec, repeatMark) == 208);
static_assert(offsetof(neutralformatRec, Q) == 216);
static_assert(offsetof(neutralformatRec, offsetNo) == 224);
static_assert(offsetof(neutralformatRec, cycle1) == 232);
static_assert(offsetof(neutralformatRec, cycle6) == 272);

// Bits of the record's code words, named after the code they stand for.
namespace gc {  // gCodes
inline constexpr uint32_t G0 = 0x1, G1 = 0x2, G2 = 0x4, G3 = 0x8, G4 = 0x10;
inline constexpr uint32_t G17 = 0x40, G18 = 0x80, G19 = 0x100;
inline constexpr uint32_t G40 = 0x200, G41 = 0x400, G42 = 0x800, G43 = 0x1000, G44 = 0x2000,
                          G49 = 0x4000, G52 = 0x8000, G53 = 0x10000, G54_59 = 0x20000,
                          G70_79 = 0x40000, G80 = 0x80000, G81_89 = 0x100000, G90 = 0x200000,
                          G91 = 0x400000, G92 = 0x800000, G98 = 0x1000000, G99 = 0x2000000,
                          G28 = 0x4000000, G94 = 0x8000000, G95 = 0x10000000,
                          G96 = 0x20000000, G97 = 0x40000000;
// Codes that set a mode and leave the block's axis words a move in the modal
// motion (every other code but G0-G3 makes the block no move).
inline constexpr uint32_t ModalOnly = G17 | G18 | G19 | G40 | G41 | G42 | G43 | G44 | G49 | G54_59 | G70_79 |
                                      G80 | G81_89 | G90 | G91 | G98 | G99 | G94 | G95 | G96 | G97;
}  // namespace gc
namespace gc2 {  // gCodes2
inline constexpr uint32_t G20 = 0x1, G21 = 0x2, G12_1 = 0x20, G13_1 = 0x40, G68 = 0x100,
                          G69 = 0x200, G241 = 0x400, G15 = 0x40000, G16 = 0x80000;
}
namespace mc {  // mCodes
inline constexpr uint32_t M0 = 0x1, M1 = 0x2, M2 = 0x4, M30 = 0x4000, M98 = 0x8000,
                          M99 = 0x10000, M97 = 0x20000, M198 = 0x40000, Percent = 0x200000,
                          M23 = 0x400000, M24 = 0x800000;
}
namespace cc {  // cycleCodes
inline constexpr uint32_t Base = 0xFF000000;
inline constexpr uint32_t G70 = 0x1, G71 = 0x2, G72 = 0x4, G73 = 0x8, G74 = 0x10, G75 = 0x20,
                          G76 = 0x40;
inline constexpr uint32_t G81 = 0x400;
inline constexpr uint32_t ToolChange = 0x80000, CaretLine = 0x100000, SelFirst = 0x200000,
                          SelLast = 0x400000, SpeedLimit = 0x800000;
}  // namespace cc
namespace st {  // status
inline constexpr uint32_t Comment = 0x4, LengthOffset = 0x8, RadiusOffset = 0x10,
                          InCall = 0x100, ByCycle = 0x400, Hidden = 0x800,
                          FaceDrill = 0x1000, LatheCycle = 0x2000, SideDrill = 0x4000,
                          PeckZ = 0x8000;
}
namespace er {  // errors
inline constexpr uint32_t FullCircleByRadius = 0x8, ZeroRadius = 0x20, NoDecimalPoint = 0x40,
                          NotConverted = 0x200;  // a conversion's read could not resolve the block
}
namespace lt {  // letters
inline constexpr uint32_t BlockSkip = 0x4000000;
inline constexpr uint32_t Bit(char letter) { return 1u << (letter - 'A'); }
}  // namespace lt

// The record a G-code read starts from: positions, rotaries, rotation and the
// first three cycle parameters 0.0; words vacant; per-block fields cleared.
neutralformatRec StartRecord();

// Whether the record describes a move, given the caller's modal motion code
// (0 to 3, or kVacant before any motion code was read).
bool IsMotionRecord(const neutralformatRec& rec, double modalMotion);

}  // namespace interp
