#include "backplot/BuildPlot.h"

#include "backplot/PlotBuilder.h"
#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "platform/TraceCodes.h"

namespace backplot {

using namespace interp;

namespace {

// Appends the reader's lines to the plot's messages.
class MessageAppender : public BlockMessageSink {
 public:
  explicit MessageAppender(std::vector<std::string>& lines) : lines_(lines) {}
  void AddLine(const std::string& line) override { lines_.push_back(line); }

 private:
  std::vector<std::string>& lines_;
};

int ReadDocument(const PlotDocument& doc, int flags, const PlotSettings& settings, BlockMessageSink* messages,
                 platform::ProgressSink* progress, RecordStream& stream, int& outFlags) {
  outFlags = 0;
  switch (doc.docType) {
    case 0: {
      IsoReadInput in;
      in.source = doc.source;
      in.variables = doc.variables;
      in.flags = flags;
      in.axisDecimals = settings.numDec;
      in.feedDecimals = 0;
      in.messages = messages;
      in.prompts = doc.prompts;
      in.settings = doc.reader;
      in.settings.progress = progress;
      return ReadISOProgram(in, stream, outFlags);
    }
    case 2: {
      AptReadInput in;
      in.source = doc.source;
      in.flags = 0;
      in.progress = progress;
      const AptReadResult r = ReadAPTProgram(in, stream, outFlags);
      if (messages && r.status == AptReadStatus::BadField)
        AddBlockMessage(messages, doc.reader.texts, "field \"" + r.field + "\" is not a number", r.line);
      else if (messages && r.status == AptReadStatus::RecordLimit)
        AddBlockMessage(messages, doc.reader.texts, "record limit reached", r.line);
      return 0;
    }
    case 3: {
      ConvReadInput in;
      in.source = doc.source;
      in.flags = 0;
      in.messages = messages;
      in.prompts = doc.prompts;
      in.texts = doc.reader.texts;
      in.progress = progress;
      return ReadHeidenhainProgram(in, stream, outFlags);
    }
    default:
      return 0;
  }
}

// The walk takes the records as the reader hands them on, so that the
// whole record stream never exists at once.
class WalkAlong : public RecordConsumer {
 public:
  WalkAlong(PlotBuilder& builder, const PlotWalkInput& in, platform::ProgressPart& progress)
      : builder_(builder), in_(in), progress_(progress) {}
  void Take(std::span<const neutralformatRec> records, size_t first) override {
    // A walk that starts while the program is read may yet count for
    // nothing (an alarm, a stop), and a build that can be stopped may be
    // stopped to the end: the last plot is kept until it ends.
    if (!started_) builder_.Start(in_, !readOver || progress_.sink() != nullptr);
    started_ = true;
    // A reader that keeps its records to the end hands them on at once:
    // the walk tells their progress.
    builder_.Take(records, first, records.size() > kReported ? progress_.sink() : nullptr);
  }
  void Dropped() override {
    if (started_) builder_.Abandon();
    started_ = false;
  }
  BuildResult End() {
    if (!started_) builder_.Start(in_, false);
    started_ = false;
    if (progress_.stopped()) {
      builder_.Abandon();
      return BuildResult::Cancelled;
    }
    builder_.End();
    return BuildResult::Built;
  }
  BuildResult Abandon(BuildResult result) {
    Dropped();
    return result;
  }
  bool readOver = false;

