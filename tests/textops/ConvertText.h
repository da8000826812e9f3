#pragma once
// A whole conversion of a program text, as the converter dialog runs it,
// named "a.nc" in the output's header unless the settings name it.
#include <string>

#include "interp/TextLineSource.h"
#include "textops/Converter.h"

namespace pathtest {

inline textops::ConvertResult ConvertText(const std::string& text, int docType, int outputType,
                                          textops::ConvertSettings s = {}) {
  interp::TextLineSource source(text);
  s.outputType = outputType;
  if (s.sourceName.empty()) s.sourceName = "a.nc";
  return textops::Convert(docType, source, s);
}

}  // namespace pathtest
