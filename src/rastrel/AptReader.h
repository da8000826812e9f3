// The renderer's APT/CL reader: GOTO moves, CIRCLE/MOVARC + GOTO arcs,
// TLON,GOFWD arcs, LOADTL, SPINDL, FEDRAT, RAPID and END become motion
// records; every other statement is passed over. Numbers use '.' whatever the
// locale. A statement with a missing or unconvertible field is passed over.
#pragma once

#include "rastrel/MotionRecord.h"
#include "rastrel/StopFlag.h"

#include <string>
#include <string_view>
#include <vector>

namespace rastrel {

// Splits an APT statement into fields: '(' and ')' read as blanks, '/' as a
// comma; blanks and commas separate; "..." groups (a doubled quote inside is
// one quote); an empty field only between two commas.
std::vector<std::string> SplitAptFields(std::string statement);

class AptReader {
public:
    explicit AptReader(StopFlag stop = {}) : stop_(stop) {}
    // Reads the lines before a raised stop flag.
    void ReadAPTProgram(std::string_view programText, RecordList& recordList);

private:
    StopFlag stop_;
};

}  // namespace rastrel
