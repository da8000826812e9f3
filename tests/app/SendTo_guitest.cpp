// Send To: the File items and toolbar buttons built from the entries, and
// their clicks, which copy the document into a folder or start the stand-in
// program on its file.
#include "FrameFixture.h"
#include "../platform/StandinRecord.h"

#include "platform/Process.h"
#include "settings/RegData.h"
#include "settings/SendToEntry.h"

#include <QAction>
#include <QMenu>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Tests store entries in the settings, mostly through setEntries(), which also rebuilds the menu
// and the buttons, then trigger an action and check what it did. A started program runs on its own
// and adds its pid, working folder and arguments to the file named by STANDIN_OUT, so tests poll
// that file through waitForRecord() instead of reading it right after the click. The fields of all
// starts lie in one flat list. A round that expects a fresh record removes the file first, or old
// fields would pass for new ones.
class SendTo : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        out = path("standin.out");
        qputenv("STANDIN_OUT", QByteArray::fromStdString(out));
    }
    void TearDown() override
    {
        qunsetenv("STANDIN_OUT");
        FrameFixture::TearDown();
    }
    static void setEntries(TMainForm& f, const std::vector<SendToEntry>& entries, bool localMenu = true)
    {
        // Clearing first keeps entries of a longer earlier list from surviving behind a shorter
        // one.
        f.regData->ClearSendTo();
        for (size_t i = 0; i < entries.size(); ++i)
            f.regData->SetSendTo(static_cast<int>(i), entries[i].ToText());
        // BuildSendToButtons() gets no argument, so the flag has to be in the settings before it
        // runs.
        f.regData->SetLocalMenu(localMenu);
        // As the Editor Options OK does.
        f.BuildSendToMenu(localMenu);
        f.BuildSendToButtons();
    }
    // Without the separators, sizes and indexes count entries only. Call it again after each
    // build, since a build replaces the items.
    static std::vector<QAction*> itemsOf(QMenu* menu)
    {
        std::vector<QAction*> out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                out.push_back(a);
        return out;
    }
    // The stand-in's fields of every start: pid, working folder, arguments.
    std::vector<std::vector<std::string>> records() const
    {
        std::vector<std::string> fields = standinFields(out);
        if (fields.empty())
            return {};
        // One inner vector holds the fields of all starts, so the outer size is 0 or 1. Starts are
        // counted by dividing: 6 fields at 3 per start are 2 starts.
        return {fields};
    }
    // The fields of the first start once the stand-in has written at least `minFields`.
    std::vector<std::string> waitForRecord(size_t minFields = 1) const
    {
        std::vector<std::string> got;
        testwait::Until([&] {
            auto r = records();
            // The count runs over all starts together. A record still too short is not taken over,
            // so a timeout gives an empty vector and not half a record.
            if (!r.empty() && r.front().size() >= minFields)
                got = r.front();
            return !got.empty();
        });
        return got;
    }
    std::string uniqueStandin()
    {
        // Run-once entries look for a running program by its name, so this copy carries one tied
        // to the test process: pid 123456 gives st23456q.
        const std::string p = path("st" + std::to_string(::getpid() % 100000) + "q");
        fs::copy_file(TESSIK_STANDIN, p, fs::copy_options::overwrite_existing);
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    // The quoted form of a path inside a command.
    static std::string quoted(const std::string& p) { return "\"" + p + "\""; }

    std::string out;
};

