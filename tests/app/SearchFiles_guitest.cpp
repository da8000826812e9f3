// File > "Search for &Files..." and the Search for Files window on a real
// folder tree: the search thread, Stop, the entries, the clipboard, opening a
// found file, and the preview rendered by rastrel.so.
#include "FrameFixture.h"
#include "app/qt/frmSearchInFiles.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Tests write a few files, open the search window over a main frame, start a search and compare
// the entries, the status text and the preview image with what they wrote. The window is reached
// through the global searchInFiles1, which is null again once it has closed. Searches and previews
// end after the click that starts them, so the helpers wait on the window's own state: search() on
// Searching(), preview() on two counters. An entry can be selected only after a search has listed
// it.
const char* kProgram = "%\r\nO1000 (TEST)\r\nG0 X0 Y0\r\nG1 X100 F100\r\nY50\r\nX0\r\nY0\r\nM30\r\n";

class SearchFiles : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // These statics outlive a test, so they are set afresh here; otherwise the library folder
        // chosen by the slow or the missing renderer test would carry over.
        TsearchInFiles1::libraryDir = TESSIK_BIN_DIR;
        TsearchInFiles1::progressIntervalMs = 5;
        f = frame();
        // No test types a folder into the window, so this setting, made before open(), is what
        // points the search at the test's own files.
        f->regData->SetFileSearchDir(path(""));
    }
    void TearDown() override
    {
        delete searchInFiles1;
        FrameFixture::TearDown();
    }
    TsearchInFiles1* open()
    {
        f->Action("mnuFSearchInFiles")->trigger();
        EXPECT_NE(searchInFiles1, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(searchInFiles1, testwait::kPatienceMs));
        return searchInFiles1;
    }
    // Returns once the search has ended, so the entries can be read. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void search(TsearchInFiles1* w)
    {
        QTest::mouseClick(w->cmdScan, Qt::LeftButton);
        ASSERT_TRUE(waitFor([w] { return !w->Searching(); }));
    }
    // Equal counters mean that no asked preview is outstanding, including one that a later
    // selection replaced. The fixed 32-bit format lets pixels be compared as 0xRRGGBB.
    QImage preview(TsearchInFiles1* w)
    {
        EXPECT_TRUE(waitFor([w] { return w->PreviewsDone() == w->PreviewsAsked(); }));
        QCoreApplication::processEvents();
        return w->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The top byte is masked off on both sides: qRgb(0, 0, 255) is 0xFF0000FF and is compared as
    // 0x0000FF.
    static int count(const QImage& img, QRgb c)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
        return n;
    }
    void select(TsearchInFiles1* w, const QString& name)
    {
        // The exact name must occur once in column 0. Making the item current is what asks for a
        // preview while the box is checked.
        auto items = w->listFiles->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1);
        w->listFiles->setCurrentItem(items.front());
    }
    // A check box takes clicks on its box and caption only.
    static void clickCheck(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    TMainForm* f = nullptr;
};

