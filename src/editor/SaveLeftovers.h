#pragma once
// The files that an interrupted save (a crash, a kill) left beside a file,
// named to the user before the file is read into a window, one question
// each, and what the user decides becomes of them (platform/UnfinishedSaves
// finds them under any name of the file). A leftover that holds nothing the
// file lacks goes without a word.
#include <string>

// Answers of the question (task dialog ids). Closing the question decides
// nothing: the leftover is named again at the next open.
enum SaveLeftoverChoice { kRestoreEarlierText = 101, kKeepLeftover = 102, kDeleteLeftover = 103, kDecideLater = 104 };

enum class LeftoverQuestion {
    Ask,  // one question per leftover
    Tell, // a viewer: one notice naming them; nothing is written or deleted
    None, // printing from the command line: not a word
};

// A copy of the earlier text of a file rewritten in place (the file may be
// torn): restore it into the file, keep both, or delete the copy. What a
// save had written (the file was not touched by it): keep it or delete it.
// A leftover of a save the file has had a successful save since: keep it
// (the default) or delete it. Kept leftovers are not named again.
void OfferSaveLeftovers(const std::string& caption, const std::string& path,
                        LeftoverQuestion how = LeftoverQuestion::Ask);

// What recorded saves left for a file that was never made (a Save As to a
// new name that was stopped): keep or delete, one question each.
void OfferLeftoversWithoutFile(const std::string& caption);