TEST_F(SendTo, ItemsAndButtonsFollowTheEntriesAndAreReplacedOnEachBuild)
{
    TMainForm* f = frame();
    f->FormShow();
    QAction* single = f->Action("mnuFLocal");
    QAction* mult = f->mnuFLocalMult->menuAction();
    QAction* button = f->Action("ButtonSingleSendTo");
    QAction* drop = f->Action("ButtonSendToMult");
    // In the order single item, submenu, single button, drop-down button. One entry shows the
    // first and third, two entries the second and fourth.
    auto shown = [&] { return std::vector<bool>{single->isVisible(), mult->isVisible(), button->isVisible(), drop->isVisible()}; };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false})) << "no entries at start";

    setEntries(*f, {{"Viewer", "viewer &fn", "Show it", "T"}});
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(single->text(), "Viewer");
    EXPECT_EQ(single->statusTip(), "Show it");
    EXPECT_EQ(button->toolTip(), "Show it");

    // The second round builds the same two entries again; items left from the first would make
    // four.
    for (int round = 0; round < 2; ++round) {
        setEntries(*f, {{"Viewer", "viewer &fn", "Show it", ""}, {"Backup", "/tmp/x/", "Copy it", ""}});
        EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true}));
        EXPECT_EQ(mult->text(), "Send To");
        ASSERT_EQ(itemsOf(f->mnuFLocalMult).size(), 2u) << "round " << round;
        EXPECT_EQ(itemsOf(f->mnuFLocalMult)[1]->text(), "Backup");
        EXPECT_EQ(itemsOf(f->mnuFLocalMult)[1]->statusTip(), "Copy it");
        ASSERT_EQ(itemsOf(drop->menu()).size(), 2u) << "round " << round;
        EXPECT_EQ(itemsOf(drop->menu())[0]->text(), "Viewer");
    }

    setEntries(*f, {{"Viewer", "viewer &fn", "Show it", ""}, {"Backup", "/tmp/x/", "Copy it", ""}}, false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false})) << "LocalMenu off";

    // Entries after an empty one do not count.
    f->regData->ClearSendTo();
    f->regData->SetSendTo(0, SendToEntry{"A", "a", "", ""}.ToText());
    // Slot 1 stays empty, so counting ends at one entry and the single item shows A.
    f->regData->SetSendTo(2, SendToEntry{"C", "c", "", ""}.ToText());
    f->regData->SetLocalMenu(true);
    f->BuildSendToMenu(true);
    f->BuildSendToButtons();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(single->text(), "A");
}

TEST_F(SendTo, StoredEntriesAreBuiltAtStart)
{
    TMainForm* f = frame();
    f->regData->SetSendTo(0, SendToEntry{"One", "one", "", ""}.ToText());
    f->regData->SetSendTo(1, SendToEntry{"Two", "two", "", ""}.ToText());
    f->regData->SetLocalMenu(true);
    ASSERT_TRUE(f->regData->Save());
    // Save() must come before this. The next frame knows the entries only from the stored
    // settings, and the test calls no build for it.
    frames.clear();
    TMainForm* g = frame();
    EXPECT_TRUE(g->mnuFLocalMult->menuAction()->isVisible());
    EXPECT_EQ(itemsOf(g->mnuFLocalMult).size(), 2u);
    EXPECT_TRUE(g->Action("ButtonSendToMult")->isVisible());
}

TEST_F(SendTo, FolderCommandWritesACopyAndLeavesTheWindowAlone)
{
    const std::string doc = write("p1.nc", "G0 X1\r\nG1 X2\r\n");
    const std::string target = path("out");
    fs::create_directory(target);
    TMainForm* f = frame({doc});
    f->FormShow();
    DocWindow* w = f->ActiveDocWindow();
    w->Document().InsertText(0, "N5 ");
    // The command is a folder path with a slash at its end. The copy takes the text in the window,
    // with the unsaved N5, while the file on disk keeps the old text.
    setEntries(*f, {{"Backup", target + "/", "", ""}});
    f->Action("mnuFLocal")->trigger();
    std::ifstream copy(target + "/p1.nc", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()),
              "N5 G0 X1\r\nG1 X2\r\n");
    EXPECT_EQ(w->FileName(), doc);
    EXPECT_TRUE(w->Document().Modified());
    std::ifstream original(doc, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>()),
              "G0 X1\r\nG1 X2\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SendTo, FileNameReachesTheProgramAsOneUnchangedArgumentEachTime)
{
    for (const std::string name : {"a b.nc", "it's \"q\";$HOME `id`.nc"}) {
        // Four fields left from the first name would satisfy waitForRecord(4) at once in the
        // second round.
        fs::remove(out);
        const std::string doc = write(name, "G0 X1\r\nG1 X2\r\n");
        TMainForm* f = frame({doc});
        f->FormShow();
        // The marker is replaced both alone and inside an argument. Blanks, quotes, $ and
        // backticks in the name must not be split or expanded, so pid, folder and two arguments
        // make exactly 4 fields.
        setEntries(*f, {{"Show", quoted(TESSIK_STANDIN) + " &fn --file=&fn", "", ""}, {"Other", "x", "", ""}});
        itemsOf(f->Action("ButtonSendToMult")->menu())[0]->trigger();
        const std::vector<std::string> rec = waitForRecord(4);
        ASSERT_EQ(rec.size(), 4u) << name;
        EXPECT_EQ(rec[2], doc);
        EXPECT_EQ(rec[3], "--file=" + doc);
        EXPECT_TRUE(prompts.shown().empty());
        frames.clear();
    }
}