TEST_F(SearchFiles, MenuOpensOneWindowThatSearchesOnItsThreadAndKeepsSettings)
{
    write("O1000.NC", kProgram);
    write("b.ncd", "G0 X1\r\nmarker here\r\n");
    write("skip.txt", "marker");
    std::filesystem::create_directories(path("sub"));
    write("sub/c.nc", std::string(1234, 'x'));
    write("noext", "x");

    TsearchInFiles1* w = open();
    f->Action("mnuFSearchInFiles")->trigger();
    EXPECT_EQ(searchInFiles1, w) << "a second command finds the window";
    EXPECT_FALSE(w->cbPreview->isEnabled());

    // Matches O1000.NC, b.ncd and sub/c.nc, so case and the blank after the semicolon do not
    // matter and subfolders are searched; skip.txt and noext stay out.
    w->txtFileMask->setText("*.nc; *.NCD");
    search(w);
    EXPECT_EQ(w->EntryCount(), 3);
    EXPECT_EQ(w->StatusText(), "Files found = 3");
    EXPECT_TRUE(w->cbPreview->isEnabled());
    EXPECT_TRUE(w->cmdToClipboard->isEnabled());
    const std::string c = w->Entry(2);
    EXPECT_EQ(c.substr(0, c.find(';')), "c.nc");
    // 1234 bytes were written; the size is right-aligned in ten characters, six blanks and four
    // digits.
    EXPECT_EQ(c.substr(c.rfind(';') + 1), "      1234");
    EXPECT_NE(c.find(";" + path("sub/") + ";NC;"), std::string::npos) << c;

    // The string with case ignored; Enter in the string box starts the search.
    w->optIgnoreCase->setChecked(true);
    // The masks still apply: skip.txt also holds the word but is not searched, which leaves b.ncd.
    w->txtCharString->setText("MARKER");
    QTest::keyClick(w->txtCharString, Qt::Key_Return);
    ASSERT_TRUE(waitFor([w] { return !w->Searching(); }));
    ASSERT_EQ(w->EntryCount(), 1);
    EXPECT_EQ(w->Entry(0).substr(0, 6), "b.ncd;");

    // Empty mask and no string: every file; without extension the type is empty.
    w->txtFileMask->clear();
    w->txtCharString->clear();
    w->optSubDirs->setChecked(false);
    search(w);
    // O1000.NC, b.ncd, skip.txt and noext; sub/c.nc drops out with the subfolders switched off.
    EXPECT_EQ(w->EntryCount(), 4);

    // One entry, one clipboard line: path padded to the longest, two blanks, date.
    w->txtFileMask->setText("noext");
    search(w);
    ASSERT_EQ(w->EntryCount(), 1);
    EXPECT_NE(w->Entry(0).find(";;"), std::string::npos) << "empty type column";
    QTest::mouseClick(w->cmdToClipboard, Qt::LeftButton);
    const QString clip = QApplication::clipboard()->text();
    EXPECT_EQ(clip, QString::fromStdString(path("noext")) + "  " + w->listFiles->topLevelItem(0)->text(3) + "\r\n");

    // Closing keeps the folder, the options and the masks.
    w->txtFileMask->setText("*.nc;*.txt");
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    settle();
    EXPECT_EQ(searchInFiles1, nullptr);
    EXPECT_EQ(f->regData->GetFileSearchExt(), "*.nc;*.txt");
    EXPECT_EQ(f->regData->GetFileSearchOpts(), 2);
    EXPECT_EQ(f->regData->GetFileSearchDir(), path(""));
}

TEST_F(SearchFiles, StopEndsARunningSearchAndClosingStopsIt)
{
    for (int d = 0; d < 30; ++d)
        for (int i = 0; i < 40; ++i)
            write("d" + std::to_string(d) + "_" + std::to_string(i) + ".nc", "G1 X1\r\n");
    TsearchInFiles1* w = open();
    QTest::mouseClick(w->cmdScan, Qt::LeftButton);
    EXPECT_FALSE(w->cmdClose->isEnabled());
    QTest::mouseClick(w->cmdStop, Qt::LeftButton);
    // Read without waiting: the search must have ended by the time the click on Stop returns.
    EXPECT_FALSE(w->Searching());
    EXPECT_TRUE(w->cmdScan->isEnabled());
    EXPECT_FALSE(w->cmdStop->isEnabled());
    EXPECT_TRUE(w->StatusText().startsWith("Files found = "));
    // How far the search got depends on timing, so only the limit of 30 * 40 = 1200 files is
    // checked.
    EXPECT_LE(w->EntryCount(), 1200);

    QTest::mouseClick(w->cmdScan, Qt::LeftButton);
    w->close(); // the window's close box stops the search first
    settle();
    EXPECT_EQ(searchInFiles1, nullptr);
}

