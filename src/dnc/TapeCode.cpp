/*
 * Builds the table for either direction from one list of ASCII/EIA pairs, read forwards for mode 0
 * and backwards for any other mode.
 */
#include "dnc/TapeCode.h"

namespace dnc {

namespace {

struct Row {
    unsigned char ascii;
    unsigned char eia;
};

constexpr Row kRows[] = {
    {9, 0x3E},    {10, 0x80},   {13, 0x80},   {' ', 0x10},  {'#', 0x5B},  {'$', 0x80},  {'%', 0x0B},
    {'+', 0x70},  {'-', 0x40},  {'.', 0x6B},  {'/', 0x31},  {'0', 0x20},  {'1', 0x01},  {'2', 0x02},
    {'3', 0x13},  {'4', 0x04},  {'5', 0x15},  {'6', 0x16},  {'7', 0x07},  {'8', 0x08},  {'9', 0x19},
    {'A', 0x61},  {'B', 0x62},  {'C', 0x73},  {'D', 0x64},  {'E', 0x75},  {'F', 0x76},  {'G', 0x67},
    {'H', 0x68},  {'I', 0x79},  {'J', 0x51},  {'K', 0x52},  {'L', 0x43},  {'M', 0x54},  {'N', 0x45},
    {'O', 0x46},  {'P', 0x57},  {'Q', 0x58},  {'R', 0x49},  {'S', 0x32},  {'T', 0x23},  {'U', 0x34},
    {'V', 0x25},  {'W', 0x26},  {'X', 0x37},  {'Y', 0x38},  {'Z', 0x29},
};

} // namespace

void BuildTapeCodeTable(TapeTable& table, int mode)
{
    // Filled first, so that codes without a row keep the default.
    table.fill(mode == 0 ? kNoEiaCode : static_cast<unsigned char>('?'));
    for (const Row& r : kRows) {
        // The row for 'A' sets table['A'] = 0x61 in mode 0 and table[0x61] = 'A' otherwise. Three
        // rows share the end of block, so the inverse skips them and sets that entry once below.
        if (mode == 0)
            table[r.ascii] = r.eia;
        else if (r.eia != kEiaEndOfBlock)
            table[r.eia] = r.ascii;
    }
    if (mode != 0)
        table[kEiaEndOfBlock] = 12;
}

} // namespace dnc
