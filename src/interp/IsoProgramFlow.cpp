// Program flow of the G-code reader: which line is read after a block.
#include <charconv>

#include "interp/CheckedInt.h"
#include "interp/IsoReader.h"

namespace interp {

namespace {

std::string NumberText(double v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

}  // namespace

// The text is evaluated at askLine, but the N number is searched only in the program around
// boundsLine, so an M99 P in a subprogram can look in its caller. Returns -1 when the value is
// vacant, an error or no usable integer.
int IsoReader::FindGotoTarget(int askLine, const std::string& text, int boundsLine) {
  const double v = eval_.Evaluate(text, askLine, in_.messages);
  int n = 0;
  if (v == kVacant || v == kErrorValue || !RoundToInt(v, n)) return -1;
  int first = 0, last = 0;
  table_.FindProgramBounds(boundsLine, first, last);
  return table_.FindNLine(n, first, last);
}

// Returns 0 with line on the block to read next when no jump is taken, else the entry's kind with
// line at its target. Negative targets are codes that FlowStep turns into messages.
int IsoReader::FollowCallTable(int& line, int& repeat) {
  const int idx = table_.EntryOfLine(line);
  if (idx < 0) {
    line += 1;
    return 0;
  }
  CallReturnBlock& e = table_.Entries()[idx];
  if (e.kind == callkind::Goto && !e.condition.empty()) {
    const double c = eval_.Evaluate(e.condition, line, in_.messages);
    if (c == 0.0 || c == kVacant) {
      line += 1;
      return 0;
    }
  }
  if (e.kind == callkind::While) {
    if (e.target == -1)
      Message(Text(1528, "WHILE has no matching END"), e.line);
    const double c = eval_.Evaluate(e.condition, line, in_.messages);
    if (c == 0.0 || c == kVacant) {
      // Without its END the loop is left at the line after the WHILE.
      line = e.target >= 0 ? e.target + 1 : line + 1;
      e.count = 0;
      return 0;
    }
    // count serves as a running flag here: END jumps back only while it is 1 and clears it, so the
    // condition must hold again before END can jump once more.
    line += 1;
    e.count = 1;
    return callkind::While;
  }
  if (e.kind == callkind::End) {
    if (e.target < 0) {
      line = -1;
    } else if (e.whileIndex >= 0 && table_.Entries()[e.whileIndex].count == 1) {
      table_.Entries()[e.whileIndex].count = 0;
      line = e.target;
    } else {
      line += 1;
    }
    return callkind::End;
  }
  line = e.target;
  // A target of -2 is worked out only now, from the entry's GOTO text, as its value may change
  // between passes.
  if (line == -2) line = FindGotoTarget(e.line, e.gotoText, e.line);
  repeat = e.count;
  return e.kind;
}

// Counts a backward jump; at the limit asks whether to go on. False: the user
// stopped (reading ends with -1).
bool IsoReader::BackwardJumpCheck(int target, int blockLine) {
  // A jump to the block itself counts as backward too. With a limit of 100 the question comes at
  // the 101st such jump, and a yes starts the count again.
  if (target > blockLine) return true;
  if (++backwardJumps_ <= set_.backwardJumpQuestion) return true;
  if (Ask(Text(1538, "Possible infinite loop dectected. Continue?"))) {
    backwardJumps_ = 0;
    return true;
  }
  result_ = -1;
  return false;
}

// Returns the next line to read; lineCount_ ends BlockLoop. M99 is handled ahead of the table's
// jumps, and a block's own repeats come last, only if no jump was taken.
int IsoReader::FlowStep(int blockLine) {
  const int end = lineCount_;
  if (table_.Empty()) {
    if (repeatCount_ > 0) {
      --repeatCount_;
      return blockLine;
    }
    return blockLine + 1;
  }

  const bool hasP = (rec_.letters & lt::Bit('P')) != 0;
  if (rec_.mCodes & mc::M99) {
    int line;
    if (!returns_.empty()) {
      M99ReturnBlock& top = returns_.back();
      if (!hasP) {
        line = top.returnLine;
      } else {
        line = FindGotoTarget(blockLine, NumberText(rec_.P), top.returnLine);
        if (line == -1) {
          Message(Text(1525, "Target not found"), blockLine);
          line = blockLine + 1;
        }
        // The -1 makes the jump count as backward wherever it leads.
        if (!BackwardJumpCheck(-1, blockLine)) return end;
      }
      if (--top.repeatsLeft > 0) {
        line -= 1;
        repeatPending_ = true;
        if (!BackwardJumpCheck(-1, blockLine)) return end;
      } else {
        // Only a macro call replaced the caller's locals, so only it restores them.
        if (top.kind == callkind::Macro)
          for (int k = 1; k <= 33; ++k) vars_[k] = top.savedLocals[k];
        rec_.progNo = top.programNumber;
        returns_.pop_back();
        --callDepth_;
        repeatPending_ = false;
      }
      return line;
    }
    if (!hasP) return blockLine + 1;
    line = FindGotoTarget(blockLine, NumberText(rec_.P), blockLine);
    if (line == -1) {
      Message(Text(1525, "Target not found"), blockLine);
      return blockLine + 1;
    }
    if (!BackwardJumpCheck(-1, blockLine)) return end;
    return line;
  }

  int line = blockLine;
  int repeat = 0;
  const int kind = FollowCallTable(line, repeat);
  if (kind >= 1) {
    if (line == -1) {
      Message(Text(1525, "Target not found"), blockLine);
      return blockLine + 1;
    }
    if (line == -99) {
      Message(Text(1527, "Syntax error"), blockLine);
      return blockLine + 1;
    }
    if (line == -3) {
      Message(Text(1537, "GOTO branch into WHILE-END loop not supported"), blockLine);
      return blockLine + 1;
    }
    if (callDepth_ >= set_.maxCallDepth) {
      Message(Text(1534, "Nesting level exceeded"), blockLine);
      return blockLine + 1;
    }
    if (!BackwardJumpCheck(line, blockLine)) return end;
    if (kind == callkind::Subprogram || kind == callkind::Macro) {
      if (repeatPending_) {
        repeatPending_ = false;
      } else {
        ++callDepth_;
        M99ReturnBlock r;
        r.returnLine = blockLine + 1;
        r.repeatsLeft = repeat;
        // vars_ already holds the macro's arguments by now; the caller's values are those
        // MacroCallArguments put in callSave_.
        for (int k = 0; k < 34; ++k) r.savedLocals[k] = callSave_[k];
        r.programNumber = rec_.progNo;
        r.kind = kind;
        returns_.push_back(r);
      }
    }
    return line;
  }
  if (repeatCount_ > 0) {
    --repeatCount_;
    return blockLine;
  }
  return line;
}

}  // namespace interp