TEST_F(SearchFiles, PreviewDrawsTheToolPathOrTheCrossedSquare)
{
    write("part.nc", kProgram);
    write("readme.nc", "Some notes\r\nabout nothing\r\nat all\r\n");
    TsearchInFiles1* w = open();
    search(w);
    ASSERT_EQ(w->EntryCount(), 2);
    clickCheck(w->cbPreview);
    ASSERT_TRUE(w->cbPreview->isChecked());

    select(w, "part.nc");
    QImage img = preview(w);
    ASSERT_EQ(img.size(), QSize(213, 213));
    EXPECT_GT(count(img, qRgb(0, 0, 255)), 100) << "the tool path in blue";
    EXPECT_EQ(w->StatusText(), QString::fromStdString(path("part.nc")));

    select(w, "readme.nc");
    img = preview(w);
    // On a square of 213 pixels the diagonals are x = y and x + y = 212. They meet at (106, 106),
    // and (100, 20) lies on neither, so it keeps the white ground.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(img.pixel(106, 106) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(img.pixel(212, 0) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(img.pixel(100, 20) & 0xFFFFFF, 0xFFFFFFu);

    // The last selection wins.
    select(w, "part.nc");
    select(w, "readme.nc");
    // The first render may still be under way when the second is asked for. No blue pixel may
    // remain, so a late result for part.nc must not replace the square of readme.nc.
    img = preview(w);
    EXPECT_EQ(count(img, qRgb(0, 0, 255)), 0);

    // Unchecking blanks the image at once, so it is read without preview() and its wait.
    clickCheck(w->cbPreview);
    img = w->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(count(img, qRgb(255, 255, 255)), img.width() * img.height());
}

TEST_F(SearchFiles, ClosingStopsARunningPreviewAndClosesAtOnce)
{
    // A renderer that runs until it is stopped (30 seconds at most).
    TsearchInFiles1::libraryDir = TESSIK_SLOW_PREVIEW_DIR;
    const std::string notes = path("preview.notes");
    qputenv("SLOWPREVIEW_OUT", QByteArray::fromStdString(notes));
    // Opens the file again on each call, so it sees lines added since; a file not there yet reads
    // as an empty string.
    auto read = [&] {
        std::ifstream in(notes, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    write("part.nc", kProgram);
    TsearchInFiles1* w = open();
    search(w);
    clickCheck(w->cbPreview);
    select(w, "part.nc");
    EXPECT_TRUE(waitFor([&] { return read() == "started\n"; }));
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    settle();
    EXPECT_EQ(searchInFiles1, nullptr);
    EXPECT_EQ(read(), "started\nstopped\n") << "the render was stopped, not waited for";
    qunsetenv("SLOWPREVIEW_OUT");
}

TEST_F(SearchFiles, MissingRendererIsReported)
{
    TsearchInFiles1::libraryDir = path("nolib");
    write("part.nc", kProgram);
    TsearchInFiles1* w = open();
    search(w);
    w->cbPreview->setChecked(true);
    select(w, "part.nc");
    // The wait still ends here because a preview whose library cannot be loaded is counted as done
    // too.
    preview(w);
    EXPECT_EQ(w->StatusText(), "Could not find preview routine");
}

TEST_F(SearchFiles, DoubleClickOrEnterOpensReadOnlyWhenOpenElsewhere)
{
    const std::string a = write("a.nc", kProgram);
    write("b.nc", kProgram);
    TsearchInFiles1* w = open();
    search(w);
    select(w, "a.nc");
    auto* item = w->listFiles->currentItem();
    const QPoint at = w->listFiles->visualItemRect(item).center();
    QTest::mouseClick(w->listFiles->viewport(), Qt::LeftButton, {}, at); // a double click's first press
    QTest::mouseDClick(w->listFiles->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opened(*f), std::vector<std::string>{a});
    EXPECT_FALSE(f->DocWindows().back()->IsReadOnly());
    EXPECT_EQ(f->mruList().front(), a);

    // The current item is still a.nc, so this opens the same file again in a second window.
    QTest::keyClick(w->listFiles, Qt::Key_Return);
    ASSERT_EQ(opened(*f).size(), 2u);
    EXPECT_TRUE(f->DocWindows().back()->IsReadOnly()) << "open in another window";
}

} // namespace
