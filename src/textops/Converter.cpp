#include "textops/Converter.h"

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/MacroVariables.h"
#include "platform/Progress.h"
#include "textops/AptWriter.h"
#include "textops/ConversationalWriter.h"
#include "textops/DxfWriter.h"
#include "textops/GCodeWriter.h"

namespace textops {

namespace {

// Maps a job's 0-100 into a part of the whole, and remembers a stop.
class PartSink : public platform::ProgressSink {
 public:
  PartSink(platform::ProgressSink* whole, int from, int to) : whole_(whole), from_(from), to_(to) {}
  bool Report(int percent) override {
    if (!whole_ || stopped_) return !stopped_;
    if (!whole_->Report(from_ + (to_ - from_) * percent / 100)) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const { return stopped_; }
  platform::ProgressSink* get() { return whole_ ? this : nullptr; }

 private:
  platform::ProgressSink* whole_;
  int from_, to_;
  bool stopped_ = false;
};

bool KnownInput(int docType) {
  return docType == kDocGCode || docType == kDocAptCl || docType == kDocConversational;
}

// A line source over another one, so a reader can be given a non-const one.
class SourceView : public interp::LineSource {
 public:
  explicit SourceView(const interp::LineSource& s) : s_(s) {}
  int LineCount() const override { return s_.LineCount(); }
  std::string_view Line(int i) const override { return s_.Line(i); }

 private:
  const interp::LineSource& s_;
};

}  // namespace

bool NeedsConversion(int docType, int outputType) {
  if (!KnownInput(docType)) return false;
  if (docType == kDocAptCl && outputType == kOutAptCl) return false;
  if (docType == kDocConversational && outputType == kOutConversational) return false;
  return outputType >= kOutGCodeRelative && outputType <= kOutConversational;
}

int IsoConversionFlags(const ConvertSettings& settings) {
  int flags = interp::rf::Conversion;
  switch (settings.arcMode) {
    case kArcRelative: flags |= interp::rf::IjkRelative; break;
    case kArcAbsolute: flags |= interp::rf::IjkAbsolute; break;
    case kArcInverted: flags |= interp::rf::IjkInverted; break;
    default: break;
  }
  if (settings.ijkNotModalIn) flags |= interp::rf::IjkNotModal;
  return flags;
}

bool ReadForConversion(int docType, const interp::LineSource& source, const ConvertSettings& settings,
                       interp::RecordStream& records) {
  SourceView view(source);
  PartSink watch(settings.progress, 0, 100);
  int outFlags = 0;
  records.Clear();
  if (docType == kDocGCode) {
    interp::MacroVariables variables;
    interp::IsoReadInput in;
    in.source = &view;
    in.variables = &variables;
    in.flags = IsoConversionFlags(settings);
    in.axisDecimals = settings.assumedDecimals;
    in.feedDecimals = 0;
    in.settings.words = settings.sourceWords;
    in.settings.progress = watch.get();
    interp::ReadISOProgram(in, records, outFlags);
    return !watch.stopped();
  }
  if (docType == kDocAptCl) {
    interp::AptReadInput in;
    in.source = &view;
    in.flags = interp::aptf::Conversion;
    in.progress = watch.get();
    interp::ReadAPTProgram(in, records, outFlags);
    return !watch.stopped();
  }
  if (docType == kDocConversational) {
    interp::ConvReadInput in;
    in.source = &view;
    in.flags = interp::convf::CallsNotFollowed;
    in.progress = watch.get();
    interp::ReadHeidenhainProgram(in, records, outFlags);
    return !watch.stopped();
  }
  return true;
}

ConvertResult WriteConversion(int docType, const interp::RecordStream& records,
                              const interp::LineSource& source, const ConvertSettings& settings) {
  const InputKind input = docType == kDocAptCl             ? InputKind::AptCl
                          : docType == kDocConversational ? InputKind::Conversational
                                                          : InputKind::GCode;
  switch (settings.outputType) {
    case kOutGCodeRelative:
    case kOutGCodeAbsolute:
    case kOutGCodeRadius: return WriteGCode(records, source, settings, input);
    case kOutAptCl: return WriteApt(records, source, settings, input);
    case kOutDxf: return WriteDxf(records, source, settings);
    case kOutConversational: return WriteConversational(records, source, settings, input);
    default: return ConvertResult{};
  }
}

ConvertResult Convert(int docType, const interp::LineSource& source, const ConvertSettings& settings) {
  if (!NeedsConversion(docType, settings.outputType)) return ConvertResult{};
  PartSink reading(settings.progress, 0, 50), writing(settings.progress, 50, 100);
  ConvertSettings s = settings;
  s.progress = reading.get();
  interp::RecordStream records;
  if (!ReadForConversion(docType, source, s, records)) {
    ConvertResult stopped;
    stopped.stopped = true;
    return stopped;
  }
  s.progress = writing.get();
  ConvertResult r = WriteConversion(docType, records, source, s);
  if (writing.stopped()) r.stopped = true;
  return r;
}

}  // namespace textops
