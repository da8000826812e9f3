#pragma once
// The hand-over text of a second start: every file argument followed by a
// separator ("," in the classic text form, NUL on the single-instance
// channel, where no path can hold it).
#include <string>
#include <string_view>
#include <vector>

// Items of a hand-over text: characters up to each separator; empty items are
// dropped and so is anything after the last separator.
std::vector<std::string> SplitHandOverText(std::string_view text, char separator);
std::string BuildHandOverText(const std::vector<std::string>& files, char separator);
