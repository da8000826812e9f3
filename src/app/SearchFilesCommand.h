#pragma once
// File > "Search for &Files...": the Search for Files window, one at a time.
class TMainForm;

void mnuFSearchInFilesClick(TMainForm& frame);
void InstallSearchFilesCommand(TMainForm& frame);