TEST_F(SendTo, WithoutADocumentTheMarkerIsPassedAsWritten)
{
    TMainForm* f = frame();
    setEntries(*f, {{"Show", quoted(TESSIK_STANDIN) + " &fn", "", ""}});
    // FormShow() is not called here and no window exists; the save test below calls it on an empty
    // frame and gets an untitled document.
    ASSERT_TRUE(f->DocWindows().empty());
    f->Action("ButtonSingleSendTo")->trigger();
    const std::vector<std::string> rec = waitForRecord(3);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[2], "&fn");
}

TEST_F(SendTo, ModifiedDocumentIsSavedFirstOrNothingRuns)
{
    const std::string doc = write("p.nc", "G0 X1\r\nG1 X2\r\n");
    TMainForm* f = frame({doc});
    f->FormShow();
    DocWindow* w = f->ActiveDocWindow();
    setEntries(*f, {{"Show", quoted(TESSIK_STANDIN) + " &fn", "", ""}});
    w->Document().InsertText(0, "N1 ");

    prompts.answer(platform::Answer::Cancel);
    f->Action("mnuFLocal")->trigger();
    EXPECT_EQ(prompts.last().text, doc + "\n\nFile has been changed. Do you want to save it?");
    EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompts.last().defaultButton, 2);

    prompts.answer(platform::Answer::Yes);
    f->Action("mnuFLocal")->trigger();
    ASSERT_EQ(waitForRecord(3).size(), 3u);
    EXPECT_FALSE(w->Document().Modified());
    std::ifstream saved(doc, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>()),
              "N1 G0 X1\r\nG1 X2\r\n");
    EXPECT_EQ(records().size(), 1u) << "Cancel started nothing";

    // An untitled document answered No, or whose Save As is cancelled, sends nothing.
    frames.clear();
    // Removes the record of the Yes case, so that any field found at the end comes from this part.
    fs::remove(out);
    TMainForm* g = frame();
    g->FormShow();
    ASSERT_NE(g->ActiveDocWindow(), nullptr);
    g->ActiveDocWindow()->Document().InsertText(0, "G0 X1\r\n");
    setEntries(*g, {{"Show", quoted(TESSIK_STANDIN) + " &fn", "", ""}});
    prompts.clear();
    prompts.answer(platform::Answer::No);
    g->Action("mnuFLocal")->trigger();
    EXPECT_EQ(prompts.last().text, "New file - must be saved before it can be sent. Do you want to save it?");
    prompts.answer(platform::Answer::Yes).cancelDialog();
    g->Action("mnuFLocal")->trigger();
    EXPECT_EQ(prompts.last().kind, platform::ShownPrompt::Kind::SaveFile);
    QThread::msleep(100); // room for a start that must not come
    EXPECT_TRUE(records().empty());
}

TEST_F(SendTo, RunOnceEntryStartsNothingWhileItsProgramRuns)
{
    const std::string program = uniqueStandin();
    struct Case {
        const char* flag;
        size_t starts;
    };
    // F and an empty flag allow a second start beside the running one; T and TRUE both block it.
    for (const Case c : {Case{"F", 2}, Case{"", 2}, Case{"T", 1}, Case{"TRUE", 1}}) {
        fs::remove(out);
        TMainForm* f = frame();
        setEntries(*f, {{"Stay", quoted(program) + " --stay", "", c.flag}});
        f->Action("mnuFLocal")->trigger();
        // The first program must be up before the second trigger, or a run-once entry would find
        // nothing running.
        ASSERT_FALSE(waitForRecord().empty());
        f->Action("mnuFLocal")->trigger();
        // One start is already recorded, so the wait below would end at once without noticing a
        // late second one.
        if (c.starts == 1)
            QThread::msleep(150); // room for a second start that must not come
        size_t pids = 0;
        testwait::Until([&] {
            auto r = records();
            pids = r.empty() ? 0 : r.front().size() / 3; // pid, folder, "--stay" per start
            return pids >= c.starts;
        });
        EXPECT_EQ(pids, c.starts) << "flag \"" << c.flag << "\"";
        // With three fields per start the pids stand at 0 and 3. The programs were started to
        // stay, so they are killed here.
        for (const auto& r : records())
            for (size_t i = 0; i < r.size(); i += 3)
                ::kill(std::atoi(r[i].c_str()), SIGKILL);
        // kill() can return before the process is gone, and a program still found running would
        // block the first start of a T case.
        EXPECT_TRUE(testwait::Until([&] { return !f->IsProgramRunning(quoted(program)); }))
            << "the next case starts with the program ended";
        frames.clear();
    }
}

