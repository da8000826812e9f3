// Labels of the conversational reader: 'LBL n' ... 'LBL 0' sections, called
// with 'CALL LBL n' and repeated with 'CALL LBL n REP m'. With calls followed
// the reader jumps by changing the next line index; in the converter's mode a
// call stays one record (M98 P n) and a label one record (O n, or M99 for 0).
#include <climits>

#include "interp/CheckedInt.h"
#include "interp/CommaText.h"
#include "interp/ConversationalReader.h"
#include "interp/StatementText.h"
#include "ncwords/WordTests.h"

namespace interp {

bool ScanLabelCalls(std::vector<std::string>& lines, std::deque<SubCallMatchBlock>& table) {
  bool met = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    const size_t semi = line.find(';');
    if (semi != std::string::npos) line.erase(semi);
    SplitCommaText(line, words);
    bool call = false;
    int kind = 0;  // 1 call, 2 definition
    int label = 0;
    for (size_t k = 0; k < words.size(); ++k) {
      const std::string u = UpperText(words[k]);
      if (u == "CALL") {
        call = true;
      } else if (u == "LBL" && k + 1 < words.size()) {
        double v;
        int n;
        if (ParseFloatDot(words[k + 1], v) && TruncToInt(v, n) && n != 0 && n != INT_MIN) {
          label = n;
          kind = call ? 1 : 2;
        }
      }
    }
    const int index = static_cast<int>(i);
    if (kind == 1) {
      bool found = false;
      for (SubCallMatchBlock& e : table) {
        if (e.label == label) {
          ++e.calls;
          found = met = true;
          break;
        }
      }
      if (!found) table.push_back({label, kNoLabelLine, 1});
    } else if (kind == 2) {
      bool found = false;
      for (size_t e = 0; e < table.size(); ++e) {
        if (table[e].label != label) continue;
        found = met = true;
        if (table[e].line == kNoLabelLine) {
          table[e].line = index;
          break;
        }
        table.push_back({-label, index, 0});  // a second definition stays out of reach
      }
      if (!found) table.push_back({label, index, 0});
    }
  }
  return met;
}

void ConversationalReader::LabelWord(size_t j) {
  if (callSeen_) {
    // A call line makes one call: a second LBL word on it would call again
    // (or end the repeat it just began) on every visit.
    if (!callMade_) LabelCall(j);
    callMade_ = true;
    return;
  }
  if (j + 1 >= words_.size()) return;
  double label;
  if (!ParseFloatDot(words_[j + 1], label)) label = kVacant;
  LabelDefinition(label);
}

void ConversationalReader::LabelDefinition(double label) {
  if (label == 0) {
    if (!follow_) {
      rec_.mCodes |= mc::M99;
      write_ = true;
    } else if (!calls_.empty()) {
      next_ = calls_.back().returnLine;
      calls_.pop_back();
      jumped_ = true;
      currentLabel_ = kVacant;
    }
    return;
  }
  if (follow_) return;
  currentLabel_ = label;
  rec_.letters |= lt::Bit('O');
  rec_.progNo = label;
  write_ = true;
}

// Jumps to a line. Every jump back counts toward the loop question; "Yes"
// starts the count afresh, "No" (or no one to ask) ends the read.
bool ConversationalReader::JumpTo(int line) {
  next_ = line;
  jumped_ = true;
  if (line > line_ || ++backwardJumps_ <= in_.backwardJumpQuestion) return true;
  if (in_.prompts &&
      in_.prompts->AskContinue(in_.texts.Get(1538, "Possible infinite loop dectected. Continue?"))) {
    backwardJumps_ = 0;
    return true;
  }
  result_ = -1;
  stopped_ = true;
  return false;
}

void ConversationalReader::LabelCall(size_t j) {
  if (j + 1 >= words_.size()) {  // 'CALL LBL' without a label
    rec_.errors |= 0x80;
    write_ = true;
    return;
  }
  double label;
  if (!ParseFloatDot(words_[j + 1], label)) label = kVacant;
  if (label == 0 || IsVacant(label)) {
    rec_.errors |= 0x80;
    write_ = true;
    return;
  }
  int count = 1;
  bool repeat = false;
  for (size_t k = j; k + 1 < words_.size(); ++k) {
    if (UpperText(words_[k]) != "REP") continue;
    double v;
    if (!ParseFloatDot(words_[k + 1], v) || !TruncToInt(v, count)) count = 0;
    if (label == currentLabel_) repeat = true;
  }
  if (line_ == lineCount_ - 1) return;

  if (!follow_) {
    if (repeat) {
      rec_.errors |= 0x200;
    } else {
      rec_.mCodes |= mc::M98;
      rec_.P = label;
      rec_.letters |= lt::Bit('P');
      if (count != 1 && count != INT_MAX) {
        rec_.repeatMark = count;
        rec_.letters |= lt::Bit('L');
      }
    }
    write_ = true;
    return;
  }

  auto definition = [&]() -> const SubCallMatchBlock* {
    for (const SubCallMatchBlock& e : labels_)
      if (e.label == label && e.line != kNoLabelLine) return &e;
    return nullptr;
  };
  if (repeat) {
    if (count < 1) return;  // no repetition
    if (repeats_.empty()) {
      const SubCallMatchBlock* e = definition();
      if (!e) {
        rec_.errors |= 0x2;
        write_ = true;
        return;
      }
      repeats_.push_back({line_ + 1, count, e->line});
      JumpTo(e->line);
    } else {
      SubReturnBlock& top = repeats_.back();
      if (--top.count <= 0) {
        const int back = top.returnLine;
        repeats_.pop_back();
        JumpTo(back);
      } else {
        JumpTo(top.labelLine);
      }
    }
    return;
  }
  if (label == currentLabel_) {
    rec_.errors |= 0x4;
    write_ = true;
  } else if (calls_.size() >= kMaxCallDepth) {
    rec_.errors |= 0x1;
    write_ = true;
  } else if (const SubCallMatchBlock* e = definition()) {
    calls_.push_back({line_ + 1, 1, e->line});
    currentLabel_ = label;
    JumpTo(e->line);
  } else {
    rec_.errors |= 0x2;
    write_ = true;
  }
}

}  // namespace interp
