/*
 * Tests the startup switches by comparing three results of one evaluation: the modes set, the
 * message numbers and the second file of an edit compare. Each case names its arguments, and the
 * flags are turned into one string so that a mode set by mistake shows up as well as a missing
 * one. Conflicting switches still set their modes; the conflict appears as a message, and messages
 * make terminate() true.
 */
#include "app/StartupSwitches.h"

#include <gtest/gtest.h>

#include <sstream>

using platform::CommandLine;

namespace {
struct SwitchCase {
    const char* name;
    std::vector<std::string> args;   // after the program
    std::string expect;              // flags set, in table order, blank separated
    std::vector<int> messages;       // UI text numbers shown
    // Has a default because few cases name a second file, and stands last so that the others can
    // leave it out.
    std::string editCompareFile = "";
};

// The order is that of the table, not of the command line: -p -b gives "backplot print". A mode
// missing from the table would go unnoticed by the cases.
std::string flags(const StartupSwitches& s)
{
    std::ostringstream o;
    const std::pair<const char*, bool> all[] = {
        {"dnc", s.dncMode}, {"view", s.viewMode}, {"viewCompare", s.viewCompare},
        {"viewCompareBackplot", s.viewCompareBackplot}, {"yield", s.yieldInReplace}, {"text", s.textMode},
        {"hideOptions", s.hideEditorOptions}, {"limitedOptions", s.limitedOptions},
        {"classic", s.classicDialogs}, {"compare", s.compareMode}, {"backplot", s.backplotOnly},
        {"editCompare", s.editCompareMode}, {"print", s.printMode}, {"two", s.twoWindowsMode},
        {"restricted", s.restrictedMode}};
    // tellp is 0 until something is written, so the blank goes between names and not before the
    // first.
    for (auto& [n, on] : all)
        if (on)
            o << (o.tellp() > 0 ? " " : "") << n;
    return o.str();
}

class Switches : public ::testing::TestWithParam<SwitchCase> {};
} // namespace

TEST_P(Switches, SetTheModesAndReportConflicts)
{
    // The first argument is the program's name and is not read as a file or switch.
    std::vector<std::string> args{"tessik10_5"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    StartupSwitches s = EvaluateStartupSwitches(CommandLine(args), false);
    EXPECT_EQ(flags(s), GetParam().expect);
    std::vector<int> shown;
    for (auto& m : s.messages)
        shown.push_back(m.number);
    EXPECT_EQ(shown, GetParam().messages);
    EXPECT_EQ(s.terminate(), !shown.empty());
    EXPECT_EQ(s.editCompareFile, GetParam().editCompareFile);
}

// -vc also sets view, and -vcb sets all three view modes, so these do not conflict with each
// other. 82 reports modes that exclude one another, 83 an edit compare without two files; if both
// apply, 82 comes first. Files count wherever they stand: in "x.nc -ec y.nc" the second is y.nc.
// It is filled in even when 82 is reported. Switches match as whole words, so -vv is not taken for
// -v.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Switches,
    ::testing::Values(
        SwitchCase{"None", {"a.nc"}, "", {}},
        SwitchCase{"ViewInCapitals", {"-V", "a.nc"}, "view", {}},
        SwitchCase{"ViewCompareWithoutBackplot", {"-vc"}, "view viewCompare", {}},
        SwitchCase{"ViewCompareBackplotSetsAllThree", {"-vcb"}, "view viewCompare viewCompareBackplot", {}},
        SwitchCase{"ThreeViewSwitchesTogether", {"-v", "-vc", "-vcb"}, "view viewCompare viewCompareBackplot", {}},
        SwitchCase{"ViewAndCompare", {"-v", "-c"}, "view compare", {82}},
        SwitchCase{"CompareAndEditCompare", {"-c", "-ec", "a", "b"}, "compare editCompare", {82}, "b"},
        SwitchCase{"BackplotAndView", {"-b", "-vc"}, "view viewCompare backplot", {82}},
        SwitchCase{"PrintAndTwo", {"-p", "-2", "a.nc"}, "print two", {}},
        SwitchCase{"PrintAndBackplot", {"-p", "-b"}, "backplot print", {82}},
        SwitchCase{"TwoWithCompare", {"-2", "-c"}, "compare two", {}},
        SwitchCase{"EditCompareWithOneFile", {"-ec", "x.nc"}, "editCompare", {83}},
        SwitchCase{"BothMessages", {"-ec", "-v", "x.nc"}, "view editCompare", {82, 83}},
        SwitchCase{"EditCompareWithTwoFiles", {"x.nc", "-ec", "y.nc"}, "editCompare", {}, "y.nc"},
        SwitchCase{"RestrictedWithoutAFile", {"-m"}, "restricted", {}},
        SwitchCase{"RestrictedWithAFile", {"-m", "a.nc"}, "restricted", {}},
        SwitchCase{"OptionsSwitchesAreWholeWords", {"-o1", "-xp", "-r", "-t"}, "yield text limitedOptions classic", {}},
        SwitchCase{"HideOptions", {"-O"}, "hideOptions", {}},
        SwitchCase{"DncSwitch", {"-dnc"}, "dnc", {}},
        SwitchCase{"UnknownSwitchIgnored", {"-zz", "-vv"}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Switches, DncSettingAloneSetsDncMode)
{
    // The second argument stands for the DNC setting, which turns the mode on without any switch.
    EXPECT_TRUE(EvaluateStartupSwitches(CommandLine({"p"}), true).dncMode);
}

TEST(Switches, MessagesCarryTheirEnglishTexts)
{
    // -ec with -c is a conflict and only one file is given, so both messages come, in the order
    // 82, 83.
    auto s = EvaluateStartupSwitches(CommandLine({"p", "-ec", "x.nc", "-c"}), false);
    // Must stop the test on failure, because the lines below index both messages.
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_EQ(s.messages[0].english, "Incompatible Command Line Options.");
    EXPECT_EQ(s.messages[1].english, "Error in command line. Two filenames required.");
}
