#pragma once
// The start-up switches of the command line, evaluated once into the frame's
// mode flags, with the conflict rules that end the program at start-up.
#include "platform/CommandLine.h"

#include <string>
#include <vector>

struct StartupMessage {
    int number;            // UI text number
    std::string english;   // built-in text
};

struct StartupSwitches {
    bool dncMode = false;             // "-dnc" or the dnc setting
    bool viewMode = false;            // "-v", "-vc", "-vcb"
    bool viewCompare = false;         // "-vc", "-vcb"
    bool viewCompareBackplot = false; // "-vcb"
    bool yieldInReplace = false;      // "-r"
    bool textMode = false;            // "-t"
    bool hideEditorOptions = false;   // "-o"
    bool limitedOptions = false;      // "-o1"
    bool classicDialogs = false;      // "-xp"
    bool compareMode = false;         // "-c"
    bool backplotOnly = false;        // "-b"
    bool editCompareMode = false;     // "-ec"
    bool printMode = false;           // "-p"
    bool twoWindowsMode = false;      // "-2"
    bool restrictedMode = false;      // "-m"
    std::string editCompareFile;      // second file argument of "-ec"

    // Error boxes to show, in order; each ends the program after start-up.
    std::vector<StartupMessage> messages;
    bool terminate() const { return !messages.empty(); }
};

// Evaluates the switches: at most one of compare, edit-compare, a view switch
// and backplot-only, and print with none of them ("Incompatible Command Line
// Options.", UI text 82); "-ec" needs a second file argument ("Error in
// command line. Two filenames required.", UI text 83).
StartupSwitches EvaluateStartupSwitches(const platform::CommandLine& cl, bool dncSetting);
