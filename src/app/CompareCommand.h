#pragma once
// Analysis > "&Compare...": the active document window against another open
// window or a file, in the window's compare mode; and the start-up compare of
// the command line ("-c", "-ec").
#include <string>

class DocWindow;
class TMainForm;

void mnuACompareClick(TMainForm& frame);
// Connects the frame's menu item "mnuACompare" to the command.
void InstallCompareCommand(TMainForm& frame);
// Puts the file `second` into the window's compare view and enters compare mode.
void ShowStartupCompare(DocWindow& window, const std::string& second);
