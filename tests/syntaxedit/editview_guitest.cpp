#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include "support/QtWait.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const char* kScheme = "<SchemeList root='Main'>"
                      "<Scheme name='comment'><Regex token0='comment'>\\(.*?\\)|\\(.*</Regex></Scheme>"
                      "<Scheme name='seqno'><Regex token0='seqno'>[Nn]{1}[+/-]?\\d*\\.?\\d*</Regex></Scheme>"
                      "<Scheme name='xword'><Regex token0='xword'>[Xx]{1}[+/-]?\\d*\\.?\\d*</Regex></Scheme>"
                      "<Scheme name='Main' inherit0='comment' inherit1='seqno' inherit2='xword'/></SchemeList>";

void Prepare(EditDocument& doc)
{
    ASSERT_TRUE(doc.SetSyntaxScheme("FanucSyntax", kScheme));
    ASSERT_TRUE(doc.SetColorScheme("DefaultColor",
                                   "<Attributes><Token name='comment' textColor='blue'/>"
                                   "<Token name='seqno' backgroundColor='yellow' fontStyle='bold'/></Attributes>"));
    doc.SetActiveColorScheme("DefaultColor");
    doc.SetActiveSyntaxScheme("FanucSyntax");
}

// Shows `doc` in a 600 x 400 view and paints it once.
void ShowAndPaint(EditView& view, EditDocument& doc)
{
    view.SetDocument(&doc);
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    view.grab();
}

TEST(EditView, ColoursTokensByTheDocumentsSchemes)
{
    EditDocument doc;
    Prepare(doc);
    doc.SetText("N10 X1.5 (HOLE)\r\nX2");
    EditView view;
    view.SetDocument(&doc);
    view.ColouriseAll();
    EXPECT_EQ(view.TokenAt(0), "seqno");
    EXPECT_EQ(view.TokenAt(3), "default");
    EXPECT_EQ(view.TokenAt(4), "xword");
    EXPECT_EQ(view.TokenAt(9), "comment");
    EXPECT_EQ(view.TokenAt(17), "xword");
    const int seqStyle = view.StyleAt(0);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, seqStyle), 1);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, seqStyle), 0x00FFFF);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, view.StyleAt(9)), 0xFF0000);
    // Without a scheme everything is default.
    doc.SetActiveSyntaxScheme("");
    view.ColouriseAll();
    EXPECT_EQ(view.StyleAt(0), 0);
}

TEST(EditView, StylesOnlyWhatIsOnScreen)
{
    EditDocument doc;
    Prepare(doc);
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "N" + std::to_string(i) + " X1.0 (C)\r\n";
    doc.BeginBulkLoad();
    doc.AppendText(text);
    doc.EndBulkLoad();
    EditView view;
    ShowAndPaint(view, doc);
    EXPECT_LT(view.LastStyledBytes(), 10000);
    const long far = doc.LineStart(15000);
    EXPECT_EQ(view.TokenAt(far), "default"); // not styled yet
    view.SetTopLine(15000);
    view.grab();
    EXPECT_EQ(view.TokenAt(far), "seqno");
    EXPECT_LT(view.LastStyledBytes(), 10000);
    // The gap above is styled when it comes into view.
    view.SetTopLine(7000);
    view.grab();
    EXPECT_EQ(view.TokenAt(doc.LineStart(7001)), "seqno");
}