 private:
  static constexpr size_t kReported = 8192;
  PlotBuilder& builder_;
  const PlotWalkInput& in_;
  platform::ProgressPart& progress_;
  bool started_ = false;
};

}  // namespace

int PlotReaderFlags(const PlotSettings& settings, const PlotMachine& machine, int macroOpts) {
  int flags = settings.startCond << 8;
  switch (settings.arcOverride) {
    case 1: flags |= rf::IjkRelative; break;
    case 2: flags |= rf::IjkAbsolute; break;
    case 3: flags |= rf::IjkInverted; break;
    default: break;
  }
  if (machine.multiaxis) {
    flags ^= rf::LatheSystemA;
    flags |= rf::UvwIncremental | rf::CAxisLathe;
    if (machine.lathe) flags |= rf::Lathe;
  } else if (machine.lathe) {
    flags ^= rf::LatheSystemA;
    flags |= rf::UvwIncremental | rf::Lathe;
  } else {
    flags &= ~(rf::Diameter | rf::LatheSystemA | rf::Lathe);
    if (!machine.wireEdm) flags |= rf::UvwIncremental;
  }
  if (macroOpts & 0x1) flags |= rf::MacroPIsN;
  if (macroOpts & 0x2) flags |= rf::MacroHIsN;
  if (settings.opskipSwitch) flags |= rf::SkipSlash;
  return flags;
}

namespace {

BuildResult BuildOnce(const PlotDocument* document, const PlotDocument* overplot, const PlotSettings& settings,
                      PlotMachine& machine, const ReaderTexts& texts, PlotData& data) {
  PlotBuilder builder(settings, machine, texts, data);
  builder.Begin();
  SetTraceCode(11015);
  if (!document || !document->source) return BuildResult::NoDocument;

  const int flags = PlotReaderFlags(settings, machine, document->macroOpts);
  MessageAppender memo(data.messages);
  BlockMessageSink* messages = (settings.startCond & 0x80) ? nullptr : &memo;
  data.docType = document->docType;

  // The read takes most of a build, the walk the rest.
  platform::ProgressPart readPart(document->progress, 0, 80), walkPart(document->progress, 80, 100);
  // Said at once: the scans before the read take a while on a big program.
  if (!readPart.Report(0)) return BuildResult::Cancelled;

  PlotWalkInput in;
  in.firstProgramCount = static_cast<size_t>(-1);
  in.overplotLoaded = overplot && overplot->source;
  in.expectedRecords = static_cast<size_t>(document->source->LineCount());
  in.readerFlags = flags;
  in.docType = document->docType;
  in.lines = document->source;
  in.words = document->reader.words;
  in.storeToolImage = document->storeToolImage;

  WalkAlong walk(builder, in, walkPart);

  RecordStream stream;
  stream.HandOnTo(&walk);
  int outFlags = 0;
  const int result = ReadDocument(*document, flags, settings, messages, readPart.sink(), stream, outFlags);
  if (readPart.stopped()) return walk.Abandon(BuildResult::Cancelled);
  if (document->docType == 0) {
    if (stream.Count() == 0) return walk.Abandon(BuildResult::Empty);
    if (result == -1) return walk.Abandon(BuildResult::Cancelled);
  }
  data.blockSkipInfo = settings.opskipSwitch && (outFlags & 1);

  if (overplot && overplot->source) {
    // What a reader kept goes on before the second program's records.
    stream.HandOn();
    in.firstProgramCount = stream.Count();
    int overFlags = 0;
    ReadDocument(*overplot, flags, settings, messages, readPart.sink(), stream, overFlags);
    if (readPart.stopped()) return walk.Abandon(BuildResult::Cancelled);
    if (settings.opskipSwitch && (overFlags & 1)) data.blockSkipInfo = true;
  }
  walk.readOver = true;
  stream.HandOn();
  const BuildResult walked = walk.End();
  if (walked != BuildResult::Built) return walked;

  data.messages.insert(data.messages.end(), document->macroMessages.begin(), document->macroMessages.end());
  data.showMessages = !data.messages.empty() && document->docType == 0;
  return BuildResult::Built;
}

}  // namespace

BuildResult BuildPlot(const PlotDocument* document, const PlotDocument* overplot, const PlotSettings& settings,
                      PlotMachine& machine, const ReaderTexts& texts, PlotData& data) {
  if (!document || !document->progress) return BuildOnce(document, overplot, settings, machine, texts, data);
  // A stopped build leaves the last plot as it was: its points and findings
  // (kept by the walk) and its tools and messages (kept here).
  PlotToolList tools = data.tools;
  std::vector<std::string> messages = data.messages;
  const bool showMessages = data.showMessages, blockSkipInfo = data.blockSkipInfo;
  const int toolImageInsertLine = data.toolImageInsertLine, docType = data.docType;
  const double aRange = data.aRange, bRange = data.bRange;
  const BuildResult result = BuildOnce(document, overplot, settings, machine, texts, data);
  if (result == BuildResult::Cancelled) {
    data.tools = std::move(tools);
    data.messages = std::move(messages);
    data.showMessages = showMessages;
    data.blockSkipInfo = blockSkipInfo;
    data.toolImageInsertLine = toolImageInsertLine;
    data.docType = docType;
    data.aRange = aRange;
    data.bRange = bRange;
  }
  return result;
}

}  // namespace backplot
