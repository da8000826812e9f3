// What Save checks before it writes, through Ctrl+S and the menu: a file that
// another program changed since it was read or saved, a file made read-only,
// a file that did not look like a program; and the line ends a file is saved
// with.
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
#include "app/PathParts.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "settings/RegData.h"
#include "editor/SaveLeftovers.h"
#include "settings/forms/frmEOptions.h"
#include "support/InterruptedSave.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

class SaveChecks : public FrameFixture {
protected:
    DocWindow* openThroughMenu(TMainForm& f, const std::string& p)
    {
        prompts.pickFiles({p});
        f.Action("mnuFOpen")->trigger();
        return f.ActiveDocWindow();
    }
    static void key(DocWindow& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(&w.View(), k, m);
        QCoreApplication::processEvents();
    }
    static void type(DocWindow& w, const char* text)
    {
        QTest::keyClicks(&w.View(), QString::fromLatin1(text));
        QCoreApplication::processEvents();
    }
    // Shown messages, counted from the first.
    size_t messages() const
    {
        size_t n = 0;
        for (const auto& s : prompts.shown())
            n += s.kind == platform::ShownPrompt::Kind::Message;
        return n;
    }
    static void setModified(const std::string& p, time_t seconds)
    {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimes(p.c_str(), times), 0);
    }
};

