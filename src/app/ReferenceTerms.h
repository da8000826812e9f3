#pragma once
// The search terms of the CNC reference file. A line (paragraph) that begins
// with "T:" and holds more than those two characters is a term: the term is
// the rest of the line, and the line shows without its "T:". A line that
// begins with "//" is a note and leaves the view. Qt-free.
#include "app/RtfReader.h"

#include <string>
#include <vector>

// Strips the term lines, drops the notes, and adds each term to terms unless
// it holds the term already (compared without regard to case).
void CollectSearchTerms(std::vector<rtf::Paragraph>& lines, std::vector<std::string>& terms);

// Terms equal without regard to case (Windows-1252 letters; UTF-8 text).
bool SameTerm(const std::string& a, const std::string& b);
