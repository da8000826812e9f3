/*
 * Runs ApplyBlockEdit on an EditView bound to an EditDocument, so that selection, text, undo
 * history and caret are checked together. The parameterised cases select the whole text; the two
 * single tests cover a partial selection and none.
 */
#include "app/BlockEdit.h"

#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

#include <gtest/gtest.h>

namespace {

class BlockEditView : public ::testing::Test {
protected:
    BlockEditView() { view.SetDocument(&doc); }
    EditDocument doc;
    EditView view;
};

struct ViewCase {
    const char* name;
    BlockEditRule rule;
    int docType;
    const char* before;
    const char* after;
};

class BlockEditOneUndo : public BlockEditView, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(BlockEditOneUndo, AppliesToSelectionAsOneUndoStep)
{
    const ViewCase& c = GetParam();
    doc.SetText(c.before);
    // Drops what SetText may have recorded, so the single Undo below can take back nothing but the
    // block edit.
    doc.EmptyUndoBuffer();
    view.SelectAll();
    ASSERT_TRUE(ApplyBlockEdit(view, c.rule, c.docType));
    EXPECT_EQ(doc.Text(), c.after);
    doc.Undo();
    EXPECT_EQ(doc.Text(), c.before);
    EXPECT_FALSE(doc.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BlockEditOneUndo,
    ::testing::Values(ViewCase{"Remove", BlockEditRule::RemoveSkip, 0, "/2 N10 G1\r\n/ N20", "N10 G1\r\nN20"},
                      ViewCase{"Insert", BlockEditRule::InsertSkip, 0, "N10\r\n/3 N20\r\n\r\nN30", "/N10\r\n/N20\r\n\r\n/N30"},
                      ViewCase{"Comment", BlockEditRule::Comment, 0, "N10 G1 X5\r\n(OLD)", "(N10 G1 X5)\r\n(OLD)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockEditView, LinesFromSelectionStartToEndColumnZeroAndCaretKept)
{
    doc.SetText("N1\nN2\nN3 G1\nN4 X1\nN5\nN6\nN7");
    // Lines count from 0: this runs from inside "N4 X1" to column 0 of "N6". Whole lines are
    // edited, and the last one counts although none of its characters is selected.
    view.SetSelection(3, 2, 5, 0);
    ASSERT_TRUE(ApplyBlockEdit(view, BlockEditRule::Comment, 0));
    EXPECT_EQ(doc.Text(), "N1\nN2\nN3 G1\n(N4 X1)\n(N5)\n(N6)\nN7");
    int column = -1;
    EXPECT_EQ(GetCaretPos(view, &column), 5);
    EXPECT_EQ(column, 0);
}

TEST_F(BlockEditView, NoSelectionChangesNothing)
{
    doc.SetText("N10");
    doc.EmptyUndoBuffer();
    view.SetCaret(0, 1);
    EXPECT_FALSE(ApplyBlockEdit(view, BlockEditRule::Comment, 0));
    EXPECT_EQ(doc.Text(), "N10");
    EXPECT_FALSE(doc.CanUndo());
}

} // namespace
