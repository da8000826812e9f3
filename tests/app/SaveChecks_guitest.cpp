// What Save checks before it writes, through Ctrl+S and the menu: a file that
// another program changed since it was read or saved, a file made read-only,
// a file that did not look like a program; and the line ends a file is saved
// with.
#include "FrameFixture.h"

#include "app/ChildDocWindow.h"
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
        ASSERT_TRUE(left.front().earlierText);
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
