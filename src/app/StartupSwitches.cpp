/*
 * Turns switches into flags in one pass, then checks the flags against each other and collects a
 * message for each broken rule.
 */
#include "app/StartupSwitches.h"

StartupSwitches EvaluateStartupSwitches(const platform::CommandLine& cl, bool dncSetting)
{
    StartupSwitches s;
    s.dncMode = cl.hasSwitch("-dnc") || dncSetting;
    // The wider switches follow from the narrower ones, so this order matters: "-vcb" sets
    // viewCompareBackplot, then viewCompare, then viewMode.
    s.viewCompareBackplot = cl.hasSwitch("-vcb");
    s.viewCompare = cl.hasSwitch("-vc") || s.viewCompareBackplot;
    s.viewMode = cl.hasSwitch("-v") || s.viewCompare;
    s.yieldInReplace = cl.hasSwitch("-r");
    s.textMode = cl.hasSwitch("-t");
    s.hideEditorOptions = cl.hasSwitch("-o");
    s.limitedOptions = cl.hasSwitch("-o1");
    s.classicDialogs = cl.hasSwitch("-xp");
    s.compareMode = cl.hasSwitch("-c");
    s.backplotOnly = cl.hasSwitch("-b");
    s.editCompareMode = cl.hasSwitch("-ec");
    s.printMode = cl.hasSwitch("-p");
    s.twoWindowsMode = cl.hasSwitch("-2");

    // The view switches count as one mode through viewMode, so "-v -vc" gives 1 and passes, while
    // "-c -b" gives 2 and is refused. Print tolerates none: "-p -v" fails.
    int modes = int(s.compareMode) + int(s.editCompareMode) + int(s.viewMode) + int(s.backplotOnly);
    if (modes > 1 || (s.printMode && modes > 0))
        s.messages.push_back({82, "Incompatible Command Line Options."});

    // Restricted to its file: without one, first show ends the program.
    s.restrictedMode = cl.hasSwitch("-m");

    if (s.editCompareMode) {
        s.editCompareFile = cl.fileArg(1);
        if (s.editCompareFile.empty())
            s.messages.push_back({83, "Error in command line. Two filenames required."});
    }
    return s;
}
