#pragma once
// Cutting a macro body line into tokens and giving each token its kind.
// Never fails: a token that fits no rule is Other.

#include <array>
#include <string>
#include <vector>

namespace plexa {

enum TokenKind : int {
  Keyword = 1,       // IF GOTO WHILE THEN DISPLAY ERRORMSG DO END USERMSG
  NumVarMark = 2,    // "#..."
  Bracket = 3,       // "[...]" group
  Number = 4,        // whole token is a number ("." separator)
  Operator = 5,      // + - / *
  Relation = 6,      // EQ LT GT LE GE NE
  Assign = 7,        // "=" of a numeric assignment
  Comment = 8,       // "(" and everything after it
  Other = 9,
  LabelMark = 11,    // "N" / "n" while sequence-number output is off
  AlphaVarMark = 12, // "$..."
  Quoted = 13,       // double-quoted text
  AlphaAssign = 14,  // "=" after an AlphaVarMark
  SeqNoSwitch = 15,  // OUTPUTSEQNO / NOOUTPUTSEQNO
  Accept = 16,
  AcceptU = 17,
};

// Ten slots; the last one stays empty.
using KeywordTable = std::array<std::string, 10>;
const KeywordTable& DefaultKeywords();

// Position of the first "ERRORMSG", else "DISPLAY", else "USERMSG" (0-based;
// npos when none): from there on blanks are kept.
size_t MessagePosition(const std::string& text);

std::vector<std::string> SplitStatement(const std::string& line, const KeywordTable& keywords);
std::vector<int> ClassifyTokens(const std::vector<std::string>& tokens, const KeywordTable& keywords,
                                bool outputSeqNo);

// Whole token converts with "." as separator (blanks around, sign, exponent).
bool ParseMacroNumber(const std::string& text, double& value);

// Text without leading and trailing bytes 0-32.
std::string TrimControl(const std::string& text);

}  // namespace plexa
