/*
 * Checks the prompter that answers from a script in place of a user. Replies are queued first and
 * handed out in order, each to a request of its own kind, while the requests are recorded for
 * later checks. ScopedPrompter makes the script the one that prompter() returns. When the queue is
 * empty a default is given and counted. Windows filter texts, which file requests carry, are
 * parsed and matched here too.
 */
#include "platform/FileFilter.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

TEST(ScriptedPrompter, AnswersInOrderAndRecordsWhatWasShown)
{
    ScriptedPrompter sp;
    // The replies are queued in the order of the four calls below; another order would give a call
    // a reply of the wrong kind.
    sp.answer(Answer::No).pickTask(102).pickFiles({"/x/a.nc", "/x/b.nc"}, 2).pickFolder("/data");
    ScopedPrompter use(sp);

    EXPECT_EQ(prompter().ask("Zolt Tessik", "Save?", Buttons::YesNoCancel, Icon::Question, 2), Answer::No);
    TaskRequest t;
    t.caption = "Replace All";
    t.text = "How do you want to proceed?";
    t.buttons = {{101, "All"}, {102, "From cursor"}, {103, "Cancel"}};
    EXPECT_EQ(prompter().task(t), 102);
    FileRequest f;
    f.title = "Open a File";
    f.filter = "NC|*.nc|All Files (*.*)|*.*";
    f.multiSelect = true;
    FileResult r = prompter().openFile(f);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.file(), "/x/a.nc");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(prompter().chooseFolder({"Locate Folder", "/"}), "/data");

    ASSERT_EQ(sp.shown().size(), 4u);
    const ShownPrompt& m = sp.shown()[0];
    EXPECT_EQ(m.kind, ShownPrompt::Kind::Message);
    EXPECT_EQ(m.caption, "Zolt Tessik");
    EXPECT_EQ(m.text, "Save?");
    EXPECT_EQ(m.icon, Icon::Question);
    EXPECT_EQ(m.defaultButton, 2);
    EXPECT_EQ(m.buttonCaptions, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(sp.shown()[1].buttonCaptions[2], "Cancel");
    EXPECT_EQ(sp.shown()[2].file.filter, f.filter);
    EXPECT_EQ(sp.last().kind, ShownPrompt::Kind::Folder);
    EXPECT_EQ(sp.pending(), 0u);
    EXPECT_EQ(sp.unanswered(), 0);
}

TEST(ScriptedPrompter, AnEmptyScriptTakesDefaultsAndCountsThem)
{
    ScriptedPrompter sp;
    // The default button counts from 0, so 1 in YesNo is No.
    EXPECT_EQ(sp.message({"c", "t", Icon::Warning, Buttons::YesNo, 1}), Answer::No);
    EXPECT_EQ(sp.message({"c", "t", Icon::Error, Buttons::Ok, 0}), Answer::Ok);
    TaskRequest t;
    t.cancelId = 103;
    EXPECT_EQ(sp.task(t), 103);
    EXPECT_FALSE(sp.saveFile({}).accepted);
    EXPECT_EQ(sp.chooseFolder({}), "");
    // Each of the five calls above found an empty script, those that returned a cancelled result
    // included.
    EXPECT_EQ(sp.unanswered(), 5);
}

TEST(ScriptedPrompter, AReplyOfTheWrongKindIsAnError)
{
    ScriptedPrompter sp;
    sp.pickFiles({"/a"});
    EXPECT_THROW(sp.message({"c", "Really?", Icon::Question, Buttons::YesNo, 0}), std::logic_error);
    // The refused reply is used up by the throw. Were pickFiles still queued, openFile would take
    // it and succeed; instead it meets the Yes and throws, and the call after that gets
    // cancelDialog.
    sp.answer(Answer::Yes).cancelDialog();
    EXPECT_THROW(sp.openFile({}), std::logic_error);
    EXPECT_FALSE(sp.openFile({}).accepted);
}

TEST(Prompter, WithoutAnInstalledPrompterTheDefaultButtonAnswers)
{
    EXPECT_EQ(prompter().ask("c", "headless question", Buttons::YesNoCancel, Icon::Question, 1), Answer::No);
    EXPECT_FALSE(prompter().openFile({}).accepted);
}

TEST(FileFilter, ParsesTheWindowsFilterText)
{
    // The text is read as pairs of description and patterns, so the last part, which has no
    // patterns, is dropped. Blanks around a pattern go, but its letter case stays.
    auto f = parseFileFilter("NC Files (*.nc;*.tap)|*.nc; *.TAP |All Files (*.*)|*.*|Dangling");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].description, "NC Files (*.nc;*.tap)");
    EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.nc", "*.TAP"}));
    EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.*"}));
    EXPECT_TRUE(parseFileFilter("").empty());

    // Letter case does not matter on either side: PART.NC fits *.nc, and x.tap fits *.TAP.
    EXPECT_TRUE(matchesFileFilter("PART.NC", f[0].patterns));
    EXPECT_TRUE(matchesFileFilter("x.tap", f[0].patterns));
    EXPECT_FALSE(matchesFileFilter("x.txt", f[0].patterns));
    // As on Windows, *.* also takes a name without a dot.
    EXPECT_TRUE(matchesFileFilter("noext", f[1].patterns));
}

namespace {
// Keeps the path it is told to print to, so an empty file shows that a cancelled dialog left the
// printer alone.
struct FakePrinter final : PrinterSetup {
    std::string file;
    void setOutputFile(const std::string& path) override { file = path; }
    std::string printerName() const override { return "fake"; }
};
} // namespace

TEST(ScriptedPrompter, PrintDialogPrintsToTheScriptedFileOrCancels)
{
    ScriptedPrompter sp;
    // Three replies for the first three calls: a file, a cancel, and an answer of the wrong kind
    // that must throw.
    sp.pickPrinter("/tmp/out.pdf").cancelDialog().answer(Answer::Ok);
    ScopedPrompter use(sp);
    FakePrinter p;
    PrintRequest req;
    req.title = "Print";
    EXPECT_TRUE(prompter().choosePrinter(p, req));
    EXPECT_EQ(p.file, "/tmp/out.pdf");
    EXPECT_EQ(sp.last().kind, ShownPrompt::Kind::Print);
    EXPECT_EQ(sp.last().caption, "Print");
    FakePrinter q;
    EXPECT_FALSE(prompter().choosePrinter(q, req));
    EXPECT_EQ(q.file, "");
    // A reply of another kind is a mistake of the test.
    EXPECT_THROW(prompter().choosePrinter(q, req), std::logic_error);
    EXPECT_FALSE(prompter().choosePrinter(q, req));  // empty script: cancelled
    EXPECT_EQ(sp.unanswered(), 1);
    // Without a prompter installed nothing is chosen.
    setPrompter(nullptr);
    EXPECT_FALSE(prompter().choosePrinter(q, req));
    // The script goes back in place before the scope of use ends.
    setPrompter(&sp);
}