// Another program's change is never overwritten without a question, whatever
// the watch setting says: appended text, a file replaced by one of the same
// bytes (a new inode) and a file only touched all ask; No keeps the file and
// the edit, Yes writes the edit; after a save of its own the next save asks
// nothing.
TEST_F(SaveChecks, AFileChangedByAnotherProgramIsReplacedOnlyAfterAQuestion)
{
    const struct {
        const char* name;
        void (*change)(const std::string& p);
    } cases[] = {
        {"appended",
         [](const std::string& p) {
             std::FILE* out = std::fopen(p.c_str(), "ab");
             std::fputs("X\r\n", out);
             std::fclose(out);
         }},
        {"replaced",
         [](const std::string& p) {
             std::string same;
             platform::AtomicFile::Read(p, same);
             ASSERT_TRUE(platform::AtomicFile::Write(p, same));
         }},
        {"touched", [](const std::string& p) { setModified(p, 1000000000); }},
    };
    TMainForm* f = activeFrame();
    ASSERT_FALSE(f->regData->GetFileChangeSw()); // off, as after installation
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write(std::string(c.name) + ".nc", "N10 G0 X1\r\n");
        DocWindow* w = openThroughMenu(*f, p);
        ASSERT_EQ(w->FileName(), p);
        c.change(p);
        const std::string outside = bytesOf(p);
        type(*w, "N5 ");
        const size_t before = messages();
        prompts.answer(platform::Answer::No);
        key(*w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(messages(), before + 1);
        EXPECT_NE(prompts.last().text.find("Another program has changed or replaced this file"), std::string::npos)
            << prompts.last().text;
        EXPECT_EQ(prompts.last().text.rfind(p, 0), 0u);
        EXPECT_EQ(bytesOf(p), outside);
        EXPECT_TRUE(w->Document().Modified());

        prompts.answer(platform::Answer::Yes);
        f->Action("mnuFSave")->trigger();
        EXPECT_EQ(bytesOf(p), "N5 N10 G0 X1\r\n");
        EXPECT_FALSE(w->Document().Modified());
        type(*w, "N1 ");
        key(*w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(bytesOf(p), "N5 N1 N10 G0 X1\r\n");
        EXPECT_EQ(messages(), before + 2);
        EXPECT_EQ(prompts.pending(), 0u);
    }
}

// Turning "Notify if another program overwrites file" on in Editor Options
// watches the files already open at once, from the state they were read in.
TEST_F(SaveChecks, TurningTheWatchOnWatchesTheOpenFilesAtOnce)
{
    const std::string p = write("open.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    ASSERT_EQ(w->LastWriteTime(), 0);
    {
        std::FILE* out = std::fopen(p.c_str(), "ab");
        std::fputs("N20\r\n", out);
        std::fclose(out);
    }
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TeditOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        d->ckWarnExtPgmChg->setChecked(true);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    f->Action("mnuOEditor")->trigger();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(f->FileChangedOutsideEditorTimer->isActive());
    f->FileChangedOutsideEditorTimer->setInterval(20);
    prompts.answer(platform::Answer::Yes);
    ASSERT_TRUE(waitFor([&] { return messages() > 0 && prompts.pending() == 0; }));
    EXPECT_NE(prompts.last().text.find("File has been changed elsewhere. Reload it?"), std::string::npos)
        << prompts.last().text;
    EXPECT_EQ(w->Document().Text(), "N10\r\nN20\r\n");
}

// A file made read-only while it is open is not saved: the message names the
// file and the system's reason, file and edit stay.
TEST_F(SaveChecks, AFileMadeReadOnlyAfterOpeningIsNotSaved)
{
    const std::string p = write("locked.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    ASSERT_FALSE(w->IsReadOnly());
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    type(*w, "N5 ");
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.last().text, "Unable to save " + p + "\nPermission denied");
    EXPECT_EQ(bytesOf(p), "N10\r\n");
    EXPECT_TRUE(w->Document().Modified());
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(p), "N5 N10\r\n");
}

// A program in a shared folder keeps its owner, group and mode through
// Ctrl+S, and its second hard link shows the saved text (run as the superuser
// the file first goes to another user and group, as a colleague's file would).
TEST_F(SaveChecks, ASharedFileKeepsItsOwnerGroupModeAndLinks)
{
    const std::string p = write("shared.nc", "N10\r\n"), q = path("second-name.nc");
    ASSERT_EQ(::link(p.c_str(), q.c_str()), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(p.c_str(), 12345, 23456), 0);
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    ASSERT_FALSE(w->IsReadOnly());
    type(*w, "N5 ");
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w->Document().Modified());
    EXPECT_EQ(bytesOf(q), "N5 N10\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(p.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
}

// A file is saved with the line ends it had after an edit taken back, mixed
// ones included; after new lines are typed the other lines keep theirs and
// the new ones take the file's most common line end; a new document gets
// CR LF.
TEST_F(SaveChecks, LineEndsOfTheFileAreKept)
{
    const struct {
        const char* name;
        std::string file;
        std::string saved; // after an edit taken back
        std::string typed; // after typing Enter + "N15" at the end of line 1
    } cases[] = {
        {"lf", "N10\nN20\n", "N10\nN20\n", "N10\nN15\nN20\n"},
        {"cr", "N10\rN20\r", "N10\rN20\r", "N10\rN15\rN20\r"},
        {"crlf", "N10\r\nN20\r\n", "N10\r\nN20\r\n", "N10\r\nN15\r\nN20\r\n"},
        // Mixed: each line keeps its own end, a new line takes the most
        // common one (CR LF before LF on a tie).
        {"mixed", "N10\nN20\r\n", "N10\nN20\r\n", "N10\nN15\r\nN20\r\n"},
        {"mostlyCr", "N10\rN20\rN30\n", "N10\rN20\rN30\n", "N10\rN15\rN20\rN30\n"},
        // LF CR CR reads as three line ends and is written back as it was.
        {"lfCrCr", "N10\n\r\rN20\n", "N10\n\r\rN20\n", "N10\nN15\n\r\rN20\n"},
        {"lfNoFinalEnd", "N10\nN20", "N10\nN20", "N10\nN15\nN20"},
    };
    TMainForm* f = activeFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write(std::string(c.name) + ".nc", c.file);
        DocWindow* w = openThroughMenu(*f, p);
        ASSERT_EQ(w->FileName(), p);
        type(*w, "X");
        key(*w, Qt::Key_Z, Qt::ControlModifier);
        w->Document().SetModified(true);
        key(*w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(bytesOf(p), c.saved);
        key(*w, Qt::Key_End);
        key(*w, Qt::Key_Return);
        type(*w, "N15");
        key(*w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(bytesOf(p), c.typed);
    }
    const std::string n = path("new.nc");
    f->Action("mnuFNew")->trigger();
    DocWindow* w = f->ActiveDocWindow();
    type(*w, "N10");
    key(*w, Qt::Key_Return);
    type(*w, "N20");
    prompts.pickFiles({n});
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(n), "N10\r\nN20");
}

// A file opened after "Open it as text anyway?" is typed as text, and Save
// asks before writing it (once): No leaves the file as it was.
TEST_F(SaveChecks, ABinaryFileOpenedAsTextAsksBeforeItIsSaved)
{
    std::string binary;
    for (int i = 0; i < 2000; ++i)
        binary += static_cast<char>(i % 32 == 10 ? 'A' : i % 31 + 1);
    binary += "\n\r\n\r"; // mixed line ends
    const std::string p = write("prog.bin", binary);
    TMainForm* f = activeFrame();
    prompts.pickFiles({p}).answer(platform::Answer::Yes);
    f->Action("mnuFOpen")->trigger();
    EXPECT_NE(prompts.last().text.find("Saving it from the editor may change it"), std::string::npos)
        << prompts.last().text;
    DocWindow* w = f->ActiveDocWindow();
    ASSERT_EQ(w->FileName(), p);
    EXPECT_EQ(w->DocType(), 1);
    EXPECT_EQ(f->ListFiletypes->currentIndex(), 1);

    w->Document().SetModified(true);
    const size_t before = messages();
    prompts.answer(platform::Answer::No);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages(), before + 1);
    EXPECT_EQ(prompts.last().text, p + "\n\nThis file does not look like a program. Saving it from the editor may "
                                       "change it: edited lines may get other line ends. Save it anyway?");
    EXPECT_EQ(bytesOf(p), binary);
    EXPECT_TRUE(w->Document().Modified());

    prompts.answer(platform::Answer::Yes);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(p), binary); // the text as read: every byte as it was
    w->Document().SetModified(true);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages(), before + 2);
}

