/*
 * Checks how arguments are split into switches and file names, how the free helper functions read
 * the command line set for the whole program, and how a path typed in the wrong case or as a
 * pattern finds its real file. The lookup tests need a scratch folder with known names, which is
 * removed at the end.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using platform::CommandLine;

TEST(CommandLine, SwitchesMatchWholeArgumentsWithoutRegardToCase)
{
    CommandLine cl({"tessik10_5", "-V", "a.nc", "-vc", "", "-o1", "b c.nc", "-FX"});
    EXPECT_TRUE(cl.hasSwitch("-v"));
    EXPECT_TRUE(cl.hasSwitch("-VC"));
    EXPECT_FALSE(cl.hasSwitch("-vcb"));
    // "-o1" is present, but a switch must equal the whole argument, so its beginning does not
    // count.
    EXPECT_FALSE(cl.hasSwitch("-o"));
    EXPECT_TRUE(cl.hasSwitch("-fx"));
    EXPECT_FALSE(cl.hasExact("-fx"));
    EXPECT_EQ(cl.fileArg(0), "a.nc");
    EXPECT_EQ(cl.fileArg(1), "b c.nc");
    EXPECT_EQ(cl.fileArg(2), "");
    // The program name is not counted, but the empty argument is.
    EXPECT_EQ(cl.count(), 7);
    EXPECT_FALSE(CommandLine({"tessik10_5"}).hasSwitch("tessik10_5"));
}

TEST(CommandLine, ProgramHelpersReadTheProgramCommandLine)
{
    platform::setProgramCommandLine(CommandLine({"p", "x.nc", "-t", "y.nc"}));
    std::vector<std::string> files{"kept"};
    EXPECT_EQ(GetCmdFileArgs(files), 3);
    EXPECT_EQ(files, (std::vector<std::string>{"kept", "x.nc", "y.nc"}));
    EXPECT_TRUE(HasCmdSwitch("-T"));
    EXPECT_EQ(GetCmdFileArg(1), "y.nc");
    // The command line is shared by the whole program, so it is emptied for whatever runs next.
    platform::setProgramCommandLine(CommandLine());
    EXPECT_EQ(GetCmdFileArg(0), "");
}

TEST(CommandLine, LongFileNameGivesTheTrueCaseOfAnExistingFile)
{
    char dir[] = "/tmp/tsklongXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    std::string d = dir;
    std::ofstream(d + "/Part One.NC") << "%";
    std::ofstream(d + "/zeta.nc") << "%";

    EXPECT_EQ(GetLongFileName(d + "/Part One.NC"), d + "/Part One.NC");
    EXPECT_EQ(GetLongFileName(d + "/part one.nc"), d + "/Part One.NC");
    // Both files match the pattern, and the expected answer is "Part One.NC".
    EXPECT_EQ(GetLongFileName(d + "/*.nc"), d + "/Part One.NC");
    EXPECT_EQ(GetLongFileName(d + "/z*"), d + "/zeta.nc");
    EXPECT_EQ(GetLongFileName(d + "/missing.nc"), d + "/missing.nc");
    EXPECT_EQ(GetLongFileName(""), "");
    // The folder part stays as given.
    EXPECT_EQ(GetLongFileName(d + "/./ZETA.NC"), d + "/./zeta.nc");

    ::unlink((d + "/Part One.NC").c_str());
    ::unlink((d + "/zeta.nc").c_str());
    ::rmdir(dir);
}
