#pragma once
// Help > Help (F1), F1 in the program's windows, and Help > CNC Reference.
class TMainForm;

void InstallHelpCommands(TMainForm& frame);
