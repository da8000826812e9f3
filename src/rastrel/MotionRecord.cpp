#include "rastrel/MotionRecord.h"

#include <cmath>

namespace rastrel {

namespace {

bool IsDrillingCycle(double n)
{
    return n == 1.0 || n == 2.0 || (n >= 200.0 && n <= 208.0);
}

void AppendRecord(RecordList& list, const tessikExportRecMemory& r)
{
    if (list.size() < kMaxRecords)
        list.push_back(r);
}

// Approach to the top of the hole, the cycle at the current position and the
// cancel record; the cycle number itself does not show in the records.
void AppendDrilling(RecordList& list, const tessikExportRecMemory& base, const double* q,
                    const Position3& pos)
{
    const double q200 = q[200], q201 = q[201], q202 = q[202], q203 = q[203];
    const double q204 = q[204], q206 = q[206], q211 = q[211];
    // An unset clearance or depth counts as 0 so that no unset value becomes a
    // coordinate of the drawing.
    auto orZero = [](double v) { return v == kUnset ? 0.0 : v; };
    const double depth = std::fabs(orZero(q201));
    const double surface = q203 != kUnset ? q203 : pos.Z - orZero(q200);
    const double top = surface + orZero(q204);

    if (top != pos.Z) {
        tessikExportRecMemory approach = base;
        approach.Z = top;
        approach.gCodes |= GBit::G1;
        approach.letters |= LBit::Z;
        AppendRecord(list, approach);
    }

    tessikExportRecMemory cycle = base;
    cycle.X = pos.X;
    cycle.Y = pos.Y;
    cycle.Z = pos.Z;
    cycle.cycleZ = surface - depth;
    cycle.gCodes = GBit::G81to89;
    if (surface != kUnset && q200 != kUnset) {
        cycle.gCodes |= GBit::G98;
        cycle.letters |= LBit::R;
    }
    if (q206 != kUnset)
        cycle.F = q206;
    if (q211 != kUnset) {
        cycle.P = q211;
        cycle.letters |= LBit::P;
    }
    if (q201 != kUnset || q202 != kUnset)
        cycle.letters |= LBit::Q;
    cycle.gCodes |= GBit::G1;
    cycle.letters |= LBit::X | LBit::Y;
    AppendRecord(list, cycle);

    cycle.gCodes = GBit::G80;
    AppendRecord(list, cycle);
}

void AppendDatumShift(RecordList& list, tessikExportRecMemory r, double* q)
{
    static constexpr uint32_t kAxisBit[3] = {LBit::X, LBit::Y, LBit::Z};
    static constexpr uint32_t kIncBit[3] = {LBit::IncX, LBit::IncY, LBit::IncZ};
    // The origin moves to the shift's values, as G52 moves it.
    r.gCodes = GBit::G52;
    r.letters = 0;
    if (q[400] != kUnset && std::isfinite(q[400]) && std::fabs(q[400]) < 2147483647.0)
        r.blockNumber = static_cast<int32_t>(q[400]);
    double* axis[3] = {&r.X, &r.Y, &r.Z};
    for (int a = 0; a < 3; ++a) {
        if (q[401 + a] == kUnset)
            continue;
        // The whole shift; an axis given as an increment keeps its mark.
        *axis[a] = q[401 + a];
        r.letters |= kAxisBit[a] | (q[404 + a] == 1.0 ? kIncBit[a] : 0u);
    }
    q[404] = q[405] = q[406] = kUnset;
    AppendRecord(list, r);
}

}  // namespace

bool AppendCycleRecords(RecordList& recordList, double* qParams, double cycleNumber,
                        const Position3& position)
{
    const tessikExportRecMemory base =
        recordList.empty() ? tessikExportRecMemory{} : recordList.back();
    if (IsDrillingCycle(cycleNumber)) {
        AppendDrilling(recordList, base, qParams, position);
        return true;
    }
    if (cycleNumber == 7.0) {
        AppendDatumShift(recordList, base, qParams);
        return true;
    }
    return false;
}

}  // namespace rastrel
