/*
 * Sets up the inputs of one G-code read from a text and a set of options, runs it, and hands back
 * what it produced. The line source, message list and record stream live only for the call, so
 * records and messages are copied into the result before it returns.
 */
#pragma once
// Reads a program text through ReadISOProgram for the tests.

#include <string>
#include <vector>

#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"

namespace interp::test {

struct ReadResult {
  int rc = 0;
  int outFlags = 0;
  std::vector<neutralformatRec> recs;
  std::vector<std::string> msgs;
  MacroVariables vars;  // the window's table after the read
};

struct ReadOptions {
  int flags = 0;
  int axisDecimals = 0;
  int feedDecimals = 0;
  // Lines count from 0, and -1 sets no mark.
  int caret = -1;
  int selFirst = -1, selLast = -1;
  ReaderPrompts* prompts = nullptr;
  IsoReaderSettings settings;
  MacroVariables vars;
};

inline ReadResult Read(const std::string& text, ReadOptions o = {}) {
  TextLineSource src(text);
  src.SetCaretLine(o.caret);
  src.SetSelection(o.selFirst, o.selLast);
  ReadResult r;
  r.vars = o.vars;
  MessageList msgs;
  IsoReadInput in;
  in.source = &src;
  // The reader works on the result's own table, so variables the program assigns reach the test.
  in.variables = &r.vars;
  in.flags = o.flags;
  in.axisDecimals = o.axisDecimals;
  in.feedDecimals = o.feedDecimals;
  in.messages = &msgs;
  in.prompts = o.prompts;
  in.settings = o.settings;
  RecordStream out;
  r.rc = ReadISOProgram(in, out, r.outFlags);
  r.recs.assign(out.Records().begin(), out.Records().end());
  r.msgs = msgs.lines;
  return r;
}

// Lines joined with CR LF.
inline std::string Program(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    // The last line gets its end too: {"G1 X1", "M30"} becomes "G1 X1\r\nM30\r\n".
    s += "\r\n";
  }
  return s;
}

}  // namespace interp::test