// After an edit, the question of the outside-change watch says that the
// edits go, with No as its default; Yes reloads as one undo step: Ctrl+Z
// brings the edited text back. An unmodified document is asked as before.
TEST_F(SaveChecks, ReloadingAModifiedDocumentSaysTheEditsGoAndCanBeUndone)
{
    const std::string p = write("watched.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    f->regData->SetFileChangeSw(true);
    DocWindow* w = openThroughMenu(*f, p);
    w->SetLastWriteTime(static_cast<int64_t>(f->GetFileWriteTime(p)));
    f->FileChangedOutsideEditorTimer->setInterval(20);
    f->FileChangedOutsideEditorTimer->start();
    type(*w, "N5 ");
    auto changeOutside = [&](const char* text, time_t when) {
        write("watched.nc", text);
        setModified(p, when);
    };

    changeOutside("N20\r\n", 1000000000);
    prompts.answer(platform::Answer::No);
    ASSERT_TRUE(waitFor([&] { return messages() == 1 && prompts.pending() == 0; }));
    EXPECT_EQ(prompts.last().text, p + "\n\nFile has been changed elsewhere. Reload it and discard your changes?");
    EXPECT_EQ(prompts.last().defaultButton, 1);
    EXPECT_EQ(w->Document().Text(), "N5 N10\r\n");

    changeOutside("N30\r\n", 1000000100);
    prompts.answer(platform::Answer::Yes);
    ASSERT_TRUE(waitFor([&] { return messages() == 2 && prompts.pending() == 0; }));
    EXPECT_EQ(w->Document().Text(), "N30\r\n");
    EXPECT_FALSE(w->Document().Modified());
    key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Document().Text(), "N5 N10\r\n");
    EXPECT_TRUE(w->Document().Modified());
    w->Document().Redo();

    changeOutside("N40\r\n", 1000000200);
    prompts.answer(platform::Answer::Yes);
    ASSERT_TRUE(waitFor([&] { return messages() == 3 && prompts.pending() == 0; }));
    EXPECT_EQ(prompts.last().text, p + "\n\nFile has been changed elsewhere. Reload it?");
    EXPECT_EQ(w->Document().Text(), "N40\r\n");
}

