// The renderer's reader of conversational (plain-language) programs: BEGIN
// PGM, L, LP, CC, C, CP, CR, CT, RND, CHF, APPR, DEP, TOOL CALL, CYCL DEF,
// CYCL CALL, LBL and CALL LBL with their address words. One record per line
// that draws or changes something, a few more for cycle calls and datum
// shifts; label calls and repeats are followed in place. Numbers always use
// '.'. What cannot be carried out is passed over; the one thing reported is a
// read stopped by its work limit: more than kMaxBackwardJumps jumps back by
// label calls and repeats, as the G-code reader of the editor stops where no
// one answers its loop question.
#pragma once

#include "rastrel/MotionRecord.h"
#include "rastrel/StopFlag.h"

#include <string>
#include <string_view>
#include <vector>

namespace rastrel {

// The program text as a list of lines: CR LF, LF and CR end a line; a line end
// at the very end adds no empty line; a NUL ends the text.
std::vector<std::string> SplitProgramLines(std::string_view text);

class ConversationalReader {
public:
    // A raised stop flag ends the read where it is (the read is not "stopped
    // by its work limit").
    explicit ConversationalReader(StopFlag stop = {}) : stop_(stop) {}

    // Appends the records of the program to `records` (never clears it).
    // Mode 0 follows label calls and repeats (the only mode used). False when
    // the work limit stopped the read (the records so far are kept).
    bool ReadHeidenhainProgram(std::string_view text, RecordList& records, int mode);

    // Bound on the lines read, counting every visit of a repeated section.
    static constexpr std::size_t kMaxLineVisits = 2'000'000;

private:
    StopFlag stop_;
};

}  // namespace rastrel
