/*
 * Drives EditDocument directly, with no view attached, and compares its text, lines, positions,
 * marks, search results and schemes with values worked out by hand. Each test builds its own
 * document, so no state passes from one test to another, but within a test the steps build on the
 * text left by those before. Positions are byte offsets that count a CR LF break as two, so a
 * changed sample text shifts the numbers expected after it.
 */
#include "syntaxedit/EditDocument.h"

#include <Qsci/qsciscintillabase.h>

#include <gtest/gtest.h>

namespace {

// Gives the 253 byte values that can stand inside one line: NUL is left out by starting at 1, and
// CR and LF because they would split the line.
std::string AllBytes()
{
    std::string s;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n')
            s += static_cast<char>(c);
    return s;
}

TEST(EditDocument, KeepsEveryByteAndCountsLinesLikeTheView)
{
    EditDocument doc;
    EXPECT_EQ(doc.LineCount(), 1);
    const std::string high = AllBytes();
    doc.SetText("A\r\n" + high + "\r\nB");
    EXPECT_EQ(doc.LineCount(), 3);
    EXPECT_EQ(doc.Line(1), high);
    EXPECT_EQ(doc.LineLength(1), static_cast<int>(high.size()));
    EXPECT_EQ(doc.Text(), "A\r\n" + high + "\r\nB");
    // A break at the very end opens one more line, which is empty, so this text counts as two
    // lines.
    doc.SetText("A\r\n");
    EXPECT_EQ(doc.LineCount(), 2);
    EXPECT_EQ(doc.Line(1), "");
}

TEST(EditDocument, LineEditsAndPositions)
{
    EditDocument doc;
    doc.SetText("L0\r\nL1\r\nL2");
    doc.SetLine(1, "one");
    doc.InsertLine(0, "first");
    doc.InsertLine(doc.LineCount(), "last");
    EXPECT_EQ(doc.Text(), "first\r\nL0\r\none\r\nL2\r\nlast");
    // The last line goes first, so that index 4 still holds when it is used. Its removal must also
    // take the break before it, or the text would end in an empty line.
    doc.DeleteLine(4);
    doc.DeleteLine(0);
    EXPECT_EQ(doc.Text(), "L0\r\none\r\nL2");
    EXPECT_EQ(doc.Position(1, 2), 6);
    EXPECT_EQ(doc.Position(1, 99), 7); // clamped to the line
    EXPECT_EQ(doc.Position(99, 0), 9);
    int line = -1, column = -1;
    doc.LineColumn(6, line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(doc.Line(7), ""); // outside: empty, no crash
}

TEST(EditDocument, UndoModifiedAndBulkLoad)
{
    EditDocument doc;
    int modified = 0;
    QObject::connect(&doc, &EditDocument::ModifiedChanged, [&] { ++modified; });
    doc.BeginBulkLoad();
    doc.AppendText("G0 X1\r\n");
    doc.AppendText("M30");
    doc.EndBulkLoad();
    // Text loaded between BeginBulkLoad and EndBulkLoad leaves no undo step, so Undo cannot take a
    // freshly loaded document back to empty.
    EXPECT_FALSE(doc.CanUndo());
    doc.SetModified(false);
    EXPECT_FALSE(doc.Modified());
    doc.InsertText(0, "N1 ");
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(doc.CanUndo());
    // Undoing the only edit returns to the state marked unmodified above, so the flag clears
    // without another SetModified call.
    doc.Undo();
    EXPECT_EQ(doc.Text(), "G0 X1\r\nM30");
    EXPECT_FALSE(doc.Modified());
    doc.SetModified(true);
    EXPECT_TRUE(doc.Modified());
    doc.SetModified(false);
    EXPECT_GE(modified, 3);
    // Read-only holds for edits made from code as well: the insert is dropped silently and the
    // text stays.
    doc.SetReadOnly(true);
    doc.InsertText(0, "X");
    EXPECT_EQ(doc.Text(), "G0 X1\r\nM30");
}

TEST(EditDocument, MarksFollowTheirLines)
{
    EditDocument doc;
    doc.SetText("a\r\nb\r\nc\r\nd");
    // SetMark keeps a name on one line, so a second call moves it, while AddMark lets a name stand
    // on several lines at once.
    doc.SetMark("3", 2);
    doc.SetMark("3", 3); // moves
    doc.AddMark("160", 1);
    doc.AddMark("160", 2);
    EXPECT_EQ(doc.MarkLine("3"), 3);
    doc.InsertLine(0, "new");
    EXPECT_EQ(doc.MarkLine("3"), 4);
    EXPECT_EQ(doc.MarkLines("160"), (std::vector<int>{2, 3}));
    EXPECT_EQ(doc.MarkNamesAt(4), QStringList{"3"});
    EXPECT_TRUE(doc.HasAnyMark());
    doc.RemoveMark("3");
    EXPECT_EQ(doc.MarkLine("3"), -1);
    doc.ClearMarks();
    EXPECT_FALSE(doc.HasAnyMark());
    doc.ToggleBreakpoint(1);
    doc.ToggleBreakpoint(3);
    doc.ToggleBreakpoint(1);
    EXPECT_EQ(doc.BreakpointLines(), std::vector<int>{3});
    EXPECT_FALSE(doc.HasAnyMark()); // breakpoints are no named marks
}

TEST(EditDocument, DigitMarksAndAPictureOnOneLine)
{
    EditDocument doc;
    doc.SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf");
    EXPECT_EQ(doc.DigitMarkLine(0), -1);
    doc.SetMark("0", 1);
    doc.SetMark("4", 3);
    doc.AddMark("160", 0); // a named mark is no digit mark
    EXPECT_EQ(doc.DigitMarkLine(0), 1);
    EXPECT_EQ(doc.DigitMarkLine(1), 3);
    EXPECT_EQ(doc.DigitMarkLine(5), -1);
    EXPECT_EQ(doc.DigitMarkLine(0, 2), 3);

    // The picture goes from line to line; one where edits moved it is found too.
    auto pictureLines = [&doc] {
        std::vector<int> lines;
        const unsigned long mask = 1UL << EditDocument::kPictureMarker0;
        // SCI_MARKERNEXT looks from the given line onwards, that line included, and gives -1 when
        // none is left. Hence the step to l + 1, without which the loop would find the same line
        // forever.
        for (long l = doc.Engine()->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, mask); l >= 0;
             l = doc.Engine()->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, static_cast<unsigned long>(l + 1), mask))
            lines.push_back(static_cast<int>(l));
        return lines;
    };
    // A line of -1 means nowhere: as the old line it places a picture not shown yet, as the new
    // line it takes the picture away.
    doc.MoveLinePicture(0, -1, 2);
    EXPECT_EQ(pictureLines(), std::vector<int>{2});
    doc.MoveLinePicture(0, 2, 4);
    EXPECT_EQ(pictureLines(), std::vector<int>{4});
    doc.InsertLine(0, "new"); // the picture is on line 5 now
    doc.MoveLinePicture(0, 4, 1);
    EXPECT_EQ(pictureLines(), std::vector<int>{1});
    doc.MoveLinePicture(0, 1, -1);
    EXPECT_TRUE(pictureLines().empty());
}