// A file deleted while it is open is not made again by Ctrl+S without a
// question: No leaves it gone, Yes writes it.
TEST_F(SaveChecks, AFileDeletedWhileOpenIsSavedOnlyAfterAQuestion)
{
    const std::string p = write("deleted.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    ASSERT_EQ(::unlink(p.c_str()), 0);
    type(*w, "N5 ");
    prompts.answer(platform::Answer::No);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages(), 1u);
    EXPECT_EQ(prompts.last().text, p + "\n\nThis file has been deleted or moved away since it was opened or last "
                                       "saved. Save the text in the editor under this name again?");
    EXPECT_EQ(prompts.last().defaultButton, 1);
    EXPECT_EQ(::access(p.c_str(), F_OK), -1);
    EXPECT_TRUE(w->Document().Modified());
    prompts.answer(platform::Answer::Yes);
    key(*w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(p), "N5 N10\r\n");
    EXPECT_FALSE(w->Document().Modified());
}

// A folder where no file can be made, for as long as it lives: read-only for
// a user, immutable for the superuser (who may write into any folder whose
// mode forbids it). Empty reason() when the file system cannot make one.
class LockedFolder {
public:
    explicit LockedFolder(std::string folder) : folder_(std::move(folder))
    {
        if (::geteuid() != 0) {
            locked_ = ::chmod(folder_.c_str(), 0555) == 0;
        } else if (const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                locked_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        // What the system says to a file made there.
        const std::string probe = folder_ + "/probe";
        const int fd = locked_ ? ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) : -1;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        } else if (locked_) {
            reason_ = std::strerror(errno);
        }
    }
    ~LockedFolder()
    {
        if (::geteuid() != 0) {
            ::chmod(folder_.c_str(), 0755);
        } else if (const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    const std::string& reason() const { return reason_; }

private:
    std::string folder_;
    bool locked_ = false;
    std::string reason_;
};

// A save into a folder where no file can be made names the file and the
// reason under the program's caption, as an error.
TEST_F(SaveChecks, ASaveThatCannotBeMadeSaysWhichFileAndWhy)
{
    const std::string folder = path("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string p = folder + "/prog.nc";
    write("locked/prog.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    type(*w, "N5 ");
    {
        LockedFolder locked(folder);
        if (locked.reason().empty()) {
            GTEST_SKIP() << "this file system makes no folder where the superuser cannot make a file";
        }
        key(*w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(messages(), 1u);
        EXPECT_EQ(prompts.last().caption, "Zolt Tessik");
        EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
        EXPECT_EQ(prompts.last().text,
                  "Unable to save " + p + "\nA file cannot be made in its folder " + folder + "/: " + locked.reason());
    }
    EXPECT_EQ(bytesOf(p), "N10\r\n");
    EXPECT_TRUE(w->Document().Modified());
}

// Save As into a file system without a free block (/proc has none): "Not
// enough space to save file", under the program's caption, as an error;
// the window keeps its name and its edit.
TEST_F(SaveChecks, NotEnoughSpaceIsAnError)
{
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs("/proc", &vfs), 0);
    ASSERT_EQ(vfs.f_bavail, 0u) << "/proc shows free blocks here";
    const std::string p = write("prog.nc", "N10\r\n");
    TMainForm* f = activeFrame();
    DocWindow* w = openThroughMenu(*f, p);
    type(*w, "N5 ");
    prompts.pickFiles({"/proc/tessik-prog.nc"});
    f->Action("mnuFSaveAs")->trigger();
    ASSERT_EQ(messages(), 1u);
    EXPECT_EQ(prompts.last().caption, "Zolt Tessik");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Error);
    EXPECT_EQ(prompts.last().text, "Not enough space to save file");
    EXPECT_EQ(w->FileName(), p);
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_EQ(bytesOf(p), "N10\r\n");
}

// A file whose in-place save was killed halfway (a second hard link makes the
// save rewrite it in place): the next open names the copy of its earlier text
// and lets the user restore it, keep both or delete the copy; nothing is
// left beside the file unmentioned. The file itself is whole (old or new
// text) or the copy holds the old text.
TEST_F(SaveChecks, TheNextOpenOffersTheEarlierTextOfAKilledSave)
{
    const std::string old = std::string(8 << 20, 'o') + "\r\n";
    const std::string fresh = std::string(12 << 20, 'n') + "\r\n";
    const struct {
        const char* name;
        int choice;
        bool restored; // the file holds the old text afterwards
        bool kept;     // the copy stays
    } cases[] = {
        {"restore", kRestoreEarlierText, true, false},
        {"keepBoth", kKeepLeftover, false, true},
        {"deleteCopy", kDeleteLeftover, false, false},
        {"closed", 2, false, true},
    };
    TMainForm* f = activeFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write(std::string(c.name) + ".nc", old);
        ASSERT_EQ(::link(p.c_str(), (p + "-link").c_str()), 0);
        ASSERT_TRUE(testsave::KillSaveAt(p, fresh, testsave::KillPoint::TargetWritten));
        const auto left = platform::AtomicFile::Leftovers(p);
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(left.front().kind, platform::LeftoverKind::EarlierText);
        EXPECT_EQ(bytesOf(left.front().path), old);
        const std::string found = bytesOf(p);
        EXPECT_TRUE(found == old || found == fresh || found.size() != old.size());

        const size_t before = prompts.shown().size();
        prompts.pickFiles({p}).pickTask(c.choice);
        f->Action("mnuFOpen")->trigger();
        ASSERT_EQ(prompts.shown().size(), before + 2);
        const platform::ShownPrompt& asked = prompts.shown()[before + 1];
        EXPECT_EQ(asked.kind, platform::ShownPrompt::Kind::Task);
        EXPECT_EQ(asked.instruction, "A save of this file did not finish.");
        EXPECT_NE(asked.text.find(left.front().path), std::string::npos) << asked.text;
        EXPECT_EQ(asked.defaultButton, kKeepLeftover);
        EXPECT_EQ(asked.buttonCaptions.size(), 3u);
        DocWindow* w = f->ActiveDocWindow();
        ASSERT_EQ(w->FileName(), p);
        EXPECT_EQ(bytesOf(p), c.restored ? old : found);
        EXPECT_EQ(w->Document().Text(), bytesOf(p));
        EXPECT_EQ(bytesOf(p + "-link"), bytesOf(p)); // still one file
        EXPECT_EQ(platform::AtomicFile::Leftovers(p).size(), c.kept ? 1u : 0u);
        w->Window()->close();
        settle();
    }
}

} // namespace

