#pragma once
// What a conversion is given and what it gives back. The converter dialog,
// the bench program and the tests all fill these; the readers and writers of
// the converter read nothing else.

#include <string>

#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

namespace textops {

// How the I, J, K words of a G-code input give an arc's centre.
enum ArcCenterMode { kArcAuto = 0, kArcRelative = 1, kArcAbsolute = 2, kArcInverted = 3 };

// The converter's output list, in the order the dialog shows it.
enum ConvertOutputType {
  kOutGCodeRelative = 0,  // I, J, K relative to the arc's start point
  kOutGCodeAbsolute = 1,  // I, J, K are the centre's coordinates
  kOutGCodeRadius = 2,    // R word
  kOutAptCl = 3,
  kOutDxf = 4,
  kOutConversational = 5,
};

// Whether a G-code program is read as a turning program.
enum TurningMode { kTurningNo = 0, kTurningYes = 1, kTurningAuto = 2 };

// The kind of program the records were read from.
enum class InputKind { GCode = 1, AptCl = 2, Conversational = 3 };

// Document types of the editor that the converter reads and writes.
inline constexpr int kDocGCode = 0, kDocText = 1, kDocAptCl = 2, kDocConversational = 3;

// The texts the writers put into their output (the program's UI texts when
// a language file gives them).
struct ConvertMarkers {
  std::string inputBlock = "  (INPUT BLOCK: ";
  std::string notConverted = "Not converted: ";
  std::string partial = "Partial conversion: ";
  std::string convertedFrom = "Converted from: ";
  std::string cycleParameters = "Cycle parameters must be completed manually";
  std::string inputBlockPlain = "Input block: ";
  // Why a move was left out: the axes follow ("no work position for Z").
  std::string noPosition = "no work position for ";
  // Why a block was left out: the output has no way to say it.
  std::string machinePosition = "machine coordinates";
  std::string homePosition = "reference point return";
};

struct ConvertSettings {
  // Reading.
  int arcMode = kArcAuto;         // G-code input; anything outside 1-3 counts as Auto
  bool ijkNotModalIn = false;     // G-code input: a missing I, J or K is zero
  int assumedDecimals = 4;        // G-code axis words without a decimal point
  NcWordContext sourceWords;      // the source window's word settings
  // Turning programs (G-code input), as the document's lathe settings say:
  // read with U and W incremental, G18 from the start and, with
  // diameterProgramming, X as a diameter. kTurningAuto takes a program whose
  // blocks name X and Z and never Y for a turning program.
  int turning = kTurningNo;
  bool diameterProgramming = true;
  // Set by the conversion driver from its read, for the writers: the records
  // come from a turning program (G18 from the start).
  bool turningRead = false;
  // The records were read with X as a diameter (the G-code output writes X
  // back as one).
  bool DiameterRead() const { return turningRead && diameterProgramming; }

  // Writing.
  int outputType = kOutGCodeRelative;
  int outputDecimals = 4;
  bool echo = false;              // the source lines go along as comments
  // G-code output writes both of the plane's centre words of every arc; off,
  // a word equal to the last one written is left out (controls that keep
  // I, J, K modal).
  bool ijkNotModalOut = true;
  std::string sourceName;         // named in the output's header
  NcWordContext outputWords;      // the output window's comment starters
  ConvertMarkers markers;

  // Reports progress of the read and the write; a false answer stops.
  platform::ProgressSink* progress = nullptr;
};

struct ConvertResult {
  bool converted = false;  // false: nothing to convert, or stopped
  bool stopped = false;    // the progress sink asked to stop
  std::string text;        // the output, lines ending in CR LF
  int docType = kDocGCode; // the editor document type of the output
  // The first block whose R-word radius could not be computed (G-code output
  // with R words), -1 when none; its text for the one message of the run.
  int radiusErrorLine = -1;
  std::string radiusErrorBlock;
  // Blocks the read could not resolve (an arc whose radius is too small for
  // its chord, and the like): marked "Not converted" in the output.
  int notConverted = 0;
  // The program was read as a turning program.
  bool turningRead = false;
};

}  // namespace textops