TEST(EditDocument, FindPlainAndRegexBothWaysWithoutWrap)
{
    EditDocument doc;
    doc.SetText("T1 M6\r\nt2 m06\r\nT3 M60");
    FindOptions plain;
    EXPECT_EQ(doc.Find("t", plain, 0).position, 0);
    plain.matchCase = true;
    EXPECT_EQ(doc.Find("t", plain, 0).position, 7);
    EXPECT_FALSE(doc.Find("T1", plain, 1).found()); // no wrap
    FindOptions re;
    re.regex = true;
    FoundRange f = doc.Find("M0*6(?!\\d)", re, 3);
    EXPECT_EQ(f.position, 3);
    // Length 2 is "M6". The search from 4 then finds "m06" at 10, since case is ignored unless
    // matchCase is set, and "M60" never matches because a digit follows its 6.
    EXPECT_EQ(f.length, 2);
    f = doc.Find("M0*6(?!\\d)", re, 4);
    EXPECT_EQ(f.position, 10);
    EXPECT_EQ(f.length, 3);
    EXPECT_FALSE(doc.Find("M0*6(?!\\d)", re, 11).found());
    re.backward = true;
    EXPECT_EQ(doc.Find("[Tt]\\d", re, doc.Length()).position, 15);
    // Going backward, a match that starts at the given position does not count: from 15 the "T3"
    // there is passed over and "t2" at 7 is found.
    EXPECT_EQ(doc.Find("[Tt]\\d", re, 15).position, 7);
    EXPECT_FALSE(doc.Find("[Tt]\\d", re, 0).found());
    plain.backward = true;
    // matchCase is still set from above, so the small t at 7 is skipped.
    EXPECT_EQ(doc.Find("T", plain, 14).position, 0);
    EXPECT_FALSE(doc.Find("(", re, 0).found()); // bad expression: not found
}

