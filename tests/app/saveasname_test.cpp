/*
 * Tests how Save As settles the final name from the typed name and the chosen file type. One
 * filter string with four types serves most cases. The checks go both ways, from a type number to
 * its extension and from a name back to the type that fits it, and then cover the name finally
 * saved and the extension helpers.
 */
#include "app/SaveAsName.h"

#include "platform/FileFilter.h"

#include <gtest/gtest.h>

namespace {
const char* kFilter = "NC Files (*.nc;*.tap)|*.nc;*.tap|Text (*.txt)|*.txt|All Files (*.*)|*.*|APT (*.cl)|*.cl";
}

TEST(SaveAsName, ExtensionFromFilterTakesTheFirstPatternOfTheType)
{
    struct Case {
        const char* filter;
        int n;
        const char* ext;
    } cases[] = {
        {kFilter, 1, ".nc"},   {kFilter, 0, ".nc"},  {kFilter, -3, ".nc"}, {kFilter, 2, ".txt"},
        {kFilter, 3, ""},      {kFilter, 4, ".cl"},  {kFilter, 5, ""},     {"All Files (*.*)|*.*", 1, ""},
        {"All Files (*.*)|*.*", 7, ""}, {"Any|*", 1, ""}, {"", 1, ""}, {"X| *.h ;*.c", 1, ".h"},
    };
    // Numbers below 1 act as type 1, and one past the last type gives no extension. Blanks around
    // a pattern are dropped: " *.h " gives ".h".
    for (const auto& c : cases)
        EXPECT_EQ(platform::extensionFromFilter(c.filter, c.n), c.ext) << c.filter << " " << c.n;
}

TEST(SaveAsName, FilterIndexFollowsTheNamesExtension)
{
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, "/a/p.nc"), 1);
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, "/a/p.TAP"), 1);
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, "/a/p.cl"), 4);
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, "/a/p.xyz"), 3);
    // The only dot is in the folder name, so the file has no extension and falls to "*.*".
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, "/a.nc/p"), 3);
    // 0 means that no type fits: there is no catch-all here. An empty name gives 0 even where
    // there is one.
    EXPECT_EQ(SaveAsName::FilterIndexFor("Text|*.txt", "/a/p.nc"), 0);
    EXPECT_EQ(SaveAsName::FilterIndexFor(kFilter, ""), 0);
}

TEST(SaveAsName, TheFinalNameOfATypedEntry)
{
    struct Case {
        const char* typed;
        int type;
        const char* saved;
    } cases[] = {
        {"/w/PART", 1, "/w/PART.nc"},        // several patterns: the first one's extension
        {"/w/PART", 3, "/w/PART"},           // "*.*": as typed
        {"/w/PART.", 1, "/w/PART"},          // a trailing dot: no extension
        {"/w/PART.min", 1, "/w/PART.min"},   // an extension of its own
        {"/w.d/PART", 2, "/w.d/PART.txt"},   // a dot in a folder name is no extension
        {"/w/PART..", 1, "/w/PART."},        // only one dot goes
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsName::Finish(c.typed, kFilter, c.type), c.saved) << c.typed;
}

TEST(SaveAsName, FileExtensions)
{
    EXPECT_EQ(platform::fileExtension("/a/b.nc"), ".nc");
    EXPECT_EQ(platform::fileExtension("/a.b/c"), "");
    // A lone trailing dot counts as the extension ".", which keeps it apart from no extension at
    // all.
    EXPECT_EQ(platform::fileExtension("x."), ".");
    EXPECT_EQ(platform::replaceExtension("/a/b.nc", ".tap"), "/a/b.tap");
    EXPECT_EQ(platform::replaceExtension("b", ".tap"), "b.tap");
}
