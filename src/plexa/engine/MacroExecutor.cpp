// The statement executor: output lines, N labels, IF, GOTO, WHILE/DO/END,
// THEN, the sequence-number switch, assignments with their prompts, and the
// DISPLAY, USERMSG and ERRORMSG messages.
#include "platform/Cp1252.h"
#include "platform/Prompter.h"
#include "plexa/engine/MacroEngine.h"

namespace plexa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string JoinFrom(const std::vector<std::string>& tokens, size_t from) {
  std::string r;
  for (size_t i = from; i < tokens.size(); ++i) r += tokens[i];
  return r;
}

std::string StripQuotes(std::string s) {
  if (!s.empty() && s.back() == '"') s.pop_back();
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  return s;
}

std::string UpperText(std::string s) {
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = static_cast<char>(u - 32);
  }
  return s;
}

}  // namespace

int MacroEngine::StopWithBodyLine(int lineIndex, int text, const char* english, const std::string& number) {
  EmitLine(macroLines_[lineIndex]);
  EmitLine(TextOrDefault(205, "ERROR: Line ") + std::to_string(lineIndex) + TextOrDefault(text, english) + number +
           ")");
  return kStopCode;
}

// A label or loop number must be a whole number; anything else ends the run
// with an error line.
int MacroEngine::WholeNumber(const std::string& token, int lineIndex, const char* what, bool& ok) {
  long long n = 0;
  ok = !token.empty() && token.size() <= 9;
  for (char c : token) ok = ok && IsDigit(c);
  if (ok) {
    for (char c : token) n = n * 10 + (c - '0');
    return static_cast<int>(n);
  }
  EmitLine(macroLines_[lineIndex]);
  EmitLine(TextOrDefault(205, "ERROR: Line ") + std::to_string(lineIndex) + " " + what +
           " label is not a whole number (" + token + ")");
  return 0;
}

int MacroEngine::ExecuteStatements(int lineIndex, const std::vector<std::string>& tokens, std::vector<int> kinds) {
  const int next = lineIndex + 1;
  bool labelPending = false;
  EmitTokenLine(0, tokens, kinds);
  const size_t count = tokens.size();
  for (size_t i = 0; i < count;) {
    if (host_) host_->ProcessPendingMessages();
    if (interruptFlag_) {
      interruptFlag_ = false;
      return kStopCode;
    }
    const std::string& t = tokens[i];
    switch (kinds[i]) {
      case LabelMark:
        labelPending = true;
        ++i;
        break;
      case Number:
        ++i;
        if (labelPending) {
          labelPending = false;
          EmitTokenLine(i, tokens, kinds);
        }
        break;
      case Keyword:
        if (t == "IF") {
          ++i;
          if (i >= count || kinds[i] != Bracket) {
            EmitLine(TextOrDefault(204, "ERROR: IF statement (Expression must follow IF)"));
            return next;
          }
          const double v = EvaluateExpression(tokens[i]);
          if (verbose_)
            EmitLine(TextOrDefault(202, "IF: Expression ") + tokens[i] + TextOrDefault(203, "evaluated as ") +
                     FormatGeneral(v));
          if (v == 0) return next;
        } else if (t == "GOTO") {
          ++i;
          if (i >= count || kinds[i] != Number) {
            EmitLine(TextOrDefault(207, "ERROR: GOTO must have a label (N-word) following"));
            return next;
          }
          bool ok;
          const int n = WholeNumber(tokens[i], lineIndex, "GOTO", ok);
          if (!ok) return kStopCode;
          int target = -1;
          for (const LabelEntry& e : labels_)
            if (e.labelKind == 1 && e.labelNumber == n) target = e.lineIndex;
          if (target >= 0) return target;
          return StopWithBodyLine(lineIndex, 206, " GOTO specifes nonexistant label (", std::to_string(n));
        } else if (t == "WHILE") {
          ++i;
          if (i >= count || kinds[i] != Bracket) {
            EmitLine(TextOrDefault(225, "ERROR: WHILE statement (Expression must follow WHILE)"));
            return next;
          }
          const double v = EvaluateExpression(tokens[i]);
          if (verbose_) EmitLine(TextOrDefault(208, "WHILE expression evaluated to ") + FormatGeneral(v));
          if (v != 0) break;  // the DO behind the condition activates the loop
          size_t j = i + 1;
          while (j < count && kinds[j] != Number) ++j;
          if (j >= count) {
            EmitLine(TextOrDefault(212, "ERROR: DO must have a label (N-word) following"));
            return next;
          }
          bool ok;
          const int m = WholeNumber(tokens[j], lineIndex, "DO", ok);
          if (!ok) return kStopCode;
          int after = -1;
          for (LabelEntry& e : labels_)
            if (e.labelKind == 2 && e.labelNumber == m) {
              e.loopLine = -1;
              after = e.lineIndex + 1;
            }
          if (after >= 0) return after;
          return StopWithBodyLine(lineIndex, 210, " WHILE/DO specifes nonexistant label (", std::to_string(m));
        } else if (t == "DO") {
          ++i;
          if (i >= count || kinds[i] != Number) {
            EmitLine(TextOrDefault(212, "ERROR: DO must have a label (N-word) following"));
            return next;
          }
          bool ok;
          const int m = WholeNumber(tokens[i], lineIndex, "DO", ok);
          if (!ok) return kStopCode;
          bool any = false;
          for (LabelEntry& e : labels_)
            if (e.labelKind == 2 && e.labelNumber == m) {
              e.loopLine = lineIndex;
              any = true;
            }
          if (any) return next;
          return StopWithBodyLine(lineIndex, 211, " DO specifes nonexistant END (", std::to_string(m));
        } else if (t == "END") {
          for (const LabelEntry& e : labels_)
            if (e.labelKind == 2 && e.lineIndex == lineIndex) return e.loopLine == -1 ? next : e.loopLine;
          return next;
        } else if (t == "THEN") {
          ++i;
          EmitTokenLine(i, tokens, kinds);
          while (i < count && kinds[i] != Assign) ++i;
          if (i >= count) return next;
        } else if (t == "DISPLAY") {
          return Display(i, tokens) == kStopCode ? kStopCode : next;
        } else if (t == "USERMSG" || t == "ERRORMSG") {
          return UserMessage(i, tokens, t == "ERRORMSG") == kStopCode ? kStopCode : next;
        } else {
          ++i;
        }
        break;
      case AlphaAssign:
        return AlphaAssignment(lineIndex, i, tokens, kinds);
      case SeqNoSwitch:
        outputSeqNo_ = t == "OUTPUTSEQNO";
        return next;
      case Assign:
        return NumericAssign(lineIndex, i, tokens, kinds);
      default:
        ++i;
        break;
    }
  }
  return next;
}

