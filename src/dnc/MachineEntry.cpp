/*
 * Converts an entry's separate flags and trigger slots to and from compact forms: integers with
 * one bit per flag, and strings without the zero padding. Each setter tests the bits its getter
 * writes, so the two must change together. Bits that belong to no flag are lost on a round trip.
 */
#include "dnc/MachineEntry.h"

namespace dnc {

std::string MEntry::Trigger(int n) const
{
    std::string out;
    if (n < 0 || n >= static_cast<int>(trig.size()))
        return out;
    // Zeros are skipped, not taken as the end: the slots A, 0, B, 0 give "AB".
    for (int i = 0; i < 4; ++i)
        if (trig[n][i] != 0)
            out += static_cast<char>(trig[n][i]);
    return out;
}

void MEntry::SetTrigger(int n, std::string_view chars)
{
    if (n < 0 || n >= static_cast<int>(trig.size()))
        return;
    // Cleared first, so a shorter text leaves nothing of the old one; "ABCDE" keeps "ABCD".
    trig[n].fill(0);
    int k = 0;
    for (char c : chars)
        if (c != '\0' && k < 4)
            trig[n][k++] = static_cast<unsigned char>(c);
}

int32_t MEntry::SendFilterBits() const
{
    // Nulls and codes below 32 together give 1 + 16 = 17; bit 8 is not used here.
    return (noSendNulls ? 1 : 0) | (noSendSpaces ? 2 : 0) | (noSendComments ? 4 : 0) | (noSendLT32 ? 16 : 0) |
           (noSendGT127 ? 32 : 0);
}

void MEntry::SetSendFilterBits(int32_t bits)
{
    noSendNulls = bits & 1;
    noSendSpaces = bits & 2;
    noSendComments = bits & 4;
    noSendLT32 = bits & 16;
    noSendGT127 = bits & 32;
}

int32_t MEntry::ReceiveFilterBits() const
{
    return (noReceiveNulls ? 1 : 0) | (noReceiveSpaces ? 2 : 0) | (noReceiveComments ? 4 : 0) |
           (remBlankLines ? 8 : 0) | (noReceiveLT32 ? 64 : 0) | (noReceiveGT127 ? 128 : 0);
}

void MEntry::SetReceiveFilterBits(int32_t bits)
{
    noReceiveNulls = bits & 1;
    noReceiveSpaces = bits & 2;
    noReceiveComments = bits & 4;
    remBlankLines = bits & 8;
    noReceiveLT32 = bits & 64;
    noReceiveGT127 = bits & 128;
}

int32_t MEntry::LeaderBits() const
{
    return (nullsAtStart ? 1 : 0) | (nullsAtEnd ? 2 : 0);
}

void MEntry::SetLeaderBits(int32_t bits)
{
    nullsAtStart = bits & 1;
    nullsAtEnd = bits & 2;
}

void SetEntryDefaults(MEntry& entry)
{
    entry = MEntry();
}

} // namespace dnc
