/*
 * Drives the Qt dialogs without a user. A dialog call returns only when its dialog is closed, so a
 * test first hands WhenModal a callback that inspects the open dialog and then clicks, accepts,
 * rejects or closes it. Then the test makes the call and compares the result with what the
 * callback noted in local variables. The filter and code page conversions are checked directly,
 * with no dialog.
 */
#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "support/QtWait.h"

using namespace platform;

TEST(QtPrompter, TurnsWindowsFiltersIntoQtNameFilters)
{
    // Qt separates patterns by blanks instead of semicolons, and its *.* would miss names without
    // a dot, so that one becomes a plain *.
    EXPECT_EQ(QtPrompter::qtFilters("NC Files (*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*"),
              (QStringList{"NC Files (*.nc *.tap)", "All Files (*)"}));
    EXPECT_TRUE(QtPrompter::qtFilters("").isEmpty());
}

TEST(QtPrompter, MessageBoxShowsCaptionTextAndButtonsAndAnswersTheClickedOne)
{
    QtPrompter p;
    QString title, text;
    int buttons = 0;
    testwait::WhenModal<QMessageBox>([&](QMessageBox* box) {
        // A failed ASSERT leaves only this callback, not the test, so the variables keep their
        // first values and the checks after the call fail too.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::No)->click();
    });
    // The three bytes are the euro sign in UTF-8, so this also shows that texts are passed on as
    // UTF-8.
    Answer a = p.ask("Zolt Tessik", "Save \xE2\x82\xAC?", Buttons::YesNoCancel);
    EXPECT_EQ(a, Answer::No);
    EXPECT_EQ(title, "Zolt Tessik");
    EXPECT_EQ(text, QString::fromUtf8("Save \xE2\x82\xAC?"));
    EXPECT_EQ(buttons, 3);
}

// A box asked without a caption carries the program's caption, not the
// desktop's name for the program.
TEST(QtPrompter, ABoxWithoutCaptionTakesTheProgramsCaption)
{
    QtPrompter p;
    p.setDefaultCaption("Zolt Tessik");
    QString title;
    testwait::WhenModal<QMessageBox>([&](QMessageBox* box) {
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    p.error("", "Duplicate name");
    EXPECT_EQ(title, "Zolt Tessik");
}

TEST(QtPrompter, ClosingATaskDialogAnswersTheCancelId)
{
    QtPrompter p;
    TaskRequest t;
    t.caption = "Replace All";
    t.text = "How?";
    t.buttons = {{101, "All"}, {102, "From the cursor"}};
    // No button has this id, so 103 can only come from closing the dialog.
    t.cancelId = 103;
    testwait::WhenModal<QWidget>([](QWidget* w) {
        if (w)
            w->close();
    });
    EXPECT_EQ(p.task(t), 103);
}

// The open dialog lists names in any letter case and shows its detail
// columns as wide as their texts, without the guessed file type.
TEST(QtPrompter, OpenDialogMatchesAnyCaseAndFitsItsColumns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two names differ in the case of their ending and both must be listed; notes.txt must be left
    // out. Opening for writing creates each file empty.
    for (const char* name : {"PART.NC", "part2.nc", "notes.txt"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QStringList listed;
    bool fits = true;
    testwait::WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        ASSERT_NE(dlg, nullptr);
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        // Compares each visible column after the name with the width of its texts in the view's
        // font. With no rows it is true, which is why the wait below also asks for two rows.
        const auto allFit = [&] {
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                for (int c = 1; c < view->header()->count(); ++c) {
                    const QString text = view->model()->index(r, c, view->rootIndex()).data().toString();
                    if (!view->isColumnHidden(c) && view->columnWidth(c) < view->fontMetrics().horizontalAdvance(text))
                        return false;
                }
            return true;
        };
        // The folder is read and the columns sized in the background: wait until both are done.
        testwait::UntilEvents([&] { return view->model()->rowCount(view->rootIndex()) >= 2 && allFit(); });
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        // Asked again because the wait may have run out before the columns fitted.
        fits = allFit();
        EXPECT_TRUE(view->isColumnHidden(2)) << "the type column guesses from the name";
        dlg->reject();
    });
    QtPrompter p;
    FileRequest req;
    req.title = "Open";
    req.initialDir = dir.path().toStdString();
    req.filter = "NC (*.nc)|*.nc";
    EXPECT_FALSE(p.openFile(req).accepted);
    // The view's order is not part of the check. Sorting puts capitals first, so PART.NC comes
    // before part2.nc.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"PART.NC", "part2.nc"}));
    EXPECT_TRUE(fits) << "a column is cut off";
}

// Files whose names are not UTF-8 (Qt's own list leaves them out) are listed
// below the dialog for the chosen file type, readable; choosing one gives
// its name as it is. A save dialog given such a name gives it back as it is
// when the name is left as shown.
TEST(QtPrompter, FileDialogsListAndGiveBackNamesThatAreNotUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // A lone E4 byte is not valid UTF-8. Of the entries made here only lat\xe4.nc belongs in the
    // extra list: the .txt file has the wrong type, part.nc is plain ASCII, and sub\xe4.nc is a
    // folder.
    for (const char* name : {"lat\xe4.nc", "\xe4rger.txt", "part.nc"}) {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ::mkdir((folder + "/sub\xe4.nc").c_str(), 0755);
    QStringList listed;
    testwait::WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        ASSERT_NE(dlg, nullptr);
        auto* list = dlg->findChild<QListWidget*>(QStringLiteral("otherNameList"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        ASSERT_EQ(list->count(), 1);
        EXPECT_TRUE(list->isVisible());
        list->setCurrentRow(0);
        // Return on the current row chooses the file and closes the dialog, which lets openFile
        // return.
        QTest::keyClick(list, Qt::Key_Return);
    });
    QtPrompter p;
    FileRequest req;
    req.title = "Open";
    req.initialDir = folder;
    req.filter = "NC (*.nc)|*.nc|All (*.*)|*.*";
    req.multiSelect = true;
    const FileResult opened = p.openFile(req);
    EXPECT_EQ(listed, QStringList{QString::fromUtf8("lat\xc3\xa4.nc")});
    EXPECT_TRUE(opened.accepted);
    // The list shows the name as readable UTF-8, but the result must carry the single byte E4, or
    // the file could not be opened by it.
    EXPECT_EQ(opened.files, std::vector<std::string>{folder + "/lat\xe4.nc"});

    testwait::WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        ASSERT_NE(dlg, nullptr);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    FileRequest save;
    save.filter = req.filter;
    save.fileName = folder + "/lat\xe4.nc";
    // The file already exists; a question about overwriting it would have nobody to answer it.
    save.overwritePrompt = false;
    EXPECT_EQ(p.saveFile(save).files, std::vector<std::string>{folder + "/lat\xe4.nc"});
}

TEST(QtText, Cp1252RoundTripThroughQString)
{
    // In code page 1252 the byte 80 is the euro sign and E4 is a umlaut. 81 has no character there
    // and becomes U+0081, so it survives the way back.
    std::string bytes = "\x80\xE4\x81";
    QString s = fromCp1252(bytes);
    EXPECT_EQ(s, QString::fromUtf8("\xE2\x82\xAC\xC3\xA4\xC2\x81"));
    EXPECT_EQ(toCp1252(s), bytes);
    // The infinity sign has no place in code page 1252 and turns into a question mark.
    EXPECT_EQ(toCp1252(QString::fromUtf8("\xE2\x88\x9E")), "?");
}
