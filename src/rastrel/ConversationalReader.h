// The renderer's reader of conversational (plain-language) programs.
#pragma once

#include "rastrel/MotionRecord.h"

#include <string_view>

namespace rastrel {

class ConversationalReader {
public:
    // Appends the records of the program to `records` (never clears it).
    // Mode 0 follows label calls and repeats.
    void ReadHeidenhainProgram(std::string_view text, RecordList& records, int mode);
};

}  // namespace rastrel
