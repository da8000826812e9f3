#pragma once
// Where a help context is shown. The main help file is the program's path
// with ".html" (view mode "v.html"); the DNC help file is its name with
// "d.html" in place of ".html". A context's page is the help file's name with
// "-<context>.html" in place of ".html" (tessik10_5-75.html); a context
// without a page shows the help file itself, the index. Qt-free.
#include <string>

std::string DncHelpFile(const std::string& helpFile);
// The page to open for a context of the help file: its page when it exists,
// else the help file.
std::string HelpPage(const std::string& helpFile, int context);