namespace {

// A task question shown since `from`, or nullptr.
const platform::ShownPrompt* taskSince(const platform::ScriptedPrompter& prompts, size_t from)
{
    for (size_t i = from; i < prompts.shown().size(); ++i)
        if (prompts.shown()[i].kind == platform::ShownPrompt::Kind::Task)
            return &prompts.shown()[i];
    return nullptr;
}

bool isLink(const std::string& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

ino_t inodeOf(const std::string& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A document's save of `fresh` over `p` (holding `old`) killed while it
// rewrote the file in place (a second hard link makes it do that): the file
// is torn or new, its earlier text is in the leftover returned. A kill that
// came after the save had finished is tried again.
std::string killInPlaceSave(const std::string& p, const std::string& old, const std::string& fresh)
{
    const auto before = platform::AtomicFile::Leftovers(p);
    for (int attempt = 0; attempt < 20; ++attempt) {
        EXPECT_TRUE(testsave::KillSaveAt(p, fresh, testsave::KillPoint::TargetWritten, {}, true));
        for (const auto& l : platform::AtomicFile::Leftovers(p))
            if (std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.path == l.path; }))
                return l.path;
        EXPECT_TRUE(platform::AtomicFile::Write(p, old));
    }
    ADD_FAILURE() << "no kill came before the save of " << p << " finished";
    return {};
}

} // namespace

