/*
 * Turns a document into another output format in two steps joined by a record stream: a reader
 * chosen by document type fills the records, and a writer chosen by output type puts them out.
 * Convert runs both, gives each half of the progress range and ends early when the read is
 * stopped. What the G-code read settled on, milling or turning, reaches the writer through a
 * private copy of the settings and the caller through the result.
 */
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
  // The output types are tested as one range, so a new type placed between these two constants
  // passes here and needs its own case in WriteConversion.
  return outputType >= kOutGCodeRelative && outputType <= kOutConversational;
}

int IsoConversionFlags(const ConvertSettings& settings, bool turning) {
  int flags = interp::rf::Conversion;
  if (turning) {
    flags |= interp::rf::UvwIncremental | interp::rf::Lathe | interp::rf::StartG18;
    if (settings.diameterProgramming) flags |= interp::rf::Diameter;
  }
  switch (settings.arcMode) {
    case kArcRelative: flags |= interp::rf::IjkRelative; break;
    case kArcAbsolute: flags |= interp::rf::IjkAbsolute; break;
    case kArcInverted: flags |= interp::rf::IjkInverted; break;
    default: break;
  }
  if (settings.ijkNotModalIn) flags |= interp::rf::IjkNotModal;
  return flags;
}

// The letters of all records are merged first, so one Y anywhere rules turning out; no records at
// all give false.
bool LooksLikeTurning(const interp::RecordStream& records) {
  uint32_t named = 0;
  for (const interp::neutralformatRec& r : records.Records()) named |= r.letters;
  using interp::lt::Bit;
  return (named & Bit('Y')) == 0 && (named & Bit('X')) != 0 && (named & Bit('Z')) != 0;
}

bool ReadForConversion(int docType, const interp::LineSource& source, const ConvertSettings& settings,
                       interp::RecordStream& records, bool* turningRead) {
  SourceView view(source);
  platform::ProgressPart watch(settings.progress, 0, 100);
  int outFlags = 0;
  records.Clear();
  if (turningRead) *turningRead = false;
  if (docType == kDocGCode) {
    // Each pass starts with fresh macro variables and an empty stream, so a second read neither
    // sees values set by the first nor appends to its records.
    auto read = [&](bool turning) {
      interp::MacroVariables variables;
      interp::IsoReadInput in;
      in.source = &view;
      in.variables = &variables;
      in.flags = IsoConversionFlags(settings, turning);
      in.axisDecimals = settings.assumedDecimals;
      in.feedDecimals = 0;
      in.settings.words = settings.sourceWords;
      in.settings.progress = watch.sink();
      records.Clear();
      interp::ReadISOProgram(in, records, outFlags);
    };
    // Left to the program, it is read as a milling program first, as the
    // backplotter does, and again as a turning one when it names no Y.
    bool turning = settings.turning == kTurningYes;
    read(turning);
    // A stopped read is not judged: its records may lack the Y that would rule turning out.
    if (settings.turning == kTurningAuto && !watch.stopped() && LooksLikeTurning(records)) {
      turning = true;
      read(true);
    }
    if (turningRead) *turningRead = turning;
    return !watch.stopped();
  }
  if (docType == kDocAptCl) {
    interp::AptReadInput in;
    in.source = &view;
    in.flags = interp::aptf::Conversion;
    in.progress = watch.sink();
    interp::ReadAPTProgram(in, records, outFlags);
    return !watch.stopped();
  }
  if (docType == kDocConversational) {
    interp::ConvReadInput in;
    in.source = &view;
    in.flags = interp::convf::CallsNotFollowed;
    in.progress = watch.sink();
    interp::ReadHeidenhainProgram(in, records, outFlags);
    return !watch.stopped();
  }
  // Any other document type reads nothing: the records stay empty and the answer is still true.
  return true;
}

void TakeReadMode(ConvertSettings& settings, bool turningRead) {
  settings.turningRead = turningRead;
}

ConvertResult WriteConversion(int docType, const interp::RecordStream& records,
                              const interp::LineSource& source, const ConvertSettings& settings) {
  // Any type but the two named counts as G-code, so the caller has to have ruled out unknown
  // types, as Convert does through NeedsConversion.
  const InputKind input = docType == kDocAptCl             ? InputKind::AptCl
                          : docType == kDocConversational ? InputKind::Conversational
                                                          : InputKind::GCode;
  switch (settings.outputType) {
    case kOutGCodeRelative:
    case kOutGCodeAbsolute:
    case kOutGCodeRadius: return WriteGCode(records, source, settings, input);
    case kOutAptCl: return WriteApt(records, source, settings, input);
    case kOutDxf: return WriteDxf(records, source, settings, input);
    case kOutConversational: return WriteConversational(records, source, settings, input);
    default: return ConvertResult{};
  }
}

ConvertResult Convert(int docType, const interp::LineSource& source, const ConvertSettings& settings) {
  if (!NeedsConversion(docType, settings.outputType)) return ConvertResult{};
  platform::ProgressPart reading(settings.progress, 0, 50), writing(settings.progress, 50, 100);
  // The copy is needed because the progress sink changes between the steps and the read mode is
  // added; it stays alive until the writer, which refers to it, has returned.
  ConvertSettings s = settings;
  s.progress = reading.sink();
  interp::RecordStream records;
  bool turning = false;
  if (!ReadForConversion(docType, source, s, records, &turning)) {
    ConvertResult stopped;
    stopped.stopped = true;
    return stopped;
  }
  s.progress = writing.sink();
  // This has to come before the write: the DXF writer picks its starting plane, 18 or 17, from
  // turningRead when it is constructed.
  TakeReadMode(s, turning);
  ConvertResult r = WriteConversion(docType, records, source, s);
  r.turningRead = turning;
  if (writing.stopped()) r.stopped = true;
  return r;
}

}  // namespace textops
