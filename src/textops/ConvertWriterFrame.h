#pragma once
// The frame every converter writer shares: the header naming the source, the
// record loop with its input echo and progress, and the trailer. A writer
// fills in its format through the virtual steps; the whole output is built
// in memory and handed over in one piece.

#include <string>
#include <string_view>
#include <vector>

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"
#include "textops/ConvertState.h"

namespace textops {

class ConvertWriterFrame {
 public:
  ConvertWriterFrame(const interp::RecordStream& records, const interp::LineSource& source,
                     const ConvertSettings& settings, InputKind input);
  virtual ~ConvertWriterFrame() = default;

  // Header, every record in order, trailer. Stopped through the progress
  // sink: the result carries no text and stopped is set.
  ConvertResult Run();

 protected:
  virtual int DocType() const = 0;
  // About how many output bytes a record gives (room is made at the start).
  virtual size_t BytesPerRecord() const { return 32; }
  virtual void Header() = 0;
  // One record; line is its source line (0-based), or -1 when the record
  // names none. The program state has taken the record already.
  virtual void Record(size_t index, const interp::neutralformatRec& rec, int line) = 0;
  // After the last record.
  virtual void Trailer() {}
  // One echoed source line in the writer's comment form (the G-code form
  // by default: one parenthesised comment).
  virtual void Echo(std::string_view line);

  // The source line (empty when it does not exist).
  std::string_view SourceLine(int line) const;
  // The source name for the header line: a control character (a line break
  // in a file name) becomes "?", so the name stays on its one line.
  std::string HeaderName() const;
  // The text with its parentheses turned into brackets, so that it stays
  // inside one parenthesised comment (a ")" of it would end the comment and
  // make the rest of the line live words).
  static std::string Bracketed(std::string_view text);
  void Put(std::string_view text) { out_ += text; }
  void PutLine(std::string_view text) {
    out_ += text;
    out_ += "\r\n";
  }
  // Fixed-point text of v with the given decimals ("%.*f"; decimals < 0
  // takes 6), no locale.
  static void AppendFixed(std::string& to, double v, int decimals);
  // The same into a buffer with room for it (at least 330 bytes); returns the end.
  static char* FixedTo(char* at, double v, int decimals);
  // letter + fixed text + blank; nothing for the vacant value.
  static void AppendWord(std::string& to, char letter, double v, int decimals);
  // The writer marked the record it writes as not converted (counted once
  // a record, with the records the read could not resolve).
  void Marked() { marked_ = true; }
  // A subprogram call (M98, CALL LBL, CALSUB/): the program it calls and
  // how often it runs. The count is L; a G-code P of more than four digits
  // without L carries it in front of the program number (M98 P21000: program
  // 1000 twice) unless the file holds a program of the whole number. False
  // when the program or the count is not a number (a variable) or the count
  // is no whole number from 0 to 9999.
  bool SubprogramCall(const interp::neutralformatRec& rec, double& program, int& runs);
  // The axes a move cannot name (bit 0 X, 1 Y, 2 Z) in words for a mark:
  // "X" or "X, Z".
  static std::string AxisNames(uint32_t axes);

  const interp::RecordStream& records_;
  const interp::LineSource& source_;
  const ConvertSettings& set_;
  const InputKind input_;
  // What the program has said up to the record being written.
  ConvertState state_;
  std::string out_;
  ConvertResult result_;

 private:
  int lastEchoed_ = 0;
  bool marked_ = false;
  // The program numbers the file holds, once a call asked for them.
  std::vector<double> programs_;
  bool programsFound_ = false;
};

// The source line a record came from: its block number less one, 0 when that
// is negative.
int RecordLine(const interp::neutralformatRec& rec);

// The number an O word of the record names (the N/O value from G-code, the
// program number from the other inputs); vacant when it has none.
double ProgramNumber(const interp::neutralformatRec& rec, InputKind input);

// The number of the program the records begin: the first O word before any
// move (a "%" or comment line may come first); vacant when a move comes first.
double LeadingProgramNumber(const interp::RecordStream& records, InputKind input);

}  // namespace textops
