#include "textops/ConvertWriterFrame.h"

#include <charconv>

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
    if (interp::IsMotionRecord(records[i], motion)) return interp::kVacant;
  }
  return interp::kVacant;
}

ConvertWriterFrame::ConvertWriterFrame(const interp::RecordStream& records,
                                       const interp::LineSource& source,
                                       const ConvertSettings& settings)
    : records_(records), source_(source), set_(settings) {}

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
    if (rec.errors & rb::NotConverted) ++result_.notConverted;
    Record(i, rec, line);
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

void ConvertWriterFrame::AppendFixed(std::string& to, double v, int decimals) {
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