long long MacroEngine::AssignmentTarget(int lineIndex, size_t i, const std::vector<std::string>& tokens,
                                        const std::vector<int>& kinds, int markKind) {
  size_t mark = 0;
  while (mark < i && kinds[mark] != markKind) ++mark;
  if (mark >= i) {
    EmitLine(macroLines_[lineIndex]);
    EmitLine(TextOrDefault(205, "ERROR: Line ") + std::to_string(lineIndex) +
             TextOrDefault(215, " has no variable to left of = sign"));
    return kNoTarget;
  }
  const std::string name = tokens[mark] + (mark + 1 < tokens.size() ? tokens[mark + 1] : std::string());
  size_t e = 1;
  while (e < name.size() && IsDigit(name[e])) ++e;
  return VariableNumber(name.substr(1, e - 1));
}

int MacroEngine::NumericAssign(int lineIndex, size_t i, const std::vector<std::string>& tokens,
                               const std::vector<int>& kinds) {
  const int next = lineIndex + 1;
  const long long n = AssignmentTarget(lineIndex, i, tokens, kinds, NumVarMark);
  if (n == kNoTarget) return next;
  if (n < 1 || n > 1100) {
    EmitLine(TextOrDefault(214, "Error: Numeric variable number is invalid"));
    return kStopCode;
  }

  std::string expression;
  for (size_t j = i + 1; j < tokens.size(); ++j) {
    const int k = kinds[j];
    if (k == NumVarMark || k == Number || k == Bracket || k == Operator) {
      expression += tokens[j];
      continue;
    }
    if (k == Accept || k == AcceptU) {
      const char* word = k == Accept ? "ACCEPT" : "ACCEPTU";
      if (j + 1 >= tokens.size()) {
        EmitLine("ACCEPT statement has no parameter");
      } else if (kinds[j + 1] != Quoted) {
        EmitLine(std::string("Invalid parameter following ") + word + " statement");
      } else {
        const std::string prompt = SubstituteText(StripQuotes(tokens[j + 1]));
        if (prompt == std::to_string(kStopCode)) return kStopCode;
        std::optional<std::string> answer = host_ ? host_->AskValue(prompt, false) : std::nullopt;
        if (answer) {
          std::string text = *answer;
          if (nullVars_ && text.empty()) {
            numVars_[n] = kVacantValue;
            return next;
          }
          const size_t comma = text.find(',');
          if (comma != std::string::npos) text[comma] = '.';
          double v;
          if (ParseMacroNumber(text, v)) {
            expression = text;
          } else if (nullVars_) {
            numVars_[n] = kVacantValue;
            return next;
          } else {
            expression = "0";
          }
        } else if (nullVars_) {
          numVars_[n] = kVacantValue;
          return next;
        } else {
          expression = "0";
        }
      }
    }
    break;
  }

  numVars_[n] = EvaluateExpression(expression);
  if (verbose_)
    EmitLine(TextOrDefault(220, "Var ") + std::to_string(n) + TextOrDefault(218, " assigned value of ") +
             FormatGeneral(numVars_[n]));
  return next;
}