// The copy of the earlier text left by a killed save is found whatever name
// the file is opened by: a symbolic link from another folder or the same
// one (the save wrote the link's target), and another hard link in another
// folder. Restore puts the earlier text into the file itself: every link
// keeps leading to it, every hard link shows it.
TEST_F(SaveChecks, AKilledSavesEarlierTextIsFoundUnderAnyNameOfTheFile)
{
    const std::string old = std::string(4 << 20, 'o') + "\r\n";
    const std::string fresh = std::string(6 << 20, 'n') + "\r\n";
    ASSERT_EQ(::mkdir(path("target").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("links").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("archive").c_str(), 0755), 0);
    const struct {
        const char* name;
        std::string file;   // what the save writes
        std::string opened; // the name File > Open is given
        bool symlink;       // opened is a symbolic link (else a hard link)
        const char* linkText;
    } cases[] = {
        {"linkFromAnotherFolder", path("target/huge.nc"), path("links/huge.nc"), true, "../target/huge.nc"},
        {"linkInTheSameFolder", path("t.nc"), path("alias.nc"), true, "t.nc"},
        {"hardLinkInAnotherFolder", path("job.nc"), path("archive/job_copy.nc"), false, nullptr},
    };
    TMainForm* f = activeFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file.substr(dir.path().size() + 1), old);
        if (c.symlink) {
            ASSERT_EQ(::symlink(c.linkText, c.opened.c_str()), 0);
            // In place, as for every file with a second hard link.
            ASSERT_EQ(::link(c.file.c_str(), (c.file + "-second").c_str()), 0);
        } else {
            ASSERT_EQ(::link(c.file.c_str(), c.opened.c_str()), 0);
        }
        const std::string copy = killInPlaceSave(c.file, old, fresh);
        ASSERT_FALSE(copy.empty());

        const size_t before = prompts.shown().size();
        prompts.pickFiles({c.opened}).pickTask(kRestoreEarlierText);
        f->Action("mnuFOpen")->trigger();
        const platform::ShownPrompt* asked = taskSince(prompts, before);
        ASSERT_NE(asked, nullptr) << "the copy beside " << c.file << " was not named";
        EXPECT_EQ(asked->instruction, "A save of this file did not finish.");
        EXPECT_NE(asked->text.find(copy), std::string::npos) << asked->text;
        EXPECT_EQ(asked->defaultButton, kKeepLeftover);
        DocWindow* w = f->ActiveDocWindow();
        ASSERT_EQ(w->FileName(), c.opened);
        EXPECT_TRUE(w->Document().Text() == old);
        EXPECT_TRUE(bytesOf(c.opened) == old);
        EXPECT_TRUE(bytesOf(c.file) == old);
        EXPECT_EQ(isLink(c.opened), c.symlink);
        if (!c.symlink)
            EXPECT_EQ(inodeOf(c.opened), inodeOf(c.file));
        EXPECT_FALSE(PathExists(copy));
        w->Window()->close();
        settle();
    }
}

