#pragma once
// Preparing a document's text for a machine: the bytes that go over the
// serial line, one block per line, written into the send file. Applies what
// the machine asks for: INCLUDE expansion, the start and end sequences
// (triggers 8 and 9), the end of block, the send filters and the EIA tape
// code (a character without one goes as 0xFF, which the machine reads as a
// deleted character); records which lines the comment filter dropped so the send can
// follow the blocks in the document.
#include "dnc/MachineEntry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dnc {

struct SendRequest {
    // The text from the start line to the end of the document, lines joined
    // by their line ends, in 8-bit characters.
    std::string text;
    // The document line the text begins at (a send from mark 0), 0 from the top.
    int startLine = 0;
    // The character the editor shows for a NUL byte; it goes out as NUL.
    unsigned char nullSubstitute = 172;
    // The document's folder ("" for an untitled document): relative INCLUDE
    // names are looked up there first, then in the current folder.
    std::string documentFolder;
    // The send file, emptied and written.
    std::string outputPath;
    // Asked when the start sequence is not in the text: true cancels the
    // preparation, false sends the whole text. Unset: the whole text.
    std::function<bool()> cancelWithoutStartSequence;
};

struct SendResult {
    bool ok = false;
    // Why it failed, for the transfer's status line; "" when no text is meant.
    std::string error;
    bool outOfMemory = false;
    // The 0-based document line the sent text begins at.
    int sendStartLine = 0;
    // Lines the comment filter emptied and that were not sent, counted from 1
    // over the lines of the processed text, ascending.
    std::vector<int> skippedLines;
    // The end-of-block character as it goes on the wire.
    unsigned char sendEobChar = '\n';
    // Size of the send file.
    uint64_t bytes = 0;
};

SendResult PrepareSendFile(SendRequest request, const MEntry& machine);

// The INCLUDE line around the "*INCLUDE" at `position` (1-based): when only
// blanks stand between a "(" and it, `start` is the position of the "(",
// `end` that of the first LF after it (the text's length when none follows)
// and the result the name up to ")" or the line end, trimmed of blanks and
// control characters. Otherwise start and end are 0 and the name is empty.
std::string ParseIncludeLine(std::string_view text, std::size_t position, std::size_t& start, std::size_t& end);

// True when the block is empty: its first character is CR, LF or NUL (or it
// has none). Otherwise, with spacesOnly, when all `length` characters are
// blanks; without it, when every one is a digit, "N", "n", ")", a blank, CR,
// LF or NUL (a sequence number whose comment was filtered away).
bool IsEmptyBlock(const char* block, std::size_t length, bool spacesOnly);

// The file an INCLUDE name stands for, "" when there is none: "\" separates
// folders too; a relative name is looked up in the document's folder, then in
// the current folder; a Windows path ("C:\NC\SUB1.NC") is also tried by its
// last part in the document's folder; where the exact name is missing, a name
// differing only in letter case is taken.
std::string ResolveIncludeFile(const std::string& name, const std::string& documentFolder);

// Largest file an INCLUDE line reads.
inline constexpr uint64_t kMaxIncludeBytes = 256ull << 20;

} // namespace dnc
