/*
 * Checks how file names are packed for a running editor and unpacked there, and how a start waits
 * for a file that is not there yet. Packing closes each name with the separator and splitting
 * relies on that, so an unclosed last name is lost. The waiting tests replace looking and sleeping
 * by hooks that record the calls, so no time passes.
 */
#include "app/HandOver.h"
#include "app/ProgramEntry.h"
#include "app/WaitForFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct SplitCase {
    const char* name;
    std::string text;
    char sep;
    std::vector<std::string> items;
};
class HandOverSplit : public ::testing::TestWithParam<SplitCase> {};
} // namespace

TEST_P(HandOverSplit, GivesTheItems)
{
    EXPECT_EQ(SplitHandOverText(GetParam().text, GetParam().sep), GetParam().items);
}

// The channel case gives its length because a plain literal would end at the first NUL: 6
// characters and a NUL, then 4 and a NUL, make 12.
INSTANTIATE_TEST_SUITE_P(
    Text, HandOverSplit,
    ::testing::Values(SplitCase{"EmptyItemDropped", "a.nc,,b.nc,", ',', {"a.nc", "b.nc"}},
                      SplitCase{"NameWithBlank", "a.nc,b c.nc,", ',', {"a.nc", "b c.nc"}},
                      SplitCase{"LastWithoutCommaDropped", "a.nc,b.nc", ',', {"a.nc"}},
                      SplitCase{"Empty", "", ',', {}},
                      SplitCase{"CommaInNameOnTheChannel", std::string("a,1.nc\0b.nc\0", 12), '\0', {"a,1.nc", "b.nc"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOver, PayloadMakesNamesAbsoluteAndEndsEachWithNul)
{
    // a.nc gets the folder in front, while the absolute name stays as it is.
    EXPECT_EQ(HandOverPayload({"a.nc", "/x/b,c.nc"}, "/home/u"), std::string("/home/u/a.nc\0/x/b,c.nc\0", 23));
    EXPECT_EQ(BuildHandOverText({"a.nc", "b c.nc"}, ','), "a.nc,b c.nc,");
    EXPECT_EQ(HandOverPayload({}, "/w"), "");
}

TEST(WaitForFile, LooksTenTimesThreeSecondsApartThenGoesOn)
{
    std::vector<int> sleeps;
    int waiting = 0;
    FileWaitHooks h;
    h.exists = [](const std::string&) { return false; };
    h.sleep = [&](int ms) { sleeps.push_back(ms); };
    h.waiting = [&] { ++waiting; };
    EXPECT_FALSE(WaitForFile("x.nc", h));
    // Ten sleeps of 3000 ms bound the wait at 30 seconds; the waiting hook is called once, not at
    // each look.
    EXPECT_EQ(sleeps, std::vector<int>(10, 3000));
    EXPECT_EQ(waiting, 1);
}

TEST(WaitForFile, WaitsOneSecondMoreOnceTheFileAppears)
{
    std::vector<int> sleeps;
    int looks = 0;
    FileWaitHooks h;
    // Missing at looks one and two and found at the third, which gives two long sleeps and the
    // extra second.
    h.exists = [&](const std::string&) { return ++looks == 3; };
    h.sleep = [&](int ms) { sleeps.push_back(ms); };
    EXPECT_TRUE(WaitForFile("x.nc", h));
    EXPECT_EQ(sleeps, (std::vector<int>{3000, 3000, 1000}));

    sleeps.clear();
    h.exists = [](const std::string&) { return true; };
    EXPECT_TRUE(WaitForFile("x.nc", h));
    EXPECT_TRUE(sleeps.empty());
}

TEST(WaitForFile, OnlyOrdinaryFilesCount)
{
    // mkdtemp writes the final name into this buffer, so it has to be a writable array.
    char dir[] = "/tmp/tskwaitXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    std::string d = dir;
    std::ofstream(d + "/part.nc") << "%";
    std::ofstream(d + "/.hidden.nc") << "%";
    ::mkdir((d + "/folder.nc").c_str(), 0700);
    EXPECT_TRUE(IsOrdinaryFile(d + "/part.nc"));
    EXPECT_FALSE(IsOrdinaryFile(d + "/.hidden.nc"));
    EXPECT_FALSE(IsOrdinaryFile(d + "/folder.nc"));
    EXPECT_FALSE(IsOrdinaryFile(d + "/missing.nc"));
    ::unlink((d + "/part.nc").c_str());
    ::unlink((d + "/.hidden.nc").c_str());
    ::rmdir((d + "/folder.nc").c_str());
    ::rmdir(dir);
}