TEST(EditDocument, ReplaceAllIsOneUndoStep)
{
    EditDocument doc;
    doc.SetText("X1 Y2\r\nX3 Y4\r\nX5");
    // Drops whatever SetText left to undo, so that CanUndo being false after one Undo proves the
    // three replacements were a single step.
    doc.EmptyUndoBuffer();
    FindOptions re;
    re.regex = true;
    re.matchCase = true;
    EXPECT_EQ(doc.ReplaceAll("X(\\d)", "X-\\1", re, 0, doc.Length()), 3);
    EXPECT_EQ(doc.Text(), "X-1 Y2\r\nX-3 Y4\r\nX-5");
    doc.Undo();
    EXPECT_EQ(doc.Text(), "X1 Y2\r\nX3 Y4\r\nX5");
    EXPECT_FALSE(doc.CanUndo());
    FindOptions plain;
    // Position 7 is the start of the second line, so the Y in the first line stays.
    EXPECT_EQ(doc.ReplaceAll("y", "", plain, 7, doc.Length()), 1); // only the range
    EXPECT_EQ(doc.Text(), "X1 Y2\r\nX3 4\r\nX5");
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xAC escape.
    doc.SetText(std::string("A\xAC" "B\xAC", 4));
    EXPECT_EQ(doc.RemoveByte('\xAC'), 2);
    EXPECT_EQ(doc.Text(), "AB");
}

TEST(EditDocument, RegexReplaceAllReplacesEmptyMatchesAndEnds)
{
    EditDocument doc;
    doc.SetText("X1\r\nX2\r\nX3");
    FindOptions re;
    re.regex = true;
    long end = -1;
    EXPECT_EQ(doc.ReplaceAll("^", "N ", re, 0, doc.Length(), &end), 3);
    EXPECT_EQ(doc.Text(), "N X1\r\nN X2\r\nN X3");
    // The end reported lies just behind the last replacement, in the changed text: after the third
    // "N ", not at the end of the document.
    EXPECT_EQ(end, doc.Position(2, 2));
    // Before N, before the blank, X, before 1; not at the range's end.
    EXPECT_EQ(doc.ReplaceAll("x*", "-", re, 0, doc.LineEnd(0)), 4);
    EXPECT_EQ(doc.Line(0), "-N- --1");
    // An empty match at the range's end belongs to the next part, unless that is the document's end.
    doc.SetText("A\r\nB");
    EXPECT_EQ(doc.ReplaceAll("$", ";", re, 0, doc.LineStart(1)), 1);
    EXPECT_EQ(doc.ReplaceAll("$", ";", re, doc.LineStart(1), doc.Length()), 1);
    EXPECT_EQ(doc.Text(), "A;\r\nB;");
}

TEST(EditDocument, SchemesAreKeptByNameAndActivated)
{
    EditDocument doc;
    int changed = 0;
    QObject::connect(&doc, &EditDocument::SchemesChanged, [&] { ++changed; });
    EXPECT_TRUE(doc.SetSyntaxScheme("APTSyntax",
                                    "<SchemeList root='Main'><Scheme name='comment'><Regex token0='comment'>"
                                    "\\$\\$.*$</Regex></Scheme><Scheme name='Main' inherit0='comment'/></SchemeList>"));
    EXPECT_FALSE(doc.SetSyntaxScheme("Bad", "no xml"));
    EXPECT_EQ(doc.SyntaxSchemeNames(), QStringList{"APTSyntax"});
    // Storing a scheme does not put it to use: the styler has a single token until the scheme is
    // activated by name.
    EXPECT_EQ(doc.Styler().Tokens().size(), 1);
    doc.SetActiveSyntaxScheme("APTSyntax");
    EXPECT_EQ(doc.Styler().Tokens(), (QStringList{"default", "comment"}));
    EXPECT_TRUE(doc.SetColorScheme("DefaultColor", "<Attributes><Token name='comment' textColor='Blue'/></Attributes>"));
    doc.SetActiveColorScheme("DefaultColor");
    // Colour values hold blue in the high byte and red in the low one, so blue is 0xFF0000.
    EXPECT_EQ(doc.Colors().Look("comment").textColor.value(), 0xFF0000u);
    doc.SetActiveSyntaxScheme("");
    EXPECT_EQ(doc.Styler().Tokens().size(), 1);
    EXPECT_GE(changed, 3);
}

} // namespace
