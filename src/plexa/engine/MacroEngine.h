#pragma once
// The macro language engine: the state of a macro session (variables, the
// loaded macro, labels, flags, the expression parser) and the operations of a
// run. Qt-free; the macro window shows its grid and buttons and forwards the
// user's actions here. Output lines, prompts and texts go through MacroHost,
// message boxes through the platform Prompter.
//
// Numeric variables #0-#1100, alphabetic $0-$125; any other number is refused
// as invalid wherever it appears. Numbers are parsed and written with "."
// whatever the process locale.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ncwords/MathParser.h"
#include "plexa/engine/MacroHost.h"
#include "plexa/engine/MacroTokens.h"

namespace plexa {

inline constexpr int kStopCode = 999999999;
inline constexpr int kNumVarCount = 1101;   // #0..#1100
inline constexpr int kAlphaVarCount = 126;  // $0..$125
inline constexpr const char* kEncryptedMarker = "<* ENCRYPTED PLEXA *>";
// Name of the setting (under the macro processor's settings key) that holds
// the key of encrypted macro files.
inline constexpr const char* kMacroKeySetting = "MacroKey";

struct LabelEntry {
  int labelNumber;
  int lineIndex;
  int labelKind;  // 1 N label, 2 END
  int loopLine;   // END: line that loops back through it, -1 none
};

// One row of the variable grid: "#n" / "$n" / "???", description, value.
struct GridRow {
  std::string name;
  std::string description;
  std::string value;
};

class MacroEngine {
 public:
  explicit MacroEngine(MacroHost* host);

  // ---- session state the window sets
  void SetHost(MacroHost* host) { host_ = host; }
  void SetHostVersionOk(bool ok) { hostVersionOk_ = ok; }
  // The locale's decimal separator is ','; the grid then shows and takes ','.
  void SetLocaleComma(bool on) { localeComma_ = on; }
  // The key of encrypted macro files (from the setting kMacroKeySetting);
  // empty: encrypted files are refused.
  void SetMacroKey(std::string key) { macroKey_ = std::move(key); }
  void SetVerboseChecked(bool on) { verboseChecked_ = on; }
  // Stop request (Interrupt and Close buttons): the run stops at its next token.
  void RequestInterrupt() { interruptFlag_ = true; }
  // Most lines one run executes; beyond it the run stops with an error line.
  void SetLineLimit(long long limit) { lineLimit_ = limit; }

  // ---- macro file (loader)
  // Reads a ".macro" file (plain or encrypted); false when it cannot be read
  // (an error box was shown).
  bool LoadMacro(const std::string& path);
  // The same from the file's bytes (path used for $name and the picture).
  void LoadMacroBytes(const std::string& bytes, const std::string& path);
  // Forgets the loaded macro: no caption, lines, grid or description, and
  // nothing to process (another macro folder was chosen).
  void UnloadMacro();

  const std::string& Caption() const { return caption_; }
  bool ProcessEnabled() const { return processEnabled_; }
  bool VerboseChecked() const { return verboseChecked_; }
  bool VerboseEnabled() const { return verboseEnabled_; }
  bool NullVars() const { return nullVars_; }
  const std::vector<std::string>& MacroLines() const { return macroLines_; }
  const std::vector<std::string>& Description() const { return description_; }
  // Grid rows below the title row; GridVisible when the macro made one.
  std::vector<GridRow>& Grid() { return grid_; }
  bool GridVisible() const { return gridVisible_; }
  // (rowHeight x r) + r with r the rows shown, title included, at most 10.
  int GridHeight(int defaultRowHeight) const;
  // The picture beside the macro: its path with ".bmp" for its extension.
  static std::string PicturePath(const std::string& macroPath);

  // ---- run
  // Runs the loaded macro with the grid's values (the Process button).
  void Run();
  bool Running() const { return running_; }

