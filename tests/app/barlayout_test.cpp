/*
 * Checks how a tool bar's placement becomes a comma-separated text and back, how hidden buttons
 * become a bit mask, and how both are stored per bar in the registry, followed by the rules of the
 * recent files list. The tests share no state; the registry one works in a temporary directory of
 * its own. Format and parse are checked against literal texts, so a change to the stored form
 * shows up here even if both sides change together.
 */
#include "app/BarLayout.h"
#include "app/RecentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(BarLayout, PosTextOfDockedAndFloatingBars)
{
    // The fields are dock style, left, top, row and one-on-row. Top 0 and row 0 come out as 23 and
    // 1, while 40 and 2 further down pass unchanged.
    BarPlacement top;
    top.dockStyle = 2;
    top.left = 0;
    top.top = 0;
    top.row = 0;
    top.oneOnRow = true;
    EXPECT_EQ(BarLayout::FormatPos(top), "2,0,23,1,1");
    top.top = 40;
    top.row = 2;
    top.oneOnRow = false;
    EXPECT_EQ(BarLayout::FormatPos(top), "2,0,40,2,0");

    // A floating bar has 0 in the dock style's place, and its last two numbers are the client
    // height and then the width, not row and one-on-row.
    BarPlacement f;
    f.floating = true;
    f.left = 100;
    f.top = 200;
    f.clientHeight = 44;
    f.clientWidth = 26;
    EXPECT_EQ(BarLayout::FormatPos(f), "0,100,200,44,26");
    auto back = BarLayout::ParsePos("0,100,200,44,26");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->floating);
    EXPECT_EQ(back->left, 100);
    EXPECT_EQ(back->top, 200);
    EXPECT_EQ(back->clientHeight, 44);
    EXPECT_EQ(back->clientWidth, 26);

    auto right = BarLayout::ParsePos("3,700,23,1,0");
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->floating);
    EXPECT_EQ(right->dockStyle, 3);
    EXPECT_EQ(right->row, 1);
    EXPECT_FALSE(right->oneOnRow);
}

TEST(BarLayout, BadPosTextsAreRefused)
{
    // In turn: no text, a field too few, one too many, a letter, an unknown dock style, an empty
    // field, wrong separators, and a number too big for a 32-bit int.
    for (const char* bad : {"", "2,0,23,1", "2,0,23,1,1,5", "2,x,23,1,1", "9,0,0,0,0", "2,,23,1,1", "2;0;23;1;1",
                            "2,0,23,1,99999999999"})
        EXPECT_FALSE(BarLayout::ParsePos(bad)) << bad;
    EXPECT_TRUE(BarLayout::ParsePos(" 2, 0,23 ,1,1"));
}

TEST(BarLayout, HideBitsSkipTheSendToButtonsOfTheMainBar)
{
    std::vector<bool> visible(24, true);
    visible[19] = visible[20] = visible[21] = false;
    EXPECT_EQ(BarLayout::HideBits(1, visible), BarLayout::kDefaultHide);
    // Hiding buttons 15 and 16 as well leaves the mask as it was.
    visible[15] = visible[16] = false;
    EXPECT_EQ(BarLayout::HideBits(1, visible), BarLayout::kDefaultHide);
    std::vector<bool> aux(9, true);
    // 15 % 9 is 6, so button 6 is hidden and bit 6 alone is set: on bar 2 the index is the bit
    // number.
    aux[15 % 9] = false;
    EXPECT_EQ(BarLayout::HideBits(2, aux), 1u << 6);
}

TEST(BarLayout, RoundTripThroughTheRegistry)
{
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char tmpl[] = "/tmp/barsXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    {
        // The inner block ends the registry's life before its directory is removed.
        platform::Registry reg(std::string(tmpl) + "/registry");
        EXPECT_FALSE(BarLayout::Read(reg, "\\Software\\tessik10", 1).keyExists);
        BarPlacement p;
        p.dockStyle = 3;
        p.left = 5;
        p.top = 30;
        ASSERT_TRUE(BarLayout::Write(reg, "\\Software\\tessik10", 2, p, 0x21));
        auto v = BarLayout::Read(reg, "\\Software\\tessik10", 2);
        EXPECT_TRUE(v.keyExists);
        EXPECT_EQ(v.pos, "3,5,30,1,0");
        EXPECT_EQ(v.hide, 0x21u);
        // The value name is the bar number followed by HIDE, so all bars share one key.
        EXPECT_EQ(reg.ValueKind("\\Software\\tessik10\\BarsEx1", "2HIDE"), platform::Registry::Kind::Dword);
        // Bar 1 not stored yet: empty POS, default HIDE.
        auto one = BarLayout::Read(reg, "\\Software\\tessik10", 1);
        EXPECT_EQ(one.pos, "");
        EXPECT_EQ(one.hide, BarLayout::kDefaultHide);
    }
    std::filesystem::remove_all(tmpl);
}

TEST(RecentFiles, KeepsTwelveMostRecentFirstComparedAsExactText)
{
    RecentFiles r;
    // Thirteen adds into twelve places push out f1, the oldest.
    for (int i = 1; i <= 13; ++i)
        r.Add("/p/f" + std::to_string(i) + ".nc");
    ASSERT_EQ(r.Items().size(), 12u);
    EXPECT_EQ(r.Items().front(), "/p/f13.nc");
    EXPECT_EQ(r.Items().back(), "/p/f2.nc");
    // Adding a path already listed moves it to the front instead of listing it twice.
    r.Add("/p/f5.nc");
    EXPECT_EQ(r.Items().front(), "/p/f5.nc");
    EXPECT_EQ(r.Items().size(), 12u);
    // F5 differs from f5 in case, so it is a new entry and f5 moves to place 1.
    r.Add("/p/F5.nc");
    EXPECT_EQ(r.Items()[1], "/p/f5.nc");
    r.Add("");
    EXPECT_EQ(r.Items().front(), "/p/F5.nc");
    r.Remove("/p/F5.nc");
    EXPECT_EQ(r.Items().front(), "/p/f5.nc");
}