TEST(EditView, LongLineStylesOnlyItsPiecesOnScreen)
{
    EditDocument doc;
    Prepare(doc);
    std::string longLine;
    for (int i = 0; longLine.size() < 1000000; ++i)
        longLine += "N" + std::to_string(i) + " X-1." + std::to_string(i % 1000) + " (C" + std::to_string(i) + ") ";
    doc.SetText("N1 X1\r\n" + longLine + "\r\nX2\r\n");
    EditView view;
    ShowAndPaint(view, doc);
    const long bound = 16000; // the pieces on screen, not the 1 MB line
    EXPECT_LT(view.LastStyledBytes(), bound);

    // What the window shows of the line is coloured as the line styled alone.
    std::vector<uint8_t> alone;
    doc.Styler().StyleLine(longLine, alone);
    const long lineStart = doc.LineStart(1);
    auto expectShownAsAlone = [&](const char* where) {
        const long y = view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, lineStart) + 2;
        const long left = view.SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT, 0UL, y);
        const long right = view.SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT,
                                              static_cast<unsigned long>(view.viewport()->width()), y);
        ASSERT_GE(left, lineStart) << where;
        ASSERT_GT(right, left + 20) << where;
        for (long p = left; p < right; ++p)
            ASSERT_EQ(view.TokenAt(p), doc.Styler().Tokens()[alone[static_cast<size_t>(p - lineStart)]])
                << where << " at " << p - lineStart;
    };
    expectShownAsAlone("start");

    // Typing in the middle of the line styles what the window shows there.
    view.SetCaret(1, 500000);
    view.grab();
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_X, Qt::NoModifier);
    view.grab();
    EXPECT_LT(view.LastStyledBytes(), bound);
    longLine = doc.Line(1);
    doc.Styler().StyleLine(longLine, alone);
    expectShownAsAlone("middle");
    // The end of the line, far off to the right, is left for later.
    EXPECT_EQ(view.TokenAt(doc.LineEnd(1) - 4), "default");
    EXPECT_EQ(doc.Styler().Tokens()[alone[longLine.size() - 4]], "comment");

    // End goes to the line's end, shown with its colours: the bytes off
    // screen keep their widths, so the caret and the window land on it.
    QTest::keyClick(&view, Qt::Key_End);
    view.grab();
    EXPECT_EQ(view.CaretPosition(), doc.LineEnd(1));
    const long caretX = view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, doc.LineEnd(1));
    EXPECT_GT(caretX, 0);
    EXPECT_LT(caretX, view.viewport()->width());
    expectShownAsAlone("end");
    EXPECT_EQ(view.TokenAt(doc.LineEnd(1) - 4), "comment");
    EXPECT_EQ(doc.Line(1), longLine);
}

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The caret's blink repaints the window and restyles nothing, also with
// text left uncoloured above the window or beside it in a long line; what
// then comes into view is coloured.
TEST(EditView, CaretBlinkRestylesNothing)
{
    std::string manyLines;
    for (int i = 0; i < 20000; ++i)
        manyLines += "N" + std::to_string(i) + " X1.0 (C)\r\n";
    std::string longLine = "N1 X1\r\n";
    for (int i = 0; longLine.size() < 300000; ++i)
        longLine += "N" + std::to_string(i) + " X-1." + std::to_string(i % 1000) + " (C) ";
    longLine += "\r\nX2\r\n";
    struct Case {
        const char* name;
        const std::string& text;
        int line, column;  // the caret
        int shownLine;     // then brought into view, and where it shows
        long shownColumn;
    };
    const Case cases[] = {
        {"below a gap of 15,000 lines", manyLines, 15000, 3, 7000, 0},
        {"in the middle of a 300 KB line", longLine, 1, 150000, 1, 299000},
    };
    for (const Case& c : cases) {
        EditDocument doc;
        Prepare(doc);
        doc.BeginBulkLoad();
        doc.AppendText(c.text);
        doc.EndBulkLoad();
        EditView view;
        ShowAndPaint(view, doc);
        view.SetCaret(c.line, c.column);
        QApplication::setActiveWindow(&view);
        view.setFocus();
        view.grab();
        ASSERT_TRUE(testwait::UntilEvents([&] { return view.hasFocus(); })) << c.name;
        const long position = doc.Position(c.line, c.column);
        const QString token = view.TokenAt(position);

        PaintCount count(view.viewport());
        const long writes = view.StyleWrites();
        view.SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 5UL, 0L);
        ASSERT_TRUE(testwait::UntilEvents([&] { return count.paints >= 8; })) << c.name << ": the caret never blinked";
        EXPECT_EQ(view.StyleWrites(), writes) << c.name;
        EXPECT_EQ(view.TokenAt(position), token) << c.name;

        // The text left uncoloured is coloured as it comes into view.
        const long shown = doc.Position(c.shownLine, static_cast<int>(c.shownColumn));
        view.SetCaret(c.shownLine, static_cast<int>(c.shownColumn));
        view.grab();
        std::vector<uint8_t> alone;
        const std::string line = doc.Line(c.shownLine);
        doc.Styler().StyleLine(line, alone);
        EXPECT_EQ(view.TokenAt(shown), doc.Styler().Tokens()[alone[static_cast<size_t>(c.shownColumn)]]) << c.name;
        EXPECT_NE(view.TokenAt(shown), "default") << c.name;
    }
}

