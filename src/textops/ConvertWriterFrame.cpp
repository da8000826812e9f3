/*
 * Drives a converter writer over a record stream: Run lets the writer put its header, walks the
 * records in order and ends with the trailer, gathering the text in out_ until it moves into the
 * result. For each record the source lines up to it are echoed, then state_ takes the record, then
 * the writer's Record step runs, so that step sees the program as it stands after the block.
 * marked_ joins failures found by the read and by the writer into one count. Run resets neither
 * state_ nor lastEchoed_, so a writer object serves one run.
 */
#include "textops/ConvertWriterFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ncwords/NcNumber.h"
#include "platform/LargeMemory.h"
#include "platform/Progress.h"
#include "textops/RecordBits.h"

namespace textops {

int RecordLine(const interp::neutralformatRec& rec) { return rec.blockNo > 0 ? rec.blockNo - 1 : 0; }

double ProgramNumber(const interp::neutralformatRec& rec, InputKind input) {
  if (!(rec.letters & interp::lt::Bit('O'))) return interp::kVacant;
  return input == InputKind::GCode ? rec.seqNo : rec.progNo;
}

double LeadingProgramNumber(const interp::RecordStream& records, InputKind input) {
  double motion = 1;
  for (size_t i = 0; i < records.Count(); ++i) {
    const double number = ProgramNumber(records[i], input);
    if (!interp::IsVacant(number)) return number;
    // The O word is looked for first, so a block that holds both a number and a move still gives
    // its number.
    if (interp::IsMotionRecord(records[i], motion)) return interp::kVacant;
  }
  return interp::kVacant;
}

ConvertWriterFrame::ConvertWriterFrame(const interp::RecordStream& records,
                                       const interp::LineSource& source,
                                       const ConvertSettings& settings, InputKind input)
    : records_(records), source_(source), set_(settings), input_(input), state_(records, settings, input) {}

std::string_view ConvertWriterFrame::SourceLine(int line) const {
  if (line < 0 || line >= source_.LineCount()) return {};
  return source_.Line(line);
}

std::string ConvertWriterFrame::HeaderName() const {
  std::string name = set_.sourceName;
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  return name;
}

std::string ConvertWriterFrame::Bracketed(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '(') c = '[';
    else if (c == ')') c = ']';
  }
  return s;
}

void ConvertWriterFrame::Echo(std::string_view line) {
  out_ += set_.markers.inputBlock;
  out_ += Bracketed(line);
  out_ += " )\r\n";
}

ConvertResult ConvertWriterFrame::Run() {
  result_ = ConvertResult{};
  result_.docType = DocType();
  out_.clear();
  const size_t count = records_.Count();
  platform::ReserveLargeText(out_, count * BytesPerRecord() + 256);
  platform::ProgressSteps steps(set_.progress, count);
  if (!steps.Step(0)) {
    result_.stopped = true;
    return result_;
  }
  Header();
  for (size_t i = 0; i < count; ++i) {
    const interp::neutralformatRec& rec = records_[i];
    const int line = RecordLine(rec);
    if (set_.echo) {
      const int last = std::min(line, source_.LineCount() - 1);
      for (int k = lastEchoed_ + 1; k <= last; ++k) {
        std::string_view text = source_.Line(k);
        if (!text.empty()) Echo(text);
      }
      if (last > lastEchoed_) lastEchoed_ = last;
    }
    state_.Take(rec);
    marked_ = (rec.errors & rb::NotConverted) != 0;
    Record(i, rec, line);
    if (marked_) ++result_.notConverted;
    // The sink is asked once in 1024 records, first after record 1023 with 1024 done. A stop drops
    // the text built so far.
    if ((i & 0x3FF) == 0x3FF && !steps.Step(i + 1)) {
      result_.stopped = true;
      out_.clear();
      result_.text.clear();
      return result_;
    }
  }
  Trailer();
  steps.Step(count);
  result_.converted = true;
  result_.text = std::move(out_);
  out_.clear();
  return std::move(result_);
}

bool ConvertWriterFrame::SubprogramCall(const interp::neutralformatRec& rec, double& program, int& runs) {
  program = rec.P;
  runs = 1;
  if (!rb::Has(rec, 'P') || interp::IsVacant(rec.P)) return false;
  double count = 1;
  // An L leaves P whole, whatever its size; the split below is only for a G-code P without one.
  if (rb::Has(rec, 'L')) {
    count = rec.repeatMark;
  } else if (input_ == InputKind::GCode && rec.P >= 10000 && rec.P == std::floor(rec.P)) {
    if (!programsFound_) {
      programsFound_ = true;
      for (const interp::neutralformatRec& r : records_.Records()) {
        const double number = ProgramNumber(r, input_);
        if (!interp::IsVacant(number)) programs_.push_back(number);
      }
    }
    if (std::find(programs_.begin(), programs_.end(), rec.P) == programs_.end()) {
      // A P of 30012 that names no program of the file splits into 3 runs of program 12.
      count = std::floor(rec.P / 10000);
      program = rec.P - count * 10000;
    }
  }
  // The range is tested before the cast, since a double outside the int range has no defined
  // conversion. program is already set when this answers false.
  if (interp::IsVacant(count) || count < 0 || count > 9999 || count != std::floor(count)) return false;
  runs = static_cast<int>(count);
  return true;
}

std::string ConvertWriterFrame::AxisNames(uint32_t axes) {
  std::string names;
  for (int k = 0; k < 3; ++k) {
    if (!(axes & (1u << k))) continue;
    if (!names.empty()) names += ", ";
    names += static_cast<char>('X' + k);
  }
  return names;
}

void ConvertWriterFrame::AppendFixed(std::string& to, double v, int decimals) {
  // The longest double has 309 digits before the point; with sign, point and 6 decimals that is
  // 317 characters.
  char buf[400];
  to.append(buf, FixedToChars(buf, buf + sizeof buf, v, decimals < 0 ? 6 : decimals));
}

char* ConvertWriterFrame::FixedTo(char* at, double v, int decimals) {
  return FixedToChars(at, at + 330, v, decimals < 0 ? 6 : decimals);
}

void ConvertWriterFrame::AppendWord(std::string& to, char letter, double v, int decimals) {
  if (interp::IsVacant(v)) return;
  to += letter;
  AppendFixed(to, v, decimals);
  to += ' ';
}

}  // namespace textops
