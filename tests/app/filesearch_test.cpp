/*
 * Runs the file search over small temporary trees, then checks the result columns and masks and
 * the guess at what kind of program a text is. A search reports through an event sink, which
 * collects paths relative to the tree's root in the order they arrive; nothing is sorted
 * afterwards, so the expected lists also fix the walking order. The search runs to its end inside
 * the call, and a callback on each hit lets a test stop it midway.
 */
#include "app/FileSearch.h"
#include "app/ProgramFileKind.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace filesearch;

namespace {

// Receives the events of one search. The root must be set first and end in a slash, because Found
// cuts off that many characters to get a relative path.
struct Collect : Events {
    std::vector<std::string> found; // paths relative to the root
    std::string root;
    int folders = 0, examined = 0;
    std::function<void()> onFound;
    void DirEntered(const std::string&) override { ++folders; }
    void FileExamined() override { ++examined; }
    void Found(const FoundFile& f) override
    {
        // Folder and name are joined without a separator, so the folder has to bring its own
        // slash.
        EXPECT_EQ(f.folder.back(), '/');
        found.push_back((f.folder + f.name).substr(root.size()));
        if (onFound)
            onFound();
    }
};

class Tree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/fsearchXXXXXX";
        root = mkdtemp(tmpl);
        root += '/';
    }
    void TearDown() override
    {
        std::error_code ec;
        // A folder without permissions could not be emptied, so they are restored first. With the
        // error code, a tree that has no "locked" folder does not throw.
        fs::permissions(root + "locked", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    std::string put(const std::string& rel, const std::string& bytes = "x")
    {
        fs::create_directories(fs::path(root + rel).parent_path());
        std::ofstream(root + rel, std::ios::binary) << bytes;
        return root + rel;
    }
    // Replaces the folder in the options with the root. The stop flag lives on this stack frame,
    // so stopFlag is valid only while Run is working, which is when onFound is called.
    std::vector<std::string> search(Options o, const std::function<void()>& onFound = {})
    {
        o.folder = root;
        Collect c;
        c.root = root;
        c.onFound = onFound;
        std::atomic<bool> stop{false};
        stopFlag = &stop;
        filesearch::Run(o, c, stop);
        stopFlag = nullptr;
        return c.found;
    }
    std::string root;
    std::atomic<bool>* stopFlag = nullptr;
};

TEST_F(Tree, MasksSubfoldersAndLinksWalkEachFolderOnce)
{
    put("O1000.NC");
    put("b.ncd");
    put("notes.txt");
    put("sub/deep/p2.nc");
    put("sub/x.Nc");
    fs::create_directory_symlink(root, root + "sub/loop"); // a loop back to the top
    fs::create_directory_symlink(root + "sub/deep", root + "linked");
    fs::create_symlink(root + "b.ncd", root + "alias.nc"); // a linked file is a file

    Options o;
    o.masks = "*.nc; *.ncd";
    // A folder's files come before its subfolders, and capitals sort before small letters. p2.nc
    // can also be reached through "linked" and through the loop, but is listed once, under its
    // real path.
    EXPECT_EQ(search(o), (std::vector<std::string>{"O1000.NC", "alias.nc", "b.ncd", "sub/x.Nc", "sub/deep/p2.nc"}));
    o.subfolders = false;
    EXPECT_EQ(search(o), (std::vector<std::string>{"O1000.NC", "alias.nc", "b.ncd"}));
    o.masks = "  ";
    // Subfolders are still off: the three plain files at the top and the linked alias.nc make
    // four.
    EXPECT_EQ(search(o).size(), 4u); // an empty mask is "*"
    o.masks = "O?000.*;*.TXT";
    EXPECT_EQ(search(o), (std::vector<std::string>{"O1000.NC", "notes.txt"}));
}

TEST_F(Tree, MissingFolderFindsNothingAndUnreadableFolderIsSkipped)
{
    Options o;
    o.folder = root + "none";
    Collect c;
    std::atomic<bool> stop{false};
    // Called directly, because search() would put the root in place of the missing folder.
    filesearch::Run(o, c, stop);
    EXPECT_TRUE(c.found.empty());

    put("a.nc");
    put("locked/b.nc");
    put("z/c.nc");
    fs::permissions(root + "locked", fs::perms::none);
    o.masks = "*.nc";
    auto found = search(o);
    if (::geteuid() == 0) // root reads every folder
        EXPECT_EQ(found.size(), 3u);
    else
        EXPECT_EQ(found, (std::vector<std::string>{"a.nc", "z/c.nc"}));
}

TEST_F(Tree, ContentMatchesBytesWithOrWithoutCase)
{
    // 0xE9 and 0xC9 are the small and capital e acute in Latin-1, so ignoring case has to fold
    // bytes above 127 as well as ASCII letters.
    put("a.nc", "G0 X1\r\nm06 t5 (caf\xe9)\r\n");
    put("b.nc", "G0 X1\r\nM06 T5 (CAF\xc9)\r\n");
    put("c.nc", "nothing here");
    Options o;
    o.masks = "*.nc";
    o.text = "M06 T5 (CAF\xc9)";
    EXPECT_EQ(search(o), (std::vector<std::string>{"a.nc", "b.nc"}));
    o.matchCase = true;
    EXPECT_EQ(search(o), (std::vector<std::string>{"b.nc"}));

    // A match that spans two read blocks.
    std::string big(1 << 20, 'A');
    // XYZ fills the last three bytes before the 1 MiB mark and the W added next is the first byte
    // after it, so the match straddles that boundary.
    big.replace(big.size() - 3, 3, "XYZ");
    big += "W tail";
    const std::string path = put("big.txt", big);
    // 1 is found, 0 is not found and -1 is a file that cannot be read, so the result must not be
    // used as a plain bool.
    EXPECT_EQ(FileContains(path, "xyzw", false), 1);
    EXPECT_EQ(FileContains(path, "xyzw", true), 0);
    EXPECT_EQ(FileContains(root + "gone", "x", false), -1);
}

TEST_F(Tree, AgeLimitIsNowMinusWholeDays)
{
    const time_t now = std::time(nullptr);
    auto age = [&](const std::string& rel, time_t secondsAgo) {
        const std::string p = put(rel);
        // Set after the file is written, since writing would bring the modification time back to
        // now.
        timespec t[2] = {{now - secondsAgo, 0}, {now - secondsAgo, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    age("fresh.nc", 47 * 3600);
    age("old.nc", 49 * 3600);
    Options o;
    o.masks = "*.nc";
    // The limit is 48 hours back. Files of 47 and 49 hours stand an hour to either side, so a slow
    // run cannot tip the result.
    o.modifiedAfter = now - 2 * 24 * 3600;
    EXPECT_EQ(search(o), (std::vector<std::string>{"fresh.nc"}));
}

TEST_F(Tree, StopEndsTheWalk)
{
    for (int i = 0; i < 20; ++i)
        put("f" + std::to_string(i) + ".nc");
    Options o;
    o.masks = "*";
    // The flag is set inside the first Found, so the walk has to look at it before it reports
    // another file.
    EXPECT_EQ(search(o, [this] { *stopFlag = true; }).size(), 1u);
}

TEST(ResultEntry, ColumnsOfAnEntry)
{
    FoundFile f{"/progs/", "part.v2.nc", 1234, 0, 0};
    const std::string e = ResultEntry(f, "01/02/2026 10:00:00");
    EXPECT_EQ(e, "part.v2.nc;/progs/;NC;01/02/2026 10:00:00;      1234");
    EXPECT_EQ(ColumnText(e, 0), "part.v2.nc");
    EXPECT_EQ(ColumnText(e, 1), "/progs/");
    EXPECT_EQ(ColumnText(e, 4), "      1234");
    EXPECT_EQ(ColumnText(e, 5), "");
    EXPECT_EQ(TypeColumn("O1000"), "");
    EXPECT_EQ(TypeColumn("a.b.nc"), "NC");
    EXPECT_EQ(SizeColumn(0), "         0");
    // Sizes are padded to ten characters, so up to that width they sort as text in numeric order;
    // a longer one is not cut.
    EXPECT_EQ(SizeColumn(12345678901ull), "12345678901");
    // Blanks around a mask and empty masks are dropped, and *.NC is a repeat of *.nc because case
    // does not count.
    EXPECT_EQ(SplitMasks(" *.nc ; *.NC;;*.ncd"), (std::vector<std::string>{"*.nc", "*.ncd"}));
    // Taken literally, *.* needs a dot and misses README. SplitMasks turns it into *, so a search
    // for it still finds names without an extension.
    EXPECT_TRUE(MaskMatches("*.*", "README") == false);
    EXPECT_EQ(SplitMasks("*.*"), (std::vector<std::string>{"*"}));
}

// Gives count + 1 lines, as the first one comes on top; the line totals in the table below depend
// on that.
std::string Lines(const std::string& first, const std::string& line, int count)
{
    std::string s = first + "\r\n";
    for (int i = 0; i < count; ++i)
        s += line + "\r\n";
    return s;
}

// The kinds are 0 for G-code, 1 for other text, 2 for APT and 3 for conversational programs.
struct KindCase {
    const char* name;
    std::string text;
    int kind;
};

class KindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTable, KindOfText)
{
    EXPECT_EQ(DetectTextKind(GetParam().text), GetParam().kind);
}

// G-code needs a third of the lines judged. 149 of the first 500 is 29.8 percent and fails, though
// 249 of all 600 would be 41.5 percent. BEGIN PGM near the start of a line outweighs 201 lines of
// text, but behind 60 dots it does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTable,
    ::testing::Values(
        KindCase{"GcodeUnderTitle", "MY PART\r\nN10 G0 X1\r\nG1 Y2\r\nX3\r\n(NOTE)\r\nM30\r\n", 0},
        KindCase{"OnlyFirstLineGcode", "G0 X1 Y1\r\nHELLO\r\nWORLD\r\n", 1},
        KindCase{"DigitNeededAfterN", "T\r\nNOTE\r\nNAME\r\nGO\r\n", 1},
        KindCase{"LeadingBlanksStripped", "T\r\n   \tN10 G1\r\n  X2\r\n", 0},
        KindCase{"Apt", "PARTNO TEST\r\nFEDRAT/100\r\nGOTO/1,2,3\r\nGOTO/4,5,6\r\nFINI\r\n", 2},
        KindCase{"Conversational", "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z\r\n2 L X+0 R0 FMAX\r\n3 L Y+5\r\n", 3},
        KindCase{"BeginPgmScores101", Lines("TITLE", "SOME TEXT", 200) + "5 BEGIN PGM X MM\r\n", 3},
        KindCase{"BeginPgmFarRightScoresOne",
                 Lines("TITLE", "SOME TEXT", 200) + std::string(60, '.') + "BEGIN PGM X MM\r\n", 1},
        KindCase{"LfCrCrStillLines", "T\n\rN10 G1\n\r\rN20 G1\n", 0},
        KindCase{"Empty", "", 1},
        // 600 lines, 249 G-code lines: 149 of them within the first 500.
        KindCase{"SixHundredLinesJudgedOn500", Lines("T", "TEXT", 350) + Lines("N1 G1", "N1 G1", 248), 1},
        // 33 of 100 lines: the share counts the title line too (33/99 would pass).
        KindCase{"ShareOverAllLinesKept", Lines("T", "TEXT", 66) + Lines("N1", "N1 G1", 32), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tree, KindOfFilesAndReadingRules)
{
    EXPECT_EQ(DetectFileKind(root + "missing"), -1);
    EXPECT_EQ(DetectFileKind(put("empty.nc", "")), 1);
    EXPECT_EQ(DetectFileKind(put("prog.nc", "%\nO1000\nn10 g0 x1\ng1 y2\n")), 0);

    std::string text;
    // With false the line ends stay CR LF and the last one is dropped. With true, in the next
    // case, letters become capitals, each CR or LF there becomes its own LF, and the last one
    // stays.
    EXPECT_EQ(ReadNCFile(put("crlf.nc", "ab\r\ncd\r\n"), text, false), 0);
    EXPECT_EQ(text, "ab\r\ncd");
    EXPECT_EQ(ReadNCFile(put("lfcrcr.nc", "a\n\r\rb\r"), text, true), 0);
    EXPECT_EQ(text, "A\n\n\nB\n");
    // The length is given because the literal would otherwise end at the NUL. Ending there loses 4
    // of the 7 bytes; in the next case it would lose 14 of 17, over the limit of 10, so the NUL
    // becomes "~" and the rest is kept.
    EXPECT_EQ(ReadNCFile(put("nul1.nc", std::string("abc\0def", 7)), text, false), 0);
    EXPECT_EQ(text, "abc"); // up to 10 bytes lost to a NUL: the text ends there
    EXPECT_EQ(ReadNCFile(put("nul2.nc", std::string("abc\0defghijklmnop", 17)), text, false), 0);
    EXPECT_EQ(text, "abc~defghijklmnop");
    // A missing file is -2 here but -1 from DetectFileKind.
    EXPECT_EQ(ReadNCFile(root + "missing", text, false), -2);
}

} // namespace
