#pragma once
// The General Analysis of a program text: the word scan (min/max of the
// address words with the line of each first extreme, G and M codes, work
// coordinate systems, macro commands), the tool words, the arc-centre method,
// the text checks (tabs, NUL substitutes, block skips, unusual characters),
// the G28 check, one read of the program into records and the time estimate
// over them. G-code and conversational programs; Qt-free.
//
// The text is read once per Scan; Report times the kept records again, so a
// change of the time inputs only needs Report, while the decimals or the
// diameter programming need Read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisReport.h"
#include "analysis/TimeEstimate.h"
#include "interp/MacroVariables.h"
#include "interp/ReaderPrompts.h"
#include "interp/ReaderTexts.h"
#include "interp/RecordStream.h"
#include "ncwords/NcWordContext.h"
#include "platform/Progress.h"

namespace analysis {

// The time page's inputs of one machine mode; none where the text is no number.
struct TimeInputs {
  std::optional<double> rapidRate;
  std::optional<double> toolChangeSeconds;
};

struct AnalysisInput {
  NcWordContext words;  // the document's kind, comment starters, tool change word, NUL substitute
  int macroOpts = 0;    // bit 0: M98 P names an N block, bit 1: M98 H does
  const interp::MacroVariables* variables = nullptr;  // the window's macro variables
  interp::ReaderPrompts* prompts = nullptr;           // the reader's questions
  interp::ReaderTexts texts;                          // UI texts by number
  platform::ProgressSink* progress = nullptr;
  char decimalSeparator = '.';
  std::string badChars;  // the character test's list

  int axisDecimals = 0, feedDecimals = 0;            // milling read
  int axisDecimalsLathe = 0, feedDecimalsLathe = 0;  // turning read
  bool diameterProgramming = true;

  TimeInputs mill, lathe;
  bool forceCss = true, forceIpr = true, metric = false;
  bool maxRpmOverride = false;
  double maxRpm = interp::kVacant;  // the override's number
  int machineModeOverride = 0;      // 1 three-axis, 2 two-axis, else the program's kind decides
};

class GeneralAnalysis {
 public:
  // Scans the text and reads it. text: the document's lines joined by CR LF
  // (LF or CR alone also end a line; the last line counts without a line
  // break). False when the user stopped it through the progress sink.
  bool Scan(std::string text, int lineCount, const AnalysisInput& in);
  // Reads the kept text again (decimals or diameter programming changed).
  bool Read(const AnalysisInput& in);
  // Times the records and builds the report; the tool entries start afresh.
  AnalysisReport Report(const AnalysisInput& in) const;
  // The character test over the kept text: an empty line, then one line per
  // character found (with its first line, from 1) or the passed line.
  std::vector<std::string> CharTest(const std::string& chars, const interp::ReaderTexts& texts) const;

  bool Turning() const { return turning_; }
  bool Conversational() const { return conversational_; }
  const std::string& Text() const { return text_; }
  const interp::RecordStream& Records() const { return records_; }
  std::string_view Line(int i) const;
  // Seconds the last read took (the reader's share of a pass).
  double ReadSeconds() const { return readSeconds_; }

 private:
  struct LetterStats {
    double min = 99999999, max = -99999999, sum = 0;
    int nonZero = 0;
    int minLine = 0, maxLine = 0;
  };

  bool WordScan(const AnalysisInput& in, platform::ProgressSteps& progress);
  void RecordScan();
  void ToolWords(const AnalysisInput& in);
  int LineOf(size_t position) const;
  void BuildRows(AnalysisReport& r, const PathExtents& path, const EstimateResult& time) const;

  std::string text_;
  int lineCount_ = 0;
  std::vector<size_t> starts_, ends_;  // every line's text: [starts_[i], ends_[i])
  bool conversational_ = false;
  std::string letters_;
  LetterStats stats_[15];
  long long words_ = 0, decimalWords_ = 0;
  int finestDecimals_ = 0;      // the most decimals of an X, Y or Z word written with a point
  bool pointlessAxes_ = false;  // an X, Y or Z word written without a point
  bool diameterRead_ = false;   // the records hold the radius of X words written as diameters
  int readAxisDecimals_ = 0;    // the read's decimals of axis words without a point
  std::vector<double> gValues_, mValues_;
  std::vector<std::string> wcs_, commands_;
  bool circles_ = false;
  bool turning_ = false;
  int g28Absolute_ = 0, g28Incremental_ = 0;  // first block found when starting absolute / incremental
  ToolList tools_;
  int toolChanges_ = 0;
  int arcBits_ = 0;
  std::vector<int> zeroRadius_, longChord_;
  interp::RecordStream records_;
  std::vector<std::string> readerMessages_;
  int readerResult_ = 0;
  int outFlags_ = 0;
  double readSeconds_ = 0;
};

}  // namespace analysis
