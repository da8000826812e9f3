/*
 * Guesses a program's kind by letting its lines vote and comparing each tally with the number of
 * lines examined. Both DetectProgramKind overloads pass their lines through CountLine into one
 * KindCounts; one fetches them by callback, the other cuts them out of the text. A single line may
 * vote for several kinds, because their words overlap. Decide then tests the tallies in a fixed
 * order, G-code first, which settles programs that pass more than one threshold.
 */
#include "ncwords/ProgramKind.h"

#include <algorithm>

#include "ncwords/CharClass.h"

namespace {

constexpr int kLinesExamined = 300;

// Votes, not lines: one line can add more than 1 to a tally.
struct KindCounts {
  int gcode = 0;
  int apt = 0;
  int conversational = 0;
};

bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

bool ContainsAny(std::string_view line, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (Contains(line, w)) return true;
  return false;
}

// Whether `line` (upper case, blanks removed in front) starts with `word`
// followed, after blanks, by one of `next`.
bool StartsWithThen(std::string_view line, std::string_view word, std::string_view next) {
  // substr stops at the end of the line, so a line shorter than the word simply compares unequal.
  if (line.substr(0, word.size()) != word) return false;
  std::size_t i = word.size();
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() && next.find(line[i]) != std::string_view::npos;
}

// A custom-macro statement: a variable set ("#1=...", "#[#2]=..."), a loop,
// a condition or a jump. A program made of them alone is a G-code program.
bool MacroStatement(std::string_view line) {
  return StartsWithThen(line, "#", "0123456789[") || StartsWithThen(line, "WHILE", "[") ||
         StartsWithThen(line, "IF", "[") || StartsWithThen(line, "GOTO", "0123456789#[");
}

void CountLine(std::string_view raw, KindCounts& k) {
  if (raw.empty()) return;
  // Removed so that "/N10" is judged as "N10" and this slash does not score as the APT "/" below.
  if (raw.front() == '/') raw.remove_prefix(1);
  std::size_t b = 0;
  while (b < raw.size() && static_cast<unsigned char>(raw[b]) <= ' ') ++b;
  std::string line;
  line.reserve(raw.size() - b);
  for (std::size_t i = b; i < raw.size(); ++i)
    line.push_back(static_cast<char>(UpperByte(static_cast<unsigned char>(raw[i]))));
  // Two characters are read below. A shorter line casts no vote but still counts in the total.
  if (line.size() < 2) return;

  const unsigned char c0 = static_cast<unsigned char>(line[0]);
  const unsigned char c1 = static_cast<unsigned char>(line[1]);
  const bool startMark = ((c0 == 'N' || c0 == 'G') && IsDigitByte(c1)) || c0 == 'X' ||
                         c0 == 'Y' || c0 == 'Z' || MacroStatement(line);
  int base = 0;
  if (startMark) {
    base = 1;
  } else {
    bool programWord = false;
    for (char ch : line) {
      const unsigned char u = static_cast<unsigned char>(ch);
      // N is passed over, so a line of digits and punctuation such as "%1234" counts as G-code.
      if ((IsLetterByte(u) && u != 'N') || std::string_view("#=+-*[]").find(ch) != std::string_view::npos) {
        programWord = true;
        break;
      }
    }
    if (!programWord) {
      k.gcode += 1;
      return;
    }
  }

  k.gcode += base;
  // Adds to the start mark: "N10 G01 X5" scores 2, "M30" scores 0.
  if (ContainsAny(line, {"DO", "WHI", "END", "[", "G0", "G1", "G2", "G9"})) k.gcode += 1;

  // Scores once however many words match; "GOTO/1,2,3" gets its 2 from the slash.
  if (ContainsAny(line, {"FEDRAT", "CYCLE", "CIRCLE", "POINT", "SPINDL", "TANTO", "PPRINT",
                         "LOAD", "LINE", "PARTNO", "$$", "/"}))
    k.apt += 2;

  static constexpr std::string_view kConversational[] = {
      "TOOL CALL", "CR ",       "CC ",      "CP ",   "DATUM SHIFT", "BLK FORM",
      "LBL ",      "L ",        "BEGIN PGM ", "CYCL DEF ", " FMAX",   "F MAX "};
  // The first match in table order ends the search, so "L X+10 FMAX" stops at "L " and scores 1.
  for (std::string_view w : kConversational) {
    const std::size_t at = line.find(w);
    if (at == std::string::npos) continue;
    k.conversational += 1;
    const bool early = at + 1 < 50;  // position counted from 1
    // One header is enough even at the full 300 lines: 101 / 300 = 0.337 exceeds the threshold.
    if (early && w == "BEGIN PGM ") k.conversational += 100;
    if (early && (w == "CYCL DEF " || w == " FMAX" || w == "F MAX ")) k.conversational += 10;
    break;
  }
}

ProgramKind Decide(const KindCounts& k, int lines) {
  if (lines <= 0) return ProgramKind::Text;
  const double l = lines;
  // Lines without votes dilute the share; of 300 lines, 50 scoring 2 each suffice.
  if (k.gcode / l > 0.33) return ProgramKind::GCode;
  if (k.apt / l > 0.33) return ProgramKind::AptCl;
  if (k.conversational / l > 0.33) return ProgramKind::Conversational;
  return ProgramKind::Text;
}

}  // namespace

ProgramKind DetectProgramKind(int lineCount, const std::function<std::string(int)>& lineAt) {
  // A negative count becomes 0, so lineAt is not called and the result is Text.
  const int lines = std::clamp(lineCount, 0, kLinesExamined);
  KindCounts k;
  for (int i = 0; i < lines; ++i) CountLine(lineAt(i), k);
  return Decide(k, lines);
}

ProgramKind DetectProgramKind(std::string_view text) {
  KindCounts k;
  int lines = 0;
  std::size_t i = 0;
  while (lines < kLinesExamined) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    CountLine(text.substr(i, e - i), k);
    ++lines;
    // Tested after counting, so an empty text is one line and a final line break adds an empty
    // last one.
    if (e >= text.size()) break;
    // CR LF is skipped as one break; taken as two, it would add an empty line each time and lower
    // every share.
    i = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
  }
  return Decide(k, lines);
}
