// Labels of the conversational reader: LBL n marks a section, CALL LBL n runs
// it as a subprogram up to LBL 0, CALL LBL n REP m inside section n repeats
// it. The reader moves its line index to the label and back, so records come
// out in the order the control runs the lines.
#pragma once

#include "rastrel/ConversationalState.h"
#include "rastrel/DelimitedWords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rastrel {

// One label: its number, the index of its first LBL line (kNoLine while none
// was seen) and how many CALL LBL lines name it. A second LBL line with the
// same number adds an entry with the number negated.
struct SubCallMatchBlock {
    int32_t label;
    int32_t line;
    int32_t calls;
};
inline constexpr int32_t kNoLine = 0x7FFFFFFF;

// Cuts every line before its first ';' (in place) and fills the label table.
// Labels that are not numbers get no entry (no call could find them).
void ScanLabelCalls(std::vector<std::string>& lines, std::vector<SubCallMatchBlock>& table);

class LabelCalls {
public:
    static constexpr std::size_t kMaxOpenCalls = 8;
    // Jumps back (repeats, calls to an earlier line) before the read stops.
    static constexpr int kMaxBackwardJumps = 4500;

    void Scan(std::vector<std::string>& lines) { ScanLabelCalls(lines, table_); }

    // The LBL word at word index `at` of the current line; lineCount is the
    // number of program lines.
    void Label(ConversationalState& s, std::size_t at, std::size_t lineCount);

    // The work limit ended the read.
    bool Stopped() const { return stopped_; }

private:
    struct SubReturnBlock {
        int32_t returnLine;
        int32_t passes;
        int32_t target;
        double caller = kUnset;  // the section that made the call
    };
    void Definition(ConversationalState& s, std::size_t at);
    void Call(ConversationalState& s, std::size_t at, std::size_t lineCount);
    const SubCallMatchBlock* Find(double label, bool needLine) const;
    void Jump(ConversationalState& s, int32_t line);

    std::vector<SubCallMatchBlock> table_;
    std::vector<SubReturnBlock> calls_;
    std::vector<SubReturnBlock> repeats_;
    double executing_ = kUnset;
    double lastLabel_ = kUnset;
    int lastRepeat_ = 1;
    int backwardJumps_ = 0;
    bool stopped_ = false;
};

}  // namespace rastrel
