/*
 * Checks what is prepared for a run: the work file with its line marks, the configurations found,
 * the arguments and the folder that holds the files. The work file and the result share a folder
 * and a base name, and both go when the RunFolder object does.
 */
#include "app/KorvRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(KorvRun, WorkFileMarksEachLine)
{
    const std::vector<std::string> doc{"N1", "N2", "N3", "N4", ""};
    auto line = [&doc](int i) { return doc[static_cast<size_t>(i)]; };
    Korv::Marks marks;
    marks.caretLine = 0;
    marks.selFirst = 0; // first selected line and caret: S wins
    marks.selLast = 2;
    marks.breakpoints = {2, 0, 2};
    // Each breakpoint entry adds a B, so the repeated 2 gives BB before the E of the last selected
    // line. The empty last line still gets its colon.
    EXPECT_EQ(Korv::WorkFileText(5, line, marks), "BS:N1\r\n:N2\r\nBBE:N3\r\n:N4\r\n:\r\n");
    // With -1 for the selection there is no S or E, and the caret line shows its C.
    EXPECT_EQ(Korv::WorkFileText(2, line, Korv::Marks{1, -1, -1, {}}), ":N1\r\nC:N2\r\n");
}

TEST(KorvRun, ConfigurationsAndCaptions)
{
    const fs::path dir = fs::temp_directory_path() / ("korvrun-" + std::to_string(::getpid()));
    // sub.cfg is a folder, so it must not be listed despite its name.
    fs::create_directories(dir / "posts" / "sub.cfg");
    for (const char* name : {"mill.cfg", "Lathe.CFG", ".cfg", "notes.txt", "b.cfgx"})
        std::ofstream(dir / "posts" / name) << "x";
    EXPECT_EQ(Korv::PostConfigs(dir.string()), (std::vector<std::string>{"Lathe.CFG", "mill.cfg"}));
    EXPECT_TRUE(Korv::PostConfigs((dir / "none").string()).empty());
    fs::remove_all(dir);
    EXPECT_EQ(Korv::ItemCaption("mill.cfg"), "mill...");
    EXPECT_TRUE(Korv::IsDebugConfig("debug.Cfg"));
    EXPECT_FALSE(Korv::IsDebugConfig("debug.cfg.old"));
    EXPECT_EQ(Korv::Arguments("/t/w.tmp", "mill.cfg", "/t/w.bpx"),
              (std::vector<std::string>{"/t/w.tmp", "/mill.cfg", "//t/w.bpx"}));
}

TEST(KorvRun, RunFolderIsPrivateAndGoesWithItsFiles)
{
    std::string folder, work;
    {
        Korv::RunFolder run;
        std::string error;
        ASSERT_TRUE(run.WriteWork(":G0 X1\r\n", &error)) << error;
        work = run.workPath();
        folder = fs::path(work).parent_path().string();
        struct stat st;
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(run.resultPath(), work.substr(0, work.rfind('.')) + ".bpx");
        // The result file is made here because cleaning up must remove it as well; a folder that
        // still holds a file cannot be removed.
        std::ofstream(run.resultPath()) << "result";
    }
    EXPECT_FALSE(fs::exists(work));
    EXPECT_FALSE(fs::exists(folder));
}