// "N1 X1", a line of address words `bytes` long, "X2".
std::string AroundALongLine(size_t bytes)
{
    std::string text = "N1 X1\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        char words[48];
        std::snprintf(words, sizeof words, "N%d X-1.%d (C) ", i, i % 1000);
        text += words;
    }
    return text + "\r\nX2\r\n";
}

// Whether the bytes of `line` on screen show the tokens the line has alone.
::testing::AssertionResult ShownAsAlone(EditView& view, EditDocument& doc, int line)
{
    std::vector<uint8_t> alone;
    const std::string bytes = doc.Line(line);
    doc.Styler().StyleLine(bytes, alone);
    const long lineStart = doc.LineStart(line);
    const long y = view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, lineStart) + 2;
    const long left = view.SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT, 0UL, y);
    const long right = view.SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT,
                                          static_cast<unsigned long>(view.viewport()->width()), y);
    if (left < lineStart || right < left + 20)
        return ::testing::AssertionFailure() << "the line is not on screen";
    for (long p = left; p < right; ++p)
        if (view.TokenAt(p) != doc.Styler().Tokens()[alone[static_cast<size_t>(p - lineStart)]])
            return ::testing::AssertionFailure() << "byte " << p - lineStart << " shows " << view.TokenAt(p).toStdString();
    return ::testing::AssertionSuccess();
}

// Typing below a long line on screen styles the typed line only: the long
// line keeps its colours and is not written again; typing above it moves its
// bytes, and it is styled again with the same colours.
TEST(EditView, TypingBelowALongLineLeavesItsStyles)
{
    const std::string text = AroundALongLine(300000);
    const struct {
        const char* name;
        int line, column; // where a key is typed
        bool restyled;    // the long line is written again
    } cases[] = {
        {"below", 2, 2, false},
        {"above", 0, 0, true},
    };
    for (const auto& c : cases) {
        EditDocument doc;
        Prepare(doc);
        doc.BeginBulkLoad();
        doc.AppendText(text);
        doc.EndBulkLoad();
        EditView view;
        ShowAndPaint(view, doc);
        view.SetCaret(c.line, c.column);
        view.grab();
        const long writes = view.StyleWrites();
        QTest::keyClick(&view, Qt::Key_Y, Qt::NoModifier);
        view.grab();
        const long written = view.StyleWrites() - writes;
        if (c.restyled)
            EXPECT_GT(written, doc.LineLength(1)) << c.name;
        else
            EXPECT_LT(written, 100) << c.name;
        EXPECT_TRUE(ShownAsAlone(view, doc, 1)) << c.name;
        EXPECT_EQ(view.TokenAt(doc.LineStart(c.line) + c.column), "default") << c.name;
    }
}

// End and Home on a long line write only the pieces on screen before and
// after the move, not the line: the piece left behind is default text again,
// the one come into view shows its colours.
TEST(EditView, MovingAlongALongLineWritesOnlyItsPieces)
{
    EditDocument doc;
    Prepare(doc);
    doc.BeginBulkLoad();
    doc.AppendText(AroundALongLine(300000));
    doc.EndBulkLoad();
    EditView view;
    ShowAndPaint(view, doc);
    view.SetCaret(1, 0);
    view.grab();
    const long lineStart = doc.LineStart(1), lineEnd = doc.LineEnd(1);
    ASSERT_EQ(view.TokenAt(lineStart), "seqno");
    ASSERT_EQ(view.TokenAt(lineEnd - 3), "default");
    const long bound = 8 * static_cast<long>(LineStyler::kPieceBytes);
    const struct {
        Qt::Key key;
        long shown, token; // a byte come into view, and its token
        long left;         // a byte of the piece left behind
    } moves[] = {{Qt::Key_End, lineEnd - 3, 0, lineStart}, {Qt::Key_Home, lineStart, 1, lineEnd - 3}};
    const char* tokens[] = {"comment", "seqno"};
    for (const auto& m : moves) {
        const long writes = view.StyleWrites();
        QTest::keyClick(&view, m.key);
        view.grab();
        EXPECT_LT(view.StyleWrites() - writes, bound) << m.key;
        EXPECT_TRUE(ShownAsAlone(view, doc, 1)) << m.key;
        EXPECT_EQ(view.TokenAt(m.shown), tokens[m.token]) << m.key;
        EXPECT_EQ(view.TokenAt(m.left), "default") << m.key;
    }
}

