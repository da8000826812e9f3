// The renderer's ISO G-code reader: one motion record per line, with absolute
// end point and arc centre. It evaluates no macros, follows no jumps and
// reports nothing; subprogram calls are followed by the tool-path builder.
#pragma once

#include "rastrel/MotionRecord.h"
#include "rastrel/StopFlag.h"

#include <array>
#include <string_view>

namespace rastrel {

// The words of one block: letter as written and value; at most 81 words.
struct BlockWords {
    struct Word {
        char letter = 0;
        double value = 0.0;
    };
    static constexpr int kMaxWords = 81;
    std::array<Word, kMaxWords> words{};
    int count = 0;
    bool blockDelete = false;
};

// Splits the block that starts at `start` (ending at the first CR, LF or NUL)
// into words: blanks and '`' are skipped, '(' ends the block, any other
// non-number character starts a word whose value is the number behind it
// (sign, digits, one point; no exponent; none gives 0). '/' also sets
// blockDelete.
void SplitBlockWords(std::string_view block, std::size_t start, BlockWords& out);

// Whether the record is a drawn move. Sets ySeen when a drawn record has a Y word.
bool IsDrawableRecord(const tessikExportRecMemory& record, bool& ySeen);

// Reader option: start in plane G18 (the lathe pass).
inline constexpr uint32_t kReaderStartG18 = 0x400;

class GCodeReader {
public:
    explicit GCodeReader(bool& ySeen, StopFlag stop = {}) : ySeen_(ySeen), stop_(stop) {}

    // Appends one record per line of the text to recordList (up to kMaxRecords;
    // the lines before a raised stop flag).
    void ReadGCodeProgram(std::string_view programText, RecordList& recordList,
                          uint32_t readerFlags);

private:
    bool& ySeen_;
    StopFlag stop_;
};

}  // namespace rastrel
