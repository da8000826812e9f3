/*
 * Checks the helper functions around an EditView: reading text, selecting ranges and moving the
 * caret, all with line and column numbers from 0. Also covers the wait cursor and the mark
 * position kept in a Registry backed by a temporary file.
 */
#include "syntaxedit/ViewHelpers.h"

#include "platform/Registry.h"
#include "syntaxedit/EditView.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ViewHelpers, TextSelectionAndCaret)
{
    EditView view;
    EditDocument& doc = *view.Document();
    doc.SetText("L0\r\nline1\r\nL2\r\nline three\r\nL4");
    EXPECT_EQ(GetDocumentText(doc), "L0\r\nline1\r\nL2\r\nline three\r\nL4");
    int l1 = -1, c1 = -1, l2 = -1, c2 = -1;
    // Without a selection the call returns false and leaves l1 at its old value.
    EXPECT_FALSE(GetSelectionRange(view, l1, &c1, l2, &c2));
    EXPECT_EQ(l1, -1);
    EXPECT_EQ(GetSelectionText(view), "");
    // The last argument selects whole lines: both columns of 1 give way to 0 and to 10, the length
    // of "line three".
    SelectRange(view, 2, 1, 3, 1, true);
    ASSERT_TRUE(GetSelectionRange(view, l1, &c1, l2, &c2));
    EXPECT_EQ(std::tie(l1, c1, l2, c2), std::make_tuple(2, 0, 3, 10));
    EXPECT_EQ(GetSelectionText(view), "L2\r\nline three");
    EXPECT_EQ(GetCaretPos(view), 3);
    SelectRange(view, 3, 4, 1, 2, false); // bottom-up
    // The range comes back top first, and a column that is not wanted may be null.
    ASSERT_TRUE(GetSelectionRange(view, l1, nullptr, l2, &c2));
    EXPECT_EQ(std::tie(l1, l2, c2), std::make_tuple(1, 3, 4));
    SetCaretPos(view, 0, 0);
    int column = -1;
    EXPECT_EQ(GetCaretPos(view, &column), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(GetLineText(doc, 4), "L4");
    EXPECT_THROW(GetLineText(doc, 5), std::out_of_range);
}

TEST(ViewHelpers, WaitCursorDoesNotCount)
{
    BeginWaitCursor();
    BeginWaitCursor();
    // One end undoes both begins.
    EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetWindowsVersionClass(), 3);
}

TEST(ViewHelpers, MarkPositionRecord)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tessik_mark_" + std::to_string(::getpid()))).string();
    {
        // The inner scope destroys the Registry before its file is removed.
        platform::Registry reg(path);
        SaveMarkPosition(0, 0, reg);
        // The fallback of -1 keeps a missing value from passing as a stored 0.
        EXPECT_EQ(reg.ReadDword("\\Software\\BrackwaterEditor", "M1Byte").value_or(-1), 0);
        SaveMarkPosition(12, 3, reg);
        EXPECT_EQ(reg.ReadDword("\\Software\\BrackwaterEditor", "M1Block").value_or(-1), 3);
    }
    std::filesystem::remove(path);
}

} // namespace
