/*
 * Wraps the two program readers so that a test passes a text and gets plain values back. ReadApt
 * and ReadConv build the line source, input and record stream on the stack, run the reader, and
 * copy the records out before those locals end. Lines builds program texts, and L builds the
 * letter masks that records are compared with.
 */
#pragma once
// Reads APT/CL and conversational program texts for the tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/RecordStream.h"
#include "interp/TextLineSource.h"

namespace interp::test {

struct AptResult {
  AptReadResult result;
  // Starts at -1 so that a test can see whether the reader set it.
  int outFlags = -1;
  std::vector<neutralformatRec> recs;
};

inline AptResult ReadApt(const std::string& text, int flags = 0, long long maxRecords = 3'000'000) {
  TextLineSource src(text);
  AptReadInput in;
  in.source = &src;
  in.flags = flags;
  in.maxRecords = maxRecords;
  RecordStream out;
  AptResult r;
  r.result = ReadAPTProgram(in, out, r.outFlags);
  r.recs.assign(out.Records().begin(), out.Records().end());
  return r;
}

struct ConvResult {
  int rc = 0;
  int outFlags = -1;
  std::vector<neutralformatRec> recs;
  std::vector<std::string> msgs;
};

struct ConvOptions {
  int flags = 0;
  int caret = -1, selFirst = -1, selLast = -1;
  long long maxLineVisits = 25'000'000;
  long long maxRecords = 3'000'000;
  ReaderPrompts* prompts = nullptr;
  int backwardJumpQuestion = 4500;
};

inline ConvResult ReadConv(const std::string& text, ConvOptions o = {}) {
  TextLineSource src(text);
  src.SetCaretLine(o.caret);
  src.SetSelection(o.selFirst, o.selLast);
  MessageList msgs;
  ConvReadInput in;
  in.source = &src;
  in.flags = o.flags;
  in.messages = &msgs;
  in.maxLineVisits = o.maxLineVisits;
  in.maxRecords = o.maxRecords;
  in.prompts = o.prompts;
  in.backwardJumpQuestion = o.backwardJumpQuestion;
  RecordStream out;
  ConvResult r;
  r.rc = ReadHeidenhainProgram(in, out, r.outFlags);
  r.recs.assign(out.Records().begin(), out.Records().end());
  // The reader fills msgs through the pointer in its input, so it is copied after the read.
  r.msgs = msgs.lines;
  return r;
}

// Lines joined with CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// Ors one bit per letter, so order and repeats do not matter: L("GXYZ") equals L("ZYXG").
inline uint32_t L(const char* letters) {
  uint32_t v = 0;
  for (const char* p = letters; *p; ++p) v |= lt::Bit(*p);
  return v;
}

}  // namespace interp::test
