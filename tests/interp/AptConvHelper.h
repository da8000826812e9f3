#pragma once
// Reads APT/CL and conversational program texts for the tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "interp/AptReader.h"
#include "interp/RecordStream.h"
#include "interp/TextLineSource.h"

namespace interp::test {

struct AptResult {
  AptReadResult result;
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

// Lines joined with CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

inline uint32_t L(const char* letters) {
  uint32_t v = 0;
  for (const char* p = letters; *p; ++p) v |= lt::Bit(*p);
  return v;
}

}  // namespace interp::test