// A copy the user kept is not asked about again. A copy never decided about
// (the question closed) is asked again, and after a successful save of the
// file it is asked about as what it is: an earlier text, with Keep as the
// default and no Restore that would put it over the saved file.
TEST_F(SaveChecks, AKeptCopyIsNotAskedAgainAndASaveEndsTheStoryOfAnOlderOne)
{
    const std::string old = std::string(4 << 20, 'o') + "\r\n";
    const std::string fresh = std::string(6 << 20, 'n') + "\r\n";
    const std::string p = write("job.nc", old);
    ASSERT_EQ(::link(p.c_str(), path("job-second.nc").c_str()), 0);
    TMainForm* f = activeFrame();
    auto open = [&](int answer) -> const platform::ShownPrompt* {
        const size_t before = prompts.shown().size();
        prompts.pickFiles({p});
        if (answer)
            prompts.pickTask(answer);
        f->Action("mnuFOpen")->trigger();
        return taskSince(prompts, before);
    };
    auto close = [&] {
        f->ActiveDocWindow()->Window()->close();
        settle();
    };

    const std::string kept = killInPlaceSave(p, old, fresh);
    ASSERT_NE(open(kKeepLeftover), nullptr);
    close();
    EXPECT_EQ(open(0), nullptr) << "asked again about a kept copy";
    close();
    EXPECT_TRUE(PathExists(kept));

    ASSERT_TRUE(platform::AtomicFile::Write(p, old));
    const std::string older = killInPlaceSave(p, old, fresh);
    ASSERT_NE(open(0), nullptr); // closed: decided later
    DocWindow* w = f->ActiveDocWindow();
    type(*w, "N5 ");
    key(*w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w->Document().Modified());
    const std::string saved = bytesOf(p);
    close();

    const platform::ShownPrompt* asked = open(0);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->instruction, "A copy of an earlier text is beside this file.");
    EXPECT_NE(asked->text.find("A copy of an earlier text, left by a save that stopped on "), std::string::npos)
        << asked->text;
    EXPECT_NE(asked->text.find(older + ". The file has been saved since."), std::string::npos) << asked->text;
    EXPECT_EQ(asked->defaultButton, kKeepLeftover);
    EXPECT_EQ(asked->buttonCaptions, (std::vector<std::string>{"Keep the copy", "Delete the copy"}));
    EXPECT_TRUE(bytesOf(p) == saved);
    EXPECT_TRUE(f->ActiveDocWindow()->Document().Text() == saved);
    EXPECT_TRUE(PathExists(older));
}

// What a killed save left that holds nothing the file lacks goes without a
// question: the start of the copy an in-place save was making of the
// untouched file, a new text equal to the file. What a save had written of
// a new text is named as such.
TEST_F(SaveChecks, ALeftoverIsNamedForWhatItHoldsAndOneThatAddsNothingGoesSilently)
{
    const std::string old = std::string(4 << 20, 'o') + "\r\n";
    const std::string fresh = std::string(6 << 20, 'n') + "\r\n";
    const struct {
        const char* name;
        bool secondLink; // the save rewrites the file in place
        bool handMade;   // a ".tmp" holding the file's own bytes, as a save of an unchanged text leaves it
        const char* text; // "" when nothing is asked
    } cases[] = {
        {"copyingTheEarlierText", true, false, ""},
        {"equalToTheFile", false, true, ""},
        {"partOfANewText", false, false, "did not replace the file: the file holds the text it had before that save"},
    };
    TMainForm* f = activeFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = write(std::string(c.name) + ".nc", old);
        if (c.secondLink)
            ASSERT_EQ(::link(p.c_str(), (p + "-second").c_str()), 0);
        if (c.handMade) {
            write(std::string(c.name) + ".nc.tmpAbC123", old);
        } else {
            // Killed while it writes beside the file; a kill that landed
            // after the copy got its earlier-text name is tried again.
            for (int attempt = 0; attempt < 20; ++attempt) {
                for (const auto& l : platform::AtomicFile::Leftovers(p))
                    ::unlink(l.path.c_str());
                ASSERT_TRUE(testsave::KillSaveAt(p, fresh, testsave::KillPoint::WritingTemporary, {}, true));
                const auto left = platform::AtomicFile::Leftovers(p);
                if (left.size() == 1 && left.front().path.find(".nc.old") == std::string::npos)
                    break;
                ASSERT_TRUE(platform::AtomicFile::Write(p, old));
            }
        }
        const auto left = platform::AtomicFile::Leftovers(p);
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(left.front().path.find(".nc.old"), std::string::npos);
        const size_t before = prompts.shown().size();
        prompts.pickFiles({p});
        f->Action("mnuFOpen")->trigger();
        const platform::ShownPrompt* asked = taskSince(prompts, before);
        EXPECT_TRUE(bytesOf(p) == old);
        if (*c.text) {
            ASSERT_NE(asked, nullptr);
            EXPECT_NE(asked->text.find(c.text), std::string::npos) << asked->text;
            EXPECT_EQ(asked->buttonCaptions,
                      (std::vector<std::string>{"Keep the unfinished copy", "Delete the unfinished copy"}));
            EXPECT_TRUE(PathExists(left.front().path));
        } else {
            EXPECT_EQ(asked, nullptr) << asked->text;
            EXPECT_FALSE(PathExists(left.front().path));
        }
        f->ActiveDocWindow()->Window()->close();
        settle();
    }
}