TEST(EditView, CaretSelectionAndFindFromTheCaret)
{
    EditDocument doc;
    doc.SetText("T1 M6\r\nT2 M6\r\nT3");
    EditView view;
    view.SetDocument(&doc);
    view.SetCaret(1, 1);
    int line = -1, column = -1;
    view.GetCaret(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(view.HasSelection());
    view.SetSelection(2, 2, 0, 1); // bottom-up
    int l1, c1, l2, c2;
    ASSERT_TRUE(view.GetSelection(l1, c1, l2, c2));
    EXPECT_EQ(std::tie(l1, c1, l2, c2), std::make_tuple(0, 1, 2, 2));
    EXPECT_EQ(view.CaretLine(), 0);
    view.SetCaret(0, 0);
    FindOptions o;
    o.matchCase = true;
    ASSERT_TRUE(view.Find("M6", o));
    EXPECT_EQ(view.SelectedText(), "M6");
    ASSERT_TRUE(view.Find("M6", o));
    EXPECT_EQ(view.CaretLine(), 1);
    EXPECT_FALSE(view.Find("M6", o)); // stops at the end
    o.backward = true;
    ASSERT_TRUE(view.Find("M6", o));
    EXPECT_EQ(view.CaretLine(), 0);
    view.SetCaret(1, 0);
    EXPECT_EQ(view.ReplaceAll("T", "TT", FindOptions{}, false), 2);
    EXPECT_EQ(doc.Text(), "T1 M6\r\nTT2 M6\r\nTT3");
    view.SetCaret(0, 0);
    view.ReplaceSelection("N1 ");
    EXPECT_EQ(doc.Line(0), "N1 T1 M6");
    EXPECT_EQ(view.CaretPosition(), 3);
}

// The colour the view shows at the top left of a character cell (its
// background: glyphs start lower).
QColor ShownAt(EditView& view, long position)
{
    const int x = static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    return view.viewport()->grab().toImage().pixelColor(x + 1, y + 1);
}

// A token's own background (the yellow of a tool change) shows on the caret
// line too; the caret line's colour fills the rest of it, and a selection
// shows over both.
TEST(EditView, TokenBackgroundsShowOnTheCaretLine)
{
    EditDocument doc;
    Prepare(doc);
    doc.SetText("N10 X1\r\nN20 X2\r\nX3\r\n");
    EditView view;
    view.SetCurrentLineBackground(0xFFE0C0); // light blue
    view.SetSelectionColors(0x000080, 0xFFFFFF); // dark red, white text
    ShowAndPaint(view, doc);
    const QColor yellow(255, 255, 0), caretLine(0xC0, 0xE0, 0xFF), paper(Qt::white), selection(0x80, 0, 0);
    view.SetCaret(0, 5);
    auto shows = [&](std::vector<std::pair<long, QColor>> expected) {
        return testwait::UntilEvents([&] {
            for (const auto& [position, colour] : expected)
                if (ShownAt(view, position) != colour)
                    return false;
            return true;
        });
    };
    EXPECT_TRUE(shows({{doc.Position(0, 1), yellow}, {doc.Position(0, 5), caretLine}, {doc.Position(1, 1), yellow},
                       {doc.Position(1, 5), paper}}))
        << "N10 on the caret line shows " << ShownAt(view, doc.Position(0, 1)).name().toStdString();
    // A selection within the yellow word.
    view.SetSelection(0, 0, 0, 2);
    EXPECT_TRUE(shows({{doc.Position(0, 0), selection}, {doc.Position(0, 2), yellow}}));
    // The caret a line down with the key: both yellow words show.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_EQ(view.CaretLine(), 1);
    EXPECT_TRUE(shows({{doc.Position(0, 0), yellow}, {doc.Position(0, 5), paper}, {doc.Position(1, 1), yellow},
                       {doc.Position(1, 5), caretLine}}));
}

TEST(EditView, GutterClicksAndLook)
{
    EditDocument doc;
    doc.SetText("a\r\nb\r\nc");
    EditView view;
    view.SetDocument(&doc);
    view.resize(400, 200);
    view.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&view, &EditView::GutterClicked,
                     [&](int bar, int line, Qt::KeyboardModifiers) { clicks.emplace_back(bar, line); });
    const int lineHeight = static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    const QPointF at(3, lineHeight + lineHeight / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QApplication::sendEvent(view.viewport(), &release);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, EditView::BreakpointBar);
    EXPECT_EQ(clicks[0].second, 1);
    view.SetGutterBarVisible(EditView::LineNumberBar, false);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 2), 0);
    view.SetSpecialChars(EditView::ShowCR | EditView::ShowLF | EditView::ShowTabs);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETVIEWEOL), 1);
    doc.SetReadOnly(true);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0), 16776176);
    // A second view shows the same document and its edits.
    EditView second;
    second.SetDocument(&doc);
    doc.SetReadOnly(false);
    doc.InsertLine(0, "top");
    EXPECT_EQ(second.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), 4);
}

