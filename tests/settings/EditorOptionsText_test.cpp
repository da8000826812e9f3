/*
 * Checks the text conversions of the editor options, mostly with tables of inputs and expected
 * results. File filters are turned into rows of extensions and description and back again, masks
 * are reduced to plain extensions, change words are shown and parsed, and refused characters are
 * removed. The filter conversions are also run one after the other to show that complete rows
 * survive the trip.
 */
#include "settings/EditorOptionsText.h"

#include <gtest/gtest.h>

namespace {

TEST(FilterRows, StoredFilterGivesRows)
{
    struct Case {
        const char* filter;
        std::vector<ExtensionRow> rows;
    } cases[] = {
        {"All Files (*.*)|*.*", {{"*", "All Files"}}},
        {"NC Files (*.nc;*.tap)|*.nc;*.tap", {{"nc;tap", "NC Files"}}},
        {"Mill(*.nc;*.tap)|*.nc;*.tap|Text(*.txt)|*.txt", {{"nc;tap", "Mill"}, {"txt", "Text"}}},
        // A "(" without a later ")" stays and ends the removal of groups.
        {"Odd (x|*.a", {{"a", "Odd (x"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterToExtensionRows(c.filter), c.rows) << c.filter;
}

TEST(FilterRows, AtMostTenRows)
{
    std::string filter;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        filter += (i ? "|D" : "D") + n + "|*.e" + n;
    }
    // Twelve pairs go in, D0 to D11; reading stops after ten rows, so the last one kept is D9 with
    // e9.
    const auto rows = FilterToExtensionRows(filter);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[9], (ExtensionRow{"e9", "D9"}));
}

TEST(FilterRows, RowsGiveFilter)
{
    struct Case {
        std::vector<ExtensionRow> rows;
        const char* filter;
    } cases[] = {
        {{{"nc;tap", "Mill"}}, "Mill(*.nc;*.tap)|*.nc;*.tap"},
        {{{"nc;tap", "Mill"}, {"", "Lathe"}, {"txt", ""}, {"txt", "Text"}}, "Mill(*.nc;*.tap)|*.nc;*.tap|Text(*.txt)|*.txt"},
        {{{"nc", ""}, {"", "x"}}, ""},
        // A ";" at the very end is part of the last extension; two in a row give "*.".
        {{{"nc;", "A"}}, "A(*.nc;)|*.nc;"},
        {{{"nc;;tap", "A"}}, "A(*.nc;*.;*.tap)|*.nc;*.;*.tap"},
        {{{"a;b;c;d;e;f;g;h;i;j;k", "M"}}, "M(*.a;*.b;*.c;*.d;*.e;*.f;*.g;*.h;*.i;*.j;k)|*.a;*.b;*.c;*.d;*.e;*.f;*.g;*.h;*.i;*.j;k"},
    };
    // A row needs both an extension and a description to appear in the filter; with only
    // incomplete rows the result is empty.
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionRowsToFilter(c.rows), c.filter) << c.filter;
    EXPECT_EQ(FilterToExtensionRows(ExtensionRowsToFilter({{"nc;tap", "Mill"}, {"txt", "Text"}})),
              (std::vector<ExtensionRow>{{"nc;tap", "Mill"}, {"txt", "Text"}}));
    EXPECT_EQ(TrimBlanks(" \t nc;tap \r\n"), "nc;tap");
}

TEST(FilterMasks, ExtensionsOfTheMaskLists)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(FilterMaskExtensions("All Files (*.*)|*.*"), V{"*"});
    EXPECT_EQ(FilterMaskExtensions("NC (*.nc;*.ncd;*.txt)|*.nc;*.ncd;*.txt"), (V{"nc", "ncd", "txt"}));
    // The extension is what follows the last dot of the file name: "x.tar.gz" gives "gz", and the
    // dot in the folder name of "c:\a.b\c" does not count. "*", "*." and empty masks give nothing.
    EXPECT_EQ(FilterMaskExtensions("A|*;*.;;x.tar.gz;c:\\a.b\\c|B|*.b;"), (V{"gz", "b"}));
    EXPECT_EQ(FilterMaskExtensions("no bars *.nc"), V{});
    // The explicit length 12 keeps the text behind the embedded NUL in the view; "b" must still be
    // missing, because reading ends at the NUL.
    EXPECT_EQ(FilterMaskExtensions(std::string_view("A|*.a\0|B|*.b", 12)), V{"a"});
}

TEST(ChangeWords, ShownAndReadBack)
{
    // The number -1 stands for a letter without a number, so 0 is a real number and is shown as
    // "S0".
    EXPECT_EQ(ChangeWordText('T', -1), "T");
    EXPECT_EQ(ChangeWordText('M', 6), "M6");
    EXPECT_EQ(ChangeWordText('S', 0), "S0");
    EXPECT_EQ(ChangeWordText(188, -1), "");
    EXPECT_EQ(ChangeWordText(0, 5), "");

    struct Case {
        const char* text;
        bool named;
        unsigned char letter;
        int32_t number;
    } cases[] = {{"T", true, 'T', -1}, {"", true, 188, -1}, {" T", true, 188, -1}, {"M6", true, 'M', 6},
                 {"S0", true, 'S', 0}, {"T5.7", true, 'T', 5}};
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects, so an output left unwritten would
        // fail the comparison.
        unsigned char letter = 'x';
        int32_t number = 99;
        EXPECT_EQ(ParseChangeWord(c.text, letter, number), c.named) << c.text;
        EXPECT_EQ(letter, c.letter) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST(RefusedChars, DroppedFromText)
{
    EXPECT_EQ(RemoveChars("*a?b.c\"d\\e/f:g<h>i|j", kAddExtensionRefused), "abcdefghij");
    // The semicolon stays because it separates the extensions within one box.
    EXPECT_EQ(RemoveChars("(nc).|tap;x", kExtensionBoxRefused), "nctap;x");
    EXPECT_EQ(RemoveChars("Mill (a|b)", kDescriptionBoxRefused), "Mill ab");
    EXPECT_EQ(RemoveChars(".txt;*.*", kRelatedExtensionsRefused), "txt;");
}

} // namespace