  // ---- variables and texts
  double& NumVar(int n) { return numVars_[n]; }
  int& NumDecimals(int n) { return numDecimals_[n]; }
  std::string& AlphaVar(int n) { return alphaVars_[n]; }
  double NumVar(int n) const { return numVars_[n]; }
  int NumDecimals(int n) const { return numDecimals_[n]; }
  const std::string& AlphaVar(int n) const { return alphaVars_[n]; }
  std::string NumericVarText(const std::string& number) const;
  std::string AlphaVarText(const std::string& number) const;
  std::string DayCode() const;
  // A text of digits as a variable number: 0 for a text that is not a number,
  // -1 for digits beyond the int range (invalid, never read as #0).
  static long long VariableNumber(const std::string& text);
  static std::string ExtractVarNumber(const std::string& text, size_t pos);
  std::string SubstituteText(const std::string& text);
  bool ResolveIndirectRefs(int lineIndex);
  double CompareAlphaValues(const std::string& condition) const;
  double EvaluateExpression(std::string text);
  bool EmitTokenLine(size_t start, const std::vector<std::string>& tokens, const std::vector<int>& kinds);
  int ExecuteStatements(int lineIndex, const std::vector<std::string>& tokens, std::vector<int> kinds);
  const std::vector<LabelEntry>& Labels() const { return labels_; }
  void BuildLabels();
  void PrepareBodyLines();
  bool OutputSeqNo() const { return outputSeqNo_; }
  const KeywordTable& Keywords() const { return keywords_; }

  // ---- texts and lines
  bool EmitLine(const std::string& text);
  std::string TextOrDefault(int number, const char* english) const;
  bool HasText(int number) const;

  // Encrypted files: byte-wise subtraction of the key, the key position
  // running on from line to line (keyIndex). Scramble is the inverse.
  static std::string UnscrambleLine(const std::string& text, const std::string& key, size_t& keyIndex);
  static std::string ScrambleLine(const std::string& text, const std::string& key, size_t& keyIndex);
  static bool IsCommentLine(const std::string& text);
  // "%.*lf" of v with the given decimals, locale-free.
  static std::string FormatFixed(double v, int decimals);
  // The general number form: up to 15 significant digits (1, 2.5, 1E20).
  static std::string FormatGeneral(double v);

 private:
  struct ParamRead;
  void ReadParameterLine(const std::string& line, int& gridCounter);
  bool DecryptMacro(std::vector<std::string>& lines);
  bool ReadGrid();
  void ResetRunVariables();
  int WholeNumber(const std::string& token, int lineIndex, const char* what, bool& ok);
  int StopWithBodyLine(int lineIndex, int text, const char* english, const std::string& number);
  // The number of the variable left of "=" (the first mark of markKind and
  // the token after it); kNoTarget, with the error lines sent, when there is none.
  static constexpr long long kNoTarget = -2;
  long long AssignmentTarget(int lineIndex, size_t i, const std::vector<std::string>& tokens,
                             const std::vector<int>& kinds, int markKind);
  int NumericAssign(int lineIndex, size_t i, const std::vector<std::string>& tokens, const std::vector<int>& kinds);
  int AlphaAssignment(int lineIndex, size_t i, const std::vector<std::string>& tokens,
                      const std::vector<int>& kinds);
  int Display(size_t i, const std::vector<std::string>& tokens);
  int UserMessage(size_t i, const std::vector<std::string>& tokens, bool error);
  std::string MacroFileName() const;
  // Replaces every "$date", "$time", "$name" (scanning after each insertion).
  std::string ReplaceDateTimeName(std::string text) const;
  // Replaces "$n" references, scanning only after each inserted value; false
  // (error line sent) for a number outside $0-$125.
  bool ReplaceAlphaRefs(std::string& text);
  void ErrorBox(const std::string& text) const;

  MacroHost* host_;
  std::string letterMap_ = "ABCIJKDEF~H~M~~~QRSTUVWXYZ";
  bool localeComma_ = false;
  std::array<std::string, kAlphaVarCount> alphaVars_{};
  std::array<double, kNumVarCount> numVars_{};
  std::array<int, kNumVarCount> numDecimals_{};
  std::vector<std::string> macroLines_;
  std::vector<LabelEntry> labels_;
  KeywordTable keywords_;
  bool verbose_ = false;
  bool interruptFlag_ = false;
  std::string macroPath_;
  bool outputSeqNo_ = false;
  bool nullVars_ = false;
  MathParser parser_;
  bool hostVersionOk_ = true;
  std::string macroKey_;
  long long lineLimit_ = 20000000;

  // window state the loader and the run drive
  std::string caption_;
  bool processEnabled_ = false;
  bool verboseChecked_ = false;
  bool verboseEnabled_ = true;
  bool running_ = false;
  std::vector<GridRow> grid_;
  bool gridVisible_ = false;
  std::vector<std::string> description_;
};

}  // namespace plexa
