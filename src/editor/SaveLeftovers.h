#pragma once
// Before a file is read into a window: the files that an interrupted save
// (a crash, a kill) left beside it are named, one question each, and the user
// decides what becomes of them. Nothing is removed without the user's word
// unless it holds exactly the file's own bytes.
#include <string>

// Answers of the question (task dialog ids).
enum SaveLeftoverChoice { kRestoreEarlierText = 101, kKeepLeftover = 102, kDeleteLeftover = 103 };

// A copy of the earlier text (the file may be torn): restore it into the
// file, keep both, or delete the copy. An unfinished new text (the file was
// not touched): keep it or delete it. Closing the question keeps the file.
void OfferSaveLeftovers(const std::string& caption, const std::string& path);