TEST_F(SendTo, RunOnceComparesTheWholeProgramName)
{
    // Two programs whose names share far more than 15 characters: the one
    // running does not stop the other from starting.
    const std::string base = "st" + std::to_string(::getpid() % 100000) + "_long_program_name_";
    std::vector<std::string> programs;
    for (const char* end : {"A", "B"}) {
        programs.push_back(path(base + end));
        fs::copy_file(TESSIK_STANDIN, programs.back(), fs::copy_options::overwrite_existing);
        fs::permissions(programs.back(), fs::perms::owner_all);
    }
    const platform::StartResult other = platform::startDetached({programs[1], {"--stay"}, {}});
    ASSERT_TRUE(other.started) << other.error;
    ASSERT_FALSE(waitForRecord(3).empty());
    TMainForm* f = frame();
    setEntries(*f, {{"Once", quoted(programs[0]) + " --stay", "", "T"}});
    f->Action("mnuFLocal")->trigger();
    // Three fields come from each program. If the running one were taken for the other, the fourth
    // field would not come and the result would be empty.
    EXPECT_EQ(waitForRecord(6).size(), 6u) << "pid, folder and --stay of both programs";
    for (const auto& r : records())
        for (size_t i = 0; i < r.size(); i += 3)
            ::kill(std::atoi(r[i].c_str()), SIGKILL);
}

TEST_F(SendTo, ViewAndRestrictedModesOfferNoSendTo)
{
    const std::string file = write("part.nc", "G1 X1\r\n");
    {
        // A normal frame first saves two entries, so the modes below start with something to offer
        // and must hide it by themselves.
        TMainForm* f = frame();
        setEntries(*f, {{"Viewer", quoted(TESSIK_STANDIN) + " &fn", "", ""}, {"Backup", path("copies") + "/", "", ""}});
        ASSERT_TRUE(f->regData->Save());
        frames.clear();
    }
    for (const char* mode : {"-v", "-m"}) {
        TMainForm* f = frame({mode, file});
        f->FormShow();
        auto shown = [&] {
            return std::vector<bool>{f->Action("mnuFLocal")->isVisible(), f->mnuFLocalMult->menuAction()->isVisible(),
                                     f->Action("ButtonSingleSendTo")->isVisible(),
                                     f->Action("ButtonSendToMult")->isVisible()};
        };
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false})) << mode;
        // Rebuilt as the Editor Options OK does, one entry: still nothing.
        setEntries(*f, {{"Viewer", quoted(TESSIK_STANDIN) + " &fn", "", ""}});
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false})) << mode;
        f->Action("mnuFLocal")->trigger();
        frames.clear();
    }
    runEventsFor(200);
    EXPECT_TRUE(records().empty()) << "no program was started";
}

TEST_F(SendTo, StartFailureShowsTheSystemsReason)
{
    TMainForm* f = frame();
    // Nothing is created at this path, so the start fails, and the system's text for a missing
    // file is shown by the time trigger() returns.
    setEntries(*f, {{"Missing", path("nothing-here") + " &fn", "", ""}});
    f->Action("mnuFLocal")->trigger();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().caption, "Windows error message:");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
    EXPECT_NE(prompts.last().text.find("No such file"), std::string::npos) << prompts.last().text;

    // The quote is not closed, so no program name can be read; a fixed text appears in place of
    // the system's reason.
    setEntries(*f, {{"Broken", "\"unclosed &fn", "", ""}});
    f->Action("mnuFLocal")->trigger();
    EXPECT_EQ(prompts.last().text, "Error attempting to execute - review specified exe name");
}

} // namespace