// Lent text stays where and as it was while the loan is held: keys typed into
// a view, a paste, undo and the document's own edits change nothing, and the
// bytes outlive the document. Once the loan ends the same keys edit again.
TEST(EditView, LentTextStaysAsItWasUntilTheLoanEnds)
{
    const std::string text = "N1 G1 X1\r\nN2 G1 X2\r\n";
    EditDocument doc;
    doc.SetText(text);
    EditView view;
    ShowAndPaint(view, doc);
    view.SetCaret(0, 0);
    std::string_view lent;
    std::shared_ptr<const void> loan = doc.LendText(lent);
    ASSERT_EQ(lent, text);
    EXPECT_TRUE(doc.Lent());
    QApplication::clipboard()->setText(QStringLiteral("G0 Z5\r\n"));
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"typed keys", [&] { QTest::keyClicks(&view, "G0X9"); }},
        {"Return, Delete, Backspace",
         [&] {
             QTest::keyClick(&view, Qt::Key_Return);
             QTest::keyClick(&view, Qt::Key_Delete);
             QTest::keyClick(&view, Qt::Key_Backspace);
         }},
        {"Ctrl+V and Ctrl+Z", [&] {
             QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
             QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"paste", [&] { view.Paste(); }},
        {"insert and append", [&] {
             doc.InsertText(3, "X");
             doc.AppendText("M30\r\n");
         }},
        {"line edits", [&] {
             doc.SetLine(0, "N5");
             doc.DeleteLine(1);
         }},
        {"whole text", [&] { doc.SetText("M30"); }},
        {"cleared", [&] { doc.Clear(); }},
        {"room made", [&] { doc.Reserve(16L << 20); }},
        {"writable again, then typed", [&] {
             doc.SetReadOnly(true);
             doc.SetReadOnly(false);
             QTest::keyClicks(&view, "Y");
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        EXPECT_EQ(doc.Text(), text);
        EXPECT_EQ(lent, text) << "the lent bytes stay where they were";
        EXPECT_FALSE(doc.ReadOnly()) << "the document's own flag";
    }
    loan.reset();
    EXPECT_FALSE(doc.Lent());
    QTest::keyClicks(&view, "G");
    EXPECT_EQ(doc.Text(), "G" + text);

    // A read-only document stays so through a loan; the bytes outlive it.
    doc.SetReadOnly(true);
    loan = doc.LendText(lent);
    loan.reset();
    QTest::keyClicks(&view, "Z");
    EXPECT_EQ(doc.Text(), "G" + text);
    auto gone = std::make_unique<EditDocument>();
    gone->SetText(text);
    view.SetDocument(gone.get());
    loan = gone->LendText(lent);
    gone.reset();
    EXPECT_EQ(lent, text);
    loan.reset();
}

TEST(EditView, OutlivesItsDocument)
{
    EditView view;
    {
        EditDocument doc;
        doc.SetText("x");
        view.SetDocument(&doc);
    }
    EXPECT_EQ(view.Document()->Length(), 0);
}

} // namespace

namespace {

TEST(EditView, ClipboardCarriesWindows1252)
{
    EditView view;
    view.Document()->SetText("A\x80\xE9Z");
    view.SetSelectionPositions(0, 4);
    view.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("A\xE2\x82\xAC\xC3\xA9Z"));
    view.SetCaret(0, 4);
    view.Paste();
    EXPECT_EQ(view.Document()->Text(), "A\x80\xE9ZA\x80\xE9Z");
}

} // namespace

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

TEST(EditView, PlainAccessibilityInterfaceKeepsEditsCheap)
{
    EditView view;
    EditDocument doc;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->textInterface(), nullptr); // not QScintilla's text interface
    QAccessibleInterface* e = QAccessible::queryAccessibleInterface(doc.Engine());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->textInterface(), nullptr);
}

} // namespace

