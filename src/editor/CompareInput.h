#pragma once
// The second text of a compare: read from a file or copied from another
// document window into a compare view, and the frame's Compare command that
// chooses it and enters compare mode.
#include "editor/frmCompSel.h"

#include <string>
#include <vector>

class EditDocument;
class EditView;
class QWidget;
class TMDIChild;

// Reads a file into the view's document (NUL bytes as the substitute
// character, with the notice when the settings ask for it). False, after
// telling the user, when the file cannot be read.
bool LoadCompareFile(TMDIChild& window, EditView& view, const std::string& path);

// Copies the text of the open window whose file name, or failing that whose
// caption, is `name` into target (the last such window wins). A window in
// compare mode gives its own text, without the lines its compare added.
// Nothing changes when no window has the name.
void CopyOpenWindowText(EditDocument& target, const std::string& name, const std::vector<TMDIChild*>& windows);

// The windows the selection window offers: every window but leaveOut, by its
// full file name (its caption when untitled) and its index in `windows`. The
// backplotter's overlay command leaves out its own program's window.
std::vector<TCompareSelect::Candidate> CompareCandidates(const std::vector<TMDIChild*>& windows,
                                                         const TMDIChild* leaveOut);

// What the Compare command shares with the frame.
struct CompareCommandState {
    TMDIChild* compareWindow = nullptr; // the window the command works for
    bool compareFromFile = false;       // the selection window returned a disk file
    int compareWindowIndex = -1;        // the chosen window's index in the window list
    int dialogPos[2] = {-12345678, 0};  // shared position of tool dialogs
};

// Analysis > Compare...: the second text of the active window (a file when it
// is the only window, else the choice of the selection window), then compare
// mode. Does nothing without an active window, for a window already in compare
// mode, for a text of one line or less and while any compare runs. True when
// the window entered compare mode.
bool RunCompareCommand(TMDIChild* active, const std::vector<TMDIChild*>& windows, CompareCommandState& state,
                       QWidget* owner);