// A Save As to a new name killed before the file was made: the next start
// names what it had written; deleted, it is not named again.
TEST_F(SaveChecks, TheNextStartNamesTheLeftoverOfASaveAsThatNeverMadeItsFile)
{
    const std::string p = path("new.nc");
    ASSERT_TRUE(testsave::KillSaveAt(p, std::string(6 << 20, 'n'), testsave::KillPoint::WritingTemporary, {}, true));
    ASSERT_FALSE(PathExists(p));
    const auto left = platform::AtomicFile::Leftovers(p);
    ASSERT_EQ(left.size(), 1u);

    prompts.pickTask(kDeleteLeftover);
    startedFrame();
    const platform::ShownPrompt* asked = taskSince(prompts, 0);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->instruction, "A save did not finish.");
    EXPECT_NE(asked->text.find("A save as " + p + " stopped on "), std::string::npos) << asked->text;
    EXPECT_NE(asked->text.find(left.front().path), std::string::npos) << asked->text;
    EXPECT_EQ(asked->defaultButton, kKeepLeftover);
    EXPECT_FALSE(PathExists(left.front().path));

    const size_t before = prompts.shown().size();
    startedFrame();
    EXPECT_EQ(taskSince(prompts, before), nullptr);
}

namespace {
// Answers as the script says and notes the captions of the frame's windows
// whenever a question is up.
class WatchingPrompter final : public platform::Prompter {
public:
    WatchingPrompter(platform::ScriptedPrompter& script, std::function<void()> watch)
        : script_(script), watch_(std::move(watch)) {}
    platform::Answer message(const platform::MessageRequest& r) override { return script_.message(r); }
    int task(const platform::TaskRequest& r) override
    {
        watch_();
        return script_.task(r);
    }
    platform::FileResult openFile(const platform::FileRequest& r) override { return script_.openFile(r); }
    platform::FileResult saveFile(const platform::FileRequest& r) override { return script_.saveFile(r); }
    std::string chooseFolder(const platform::FolderRequest& r) override { return script_.chooseFolder(r); }
    bool choosePrinter(platform::PrinterSetup& p, const platform::PrintRequest& r) override
    {
        return script_.choosePrinter(p, r);
    }
    platform::FontResult chooseFont(const platform::FontRequest& r) override { return script_.chooseFont(r); }
    bool chooseColor(const platform::ColorRequest& r, uint32_t& c) override { return script_.chooseColor(r, c); }

private:
    platform::ScriptedPrompter& script_;
    std::function<void()> watch_;
};
} // namespace

// While the question about a leftover is up during File > Open, the frame
// shows the windows it had: no empty window for the file waits behind it.
TEST_F(SaveChecks, NoEmptyWindowWaitsBehindTheLeftoverQuestion)
{
    const std::string a = write("a.nc", "N10\r\n");
    const std::string p = write("p.nc", "N20\r\n");
    write("p.nc.tmpAbC123", "N30\r\n");
    TMainForm* f = activeFrame();
    openThroughMenu(*f, a);
    const std::vector<std::string> before = captions(*f);
    std::vector<std::string> behind;
    WatchingPrompter watching(prompts, [&] { behind = captions(*f); });
    platform::ScopedPrompter watchingUse(watching);
    prompts.pickFiles({p}).pickTask(kKeepLeftover);
    f->Action("mnuFOpen")->trigger();
    EXPECT_EQ(behind, before);
    EXPECT_EQ(opened(*f), (std::vector<std::string>{a, p}));
}
