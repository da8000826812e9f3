/*
 * Checks the shortening of a path on one fixed string, and the two searches for related files
 * against a real folder tree under /tmp. Both searches add to the list passed in, so the whole
 * list is compared: its order, what it held before, and what must stay out.
 */
#include "app/RelatedFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ShortenPath, CutsAtTheFirstSeparatorAfterTheStart)
{
    // 17 characters, separators at positions 3, 7 and 11.
    const std::string p = "ab/def/hij/lmnopq";
    ASSERT_EQ(p.size(), 17u);
    EXPECT_EQ(ShortenPath(p, 17), p);
    EXPECT_EQ(ShortenPath(p, 40), p);
    // Keeping "/hij/lmnopq" would give 17 characters, so the tail starts at the last separator: 6
    // for "ab/..." and 7 for "/lmnopq" make 13. At 10 no separator is left after the start and the
    // tail is dropped.
    EXPECT_EQ(ShortenPath(p, 14), "ab/.../lmnopq");
    EXPECT_EQ(ShortenPath(p, 10), "ab/...");
    // A separator exactly at the start position: one character over.
    EXPECT_EQ(ShortenPath(p, 12), "ab/.../lmnopq");
    EXPECT_EQ(ShortenPath(p, 12).size(), 13u);
    EXPECT_EQ(ShortenPath("", 0), "");
}

TEST(RelatedFiles, WalksSubfoldersDepthFirstSkippingDotFoldersAndTheCurrentName)
{
    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/relatedXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    for (const char* d : {"a", "a/deep", "b", ".hidden", "a/.git"})
        fs::create_directories(root + "/" + d);
    for (const char* f : {"top.nc", "a/one.nc", "a/PART.NC", "a/deep/two.NC", "a/deep/x.txt", "b/three.nc",
                          ".hidden/no.nc", "a/.git/no.nc", "a/.dot.nc"})
        std::ofstream(root + "/" + f) << "x";
    // The link leads back to the root. A walk that followed it would list the same files again
    // below b/loop.
    ASSERT_EQ(::symlink(root.c_str(), (root + "/b/loop").c_str()), 0);

    std::vector<std::string> list{"first"};
    // top.nc lies in the start folder itself and is not listed. Case is ignored for the pattern
    // (two.NC) and for the current name (PART.NC).
    FindRelatedInSubfolders(root + "/", "*.nc", "part.nc", list);
    EXPECT_EQ(list, (std::vector<std::string>{"first", root + "/a/one.nc", root + "/a/deep/two.NC",
                                              root + "/b/three.nc"}));

    std::vector<std::string> one;
    // Here the pattern is the last part of the path, and deep/ is not entered.
    FindRelatedInFolder(root + "/a/*.nc", "ONE.nc", one);
    EXPECT_EQ(one, std::vector<std::string>{root + "/a/PART.NC"});
    fs::remove_all(root);
}
