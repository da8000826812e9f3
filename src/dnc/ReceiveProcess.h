#pragma once
// Turns the bytes received from a machine into the text of a document: lines
// ended by CR LF, the machine's receive filters applied, EIA tape code
// translated to ASCII first. Qt-free.
#include "dnc/MachineEntry.h"

#include <string>
#include <string_view>

namespace dnc {

// Lines end at CR or LF (CR LF counts once; LF CR, CR CR and LF LF give an
// empty line between), for an EIA machine at its end of block 0x80 only. The
// last line is ended even when the data are not. Each line gets CR LF; with
// filters on, its bytes (the CR LF included) pass the byte filter, starting
// outside a comment; with noReceiveComments a line left with only a sequence
// number and blanks is dropped, with remBlankLines a blank line.
std::string ProcessReceivedData(std::string_view data, const MEntry& machine);

} // namespace dnc
