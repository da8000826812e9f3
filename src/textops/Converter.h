#pragma once
// The conversion driver: reads a document with the reader its type calls for,
// in the converter's mode, and writes the records with the writer of the
// chosen output type. Qt-free; the converter dialog and bench_convert use it.

#include "interp/LineSource.h"
#include "interp/RecordStream.h"
#include "textops/ConvertSettings.h"

namespace textops {

// Whether the document type can be converted to the output type at all:
// G-code, APT CL and conversational input to any other output type (APT CL
// to APT CL and conversational to conversational have nothing to do).
bool NeedsConversion(int docType, int outputType);

// The reader flag word the conversion passes to the G-code reader; a turning
// read adds the lathe's flags.
int IsoConversionFlags(const ConvertSettings& settings, bool turning = false);

// Whether the records of a G-code program read as a milling program are
// those of a turning program: X and Z named, Y never.
bool LooksLikeTurning(const interp::RecordStream& records);

// Reads the document into records: every line once, in order, no call or
// jump followed, the end codes read past. False when the progress sink
// asked to stop.
// A G-code program is read as a turning program when the settings say so
// (turningRead answers whether it was, when given).
bool ReadForConversion(int docType, const interp::LineSource& source, const ConvertSettings& settings,
                       interp::RecordStream& records, bool* turningRead = nullptr);

// What the writers take from the read: a turning read starts in G18 and,
// with diameter programming, writes X as a diameter.
void TakeReadMode(ConvertSettings& settings, bool turningRead);

// Writes the records in the output type; the input kind is the document
// type's. Output types not available give a result that is not converted.
ConvertResult WriteConversion(int docType, const interp::RecordStream& records,
                              const interp::LineSource& source, const ConvertSettings& settings);

// Read and write. The progress runs over both: the read to 50, the write from
// there to 100.
ConvertResult Convert(int docType, const interp::LineSource& source, const ConvertSettings& settings);

}  // namespace textops
