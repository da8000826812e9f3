/*
 * Runs the document commands against a real child window, with files in a temporary directory and
 * scripted answers in place of dialogs. A test queues an answer or a file choice first, calls the
 * command, and then reads the document, the save counters and the prompts that were shown. The
 * fixture ties these together: the child gets its settings and save operations from the host, and
 * the prompter stays installed for the life of the test.
 */
#include "editor/DocumentCommands.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::Answer;

// Saving succeeds and is counted, while Save As is counted but acts as if the user had cancelled.
// A test can thus tell which way a command went.
class Host : public DocumentHost {
public:
    explicit Host(const std::string& path) : registry(path), settings(&registry) { settings.SetDefaults(); }
    RegData& regData() override { return settings; }
    bool SaveDocument(TMDIChild& c) override
    {
        ++saves;
        // Clearing the flag is what makes the document count as saved, as a real save would.
        c.text1Doc->SetModified(false);
        return true;
    }
    bool SaveAsDialog(TMDIChild&) override
    {
        ++saveAs;
        return false;
    }
    // Must be declared before the settings, which are built with a pointer to it; members are
    // initialised in the order of declaration.
    platform::Registry registry;
    RegData settings;
    int saves = 0, saveAs = 0;
};

class CommandsTest : public ::testing::Test {
protected:
    // The comma expression creates the directory before the host gets a registry path inside it.
    // The process number in the name keeps test runs going on at the same time apart. The child is
    // built last, once host and prompter are in place.
    CommandsTest()
        : dir_(fs::temp_directory_path() / ("tessik_cmds_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_), child_(host_)
    {
    }
    ~CommandsTest() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps "\r\n" and "\n" exactly as given. The temporary stream closes at the
        // end of the statement, so the file is complete when the path is returned. An existing
        // file is overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir_;
    Host host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    TMDIChild child_;
};

TEST_F(CommandsTest, ConfirmSaveBeforeChange)
{
    EXPECT_TRUE(ConfirmSaveBeforeChange(child_)); // unmodified: no question
    EXPECT_TRUE(prompter_.shown().empty());
    child_.text1Doc->SetText("X1 Y2");
    // Positions 1 to 4 of "X1 Y2" cover "1 Y". The same text has to be selected after the
    // questions and the save.
    child_.text1View->SetSelectionPositions(1, 4);
    prompter_.answer(Answer::Cancel);
    EXPECT_FALSE(ConfirmSaveBeforeChange(child_));
    prompter_.answer(Answer::Yes); // untitled: Save As, cancelled: the operation stops
    EXPECT_FALSE(ConfirmSaveBeforeChange(child_));
    EXPECT_EQ(host_.saveAs, 1);
    // With a file name set, Yes leads to a plain save instead of Save As. The document is still
    // modified at this point, because both earlier attempts ended without saving.
    child_.fileName = Write("c.nc", "X1");
    prompter_.answer(Answer::Yes);
    EXPECT_TRUE(ConfirmSaveBeforeChange(child_));
    EXPECT_EQ(host_.saves, 1);
    EXPECT_EQ(child_.text1View->SelectedText(), "1 Y");
    EXPECT_EQ(prompter_.last().defaultButton, 2);
}

TEST_F(CommandsTest, FileTimeOnlyWithTheSwitch)
{
    const std::string path = Write("t.nc", "x");
    EXPECT_EQ(GetFileWriteTime(path, host_.settings), 0u);
    host_.settings.SetFileChangeSw(true);
    EXPECT_NE(GetFileWriteTime(path, host_.settings), 0u);
    // A missing file gives 0 even with the switch on, so 0 stands for "no time known".
    EXPECT_EQ(GetFileWriteTime((dir_ / "none").string(), host_.settings), 0u);
}

TEST_F(CommandsTest, OutsideChangeAsksOnceAndReloads)
{
    host_.settings.SetFileChangeSw(true);
    const std::string path = Write("w.nc", "ONE\r\n");
    ASSERT_TRUE(child_.LoadFile(path, false));
    std::vector<TMDIChild*> all{&child_};
    EXPECT_TRUE(CheckOutsideChanges(all, host_.settings, false));
    EXPECT_TRUE(prompter_.shown().empty());
    // Changed outside: new bytes and a later time stamp (set, not waited for).
    const fs::file_time_type loaded = fs::last_write_time(path);
    Write("w.nc", "TWO\r\n");
    fs::last_write_time(path, loaded + std::chrono::seconds(2));
    // The answer is queued ahead of the minimised check, which must leave it unused for the next
    // one.
    prompter_.answer(Answer::Yes);
    EXPECT_TRUE(CheckOutsideChanges(all, host_.settings, true)); // minimised: waits
    EXPECT_TRUE(prompter_.shown().empty());
    EXPECT_TRUE(CheckOutsideChanges(all, host_.settings, false));
    EXPECT_EQ(child_.text1Doc->Text(), "TWO\r\n");
    // No second answer is queued. The change was dealt with above, so the count of prompts must
    // stay at one.
    EXPECT_TRUE(CheckOutsideChanges(all, host_.settings, false)); // same change: asked once
    EXPECT_EQ(prompter_.shown().size(), 1u);
    host_.settings.SetFileChangeSw(false);
    // The result follows the switch and does not tell whether a file changed: it was true above
    // with and without a change.
    EXPECT_FALSE(CheckOutsideChanges(all, host_.settings, false));
}

TEST_F(CommandsTest, FileInsertKeepsCaretAndInsertsTheFirstFile)
{
    child_.text1Doc->SetText("AB\r\nCD");
    child_.text1View->SetCaret(1, 1);
    const std::string first = Write("i1.nc", "X\n");
    const std::string second = Write("i2.nc", "Y\n");
    prompter_.pickFiles({first, second});
    FileInsertCommand(&child_, "/start", "");
    EXPECT_EQ(child_.text1Doc->Text(), "AB\r\nCX\r\nD");
    EXPECT_EQ(child_.text1View->CaretPosition(), child_.text1Doc->Position(1, 1));
    EXPECT_EQ(prompter_.last().file.title, "Insert a File");
    EXPECT_EQ(prompter_.last().file.initialDir, "/start");
    FileInsertCommand(nullptr, "", ""); // no window: nothing
}

// While a backplot build reads the document's text, an inserted file cannot
// go in: the insert says it failed instead of doing nothing silently.
TEST_F(CommandsTest, FileInsertIntoALentDocumentFailsAloud)
{
    child_.text1Doc->SetText("AB\r\nCD");
    const std::string file = Write("i1.nc", "X\n");
    std::string_view lent;
    // The document counts as lent for as long as this pointer is held. Resetting it further down
    // ends the loan, and the same insert then works.
    std::shared_ptr<const void> loan = child_.text1Doc->LendText(lent);
    prompter_.pickFiles({file});
    FileInsertCommand(&child_, "/start", "");
    EXPECT_EQ(child_.text1Doc->Text(), "AB\r\nCD");
    EXPECT_EQ(prompter_.last().kind, platform::ShownPrompt::Kind::Message);
    EXPECT_EQ(prompter_.last().text, "Unable to read file " + file);
    EXPECT_EQ(prompter_.last().icon, platform::Icon::Warning);

    loan.reset();
    child_.text1View->SetCaret(0, 0);
    prompter_.pickFiles({file});
    FileInsertCommand(&child_, "/start", "");
    EXPECT_EQ(child_.text1Doc->Text(), "X\r\nAB\r\nCD");
}

// The second argument and the renewal callback both have to be true for a true result; with either
// one false the answer is false.
TEST_F(CommandsTest, LockRefreshKeepsTheTimerOnlyWhenALockWasRenewed)
{
    std::vector<TMDIChild*> all{&child_};
    EXPECT_TRUE(RefreshDocumentLocks(all, true, [](const std::string&) { return true; }));
    EXPECT_FALSE(RefreshDocumentLocks(all, false, [](const std::string&) { return true; }));
    EXPECT_FALSE(RefreshDocumentLocks(all, true, [](const std::string&) { return false; }));
}

} // namespace
