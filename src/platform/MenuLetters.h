#pragma once
// Access letters of one menu's items. Qt-free.

#include <string>
#include <vector>

namespace platform {

// Gives every caption of one menu its own access letter ("&x"), compared
// without regard to case. A caption keeps the letter it brings unless another
// took it first: letters that start a word before those inside one, earlier
// captions before later ones. The others get the first free letter that starts a
// word, else the first free letter or digit anywhere in the caption; one that
// finds none goes without. "&&" stands for an ampersand; empty captions
// (separators) stay as they are.
std::vector<std::string> UniqueMenuLetters(const std::vector<std::string>& captions);

}  // namespace platform
