#pragma once
// What a program received from a machine becomes before it goes into a
// document window: lines split at the machine's line ends, translated from
// EIA tape code first where the machine speaks it (its blank tape and delete
// codes are no characters and go before), passed through the machine's
// receive filters, each ending in CR LF.
#include <string>
#include <string_view>

#include "dnc/MachineEntry.h"

namespace dnc {

struct ReceiveFilter {
    bool noNulls = false;
    bool noSpaces = false;    // blanks outside comments
    bool noComments = false;  // "(" to ")" or the line end; comment-only lines go
    bool remBlankLines = false;
    bool noBelow32 = false;   // control bytes but CR and LF
    bool noAbove127 = false;
    std::string extra;        // further bytes to drop
    bool eia = false;         // data in EIA tape code, blocks ended by 0x80

    static ReceiveFilter Of(const MEntry& machine);
    // True when any byte can be dropped or changed.
    bool Filtering() const;
};

// The text of the received bytes: CR, LF and CR LF end an ASCII line (LF CR
// is two line ends), 0x80 an EIA line; the last line ends even when the data
// do not. Every kept line is followed by CR LF; empty data give one empty
// line (none when blank lines are removed).
std::string ProcessReceivedData(std::string_view data, const ReceiveFilter& filter);

} // namespace dnc