int MacroEngine::AlphaAssignment(int lineIndex, size_t i, const std::vector<std::string>& tokens,
                                 const std::vector<int>& kinds) {
  const int next = lineIndex + 1;
  const long long n = AssignmentTarget(lineIndex, i, tokens, kinds, AlphaVarMark);
  if (n == kNoTarget) return next;
  if (n < 1 || n > 125) {
    EmitLine(TextOrDefault(216, "Error: Alphanumeric variable number is invalid"));
    return kStopCode;
  }

  const size_t j = i + 1;
  const int k = j < tokens.size() ? kinds[j] : 0;
  std::string value;
  if (k == Accept || k == AcceptU) {
    if (j + 1 < tokens.size() && kinds[j + 1] == Quoted) {
      std::optional<std::string> answer = host_ ? host_->AskValue(StripQuotes(tokens[j + 1]), true) : std::nullopt;
      if (answer) value = k == AcceptU ? UpperText(*answer) : *answer;
    }
  } else if (k == Quoted) {
    value = tokens[j];
  } else if (k == AlphaVarMark) {
    const std::string number = j + 1 < tokens.size() ? tokens[j + 1] : std::string();
    const long long m = VariableNumber(number);
    if (m != 1000 && (m < 0 || m >= kAlphaVarCount)) {
      EmitLine(TextOrDefault(216, "Error: Alphanumeric variable number is invalid"));
      return kStopCode;
    }
    value = AlphaVarText(number);
  } else {
    EmitLine(TextOrDefault(219, "Error: Alpha data must follow the equal sign. Check and assure quotes are present."));
    return next;
  }
  alphaVars_[n] = StripQuotes(value);
  if (verbose_)
    EmitLine(TextOrDefault(217, "Alpha var ") + std::to_string(n) + TextOrDefault(218, " assigned value of ") +
             alphaVars_[n]);
  return next;
}

int MacroEngine::Display(size_t i, const std::vector<std::string>& tokens) {
  std::string text = JoinFrom(tokens, i + 1);
  for (size_t from = 0, p; (p = text.find('#', from)) != std::string::npos;) {
    const std::string r = ExtractVarNumber(text, p);
    const std::string t = NumericVarText(r.substr(1));
    if (t == "ERR") {
      EmitLine(TextOrDefault(214, "Error: Numeric variable number is invalid"));
      return kStopCode;
    }
    text.replace(p, r.size(), t);
    from = p + t.size();
  }
  text = ReplaceDateTimeName(text);
  if (!ReplaceAlphaRefs(text)) return kStopCode;
  EmitLine(text);
  return 0;
}

int MacroEngine::UserMessage(size_t i, const std::vector<std::string>& tokens, bool error) {
  platform::MessageRequest req;
  req.caption = "Plexa";
  req.buttons = platform::Buttons::Ok;
  if (error) {
    req.text = TextOrDefault(213, "Error: ") + JoinFrom(tokens, i + 1);
    req.icon = platform::Icon::Error;
  } else {
    req.text = JoinFrom(tokens, i + 1);
    req.icon = platform::Icon::Information;
  }
  req.text = platform::cp1252ToUtf8(req.text);  // the box takes UTF-8
  platform::prompter().message(req);
  return error ? kStopCode : 0;
}

}  // namespace plexa
