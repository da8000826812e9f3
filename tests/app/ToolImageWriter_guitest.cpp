// Writing the tool-image comment block into the plotted document: where it
// goes, what replaces an old block, and when nothing is written.
#include "FrameFixture.h"

#include "app/BackplotCommand.h"
#include "backplot/PlotPoint.h"
#include "backplot/frmBPlot.h"
#include "editor/frmChild.h"

#include <QMdiArea>

namespace {

const std::string kStart = "(*TOOL INFORMATION*)";
// Each placeholder is written at a fixed format, as the expected texts show: %T as six characters
// with one decimal ("   3.0"), %D with four decimals ("0.5000"), %C right-aligned in two (" 2").
const std::string kSkeleton = "( Tool number %T  Diameter %D  Type %C )";
const std::string kEnd = "(**)";

class ToolImageWriter : public FrameFixture {
protected:
    // Null when no window is current or its widget is not a TMDIChild, so each test asserts the
    // result before using it.
    TMDIChild* open(const std::string& text)
    {
        TMainForm* f = frame({write("part.nc", text)});
        f->FormShow();
        QMdiSubWindow* sub = f->mdiArea()->currentSubWindow();
        return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
    }
    // The plot window is opened on the fixture's frame and document, so it goes before the base
    // takes those down. Deleting null does nothing, which covers tests that opened no plot or have
    // already closed it.
    void TearDown() override
    {
        delete TBPlot::BPlot;
        FrameFixture::TearDown();
    }
};

TEST_F(ToolImageWriter, NewBlockGoesBeforeTheInsertLineSortedByToolNumber)
{
    TMDIChild* doc = open("O1000\r\nG0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n");
    ASSERT_TRUE(doc);
    // Tool 12 is set before tool 3, so the order 3, 12 in the block below can only come from
    // sorting.
    doc->SetToolInfo(12, 10, 0);
    doc->SetToolInfo(3, 0.5, 2);
    int insertLine = 1;
    ASSERT_TRUE(WriteToolImageBlock(*doc, kStart, kSkeleton, kEnd, insertLine, "Caption"));
    EXPECT_EQ(doc->text1Doc->Text(),
              "O1000\r\n"
              "(*TOOL INFORMATION*)\r\n"
              "( Tool number    3.0  Diameter 0.5000  Type  2 )\r\n"
              "( Tool number   12.0  Diameter 10.0000  Type  0 )\r\n"
              "(**)\r\n"
              "G0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n");
    EXPECT_EQ(doc->toolList()[0].toolNumber, 3) << "the document's list is sorted";

    // Written again: the old block is replaced where it stands.
    doc->SetToolInfo(12, 0, 0);
    insertLine = 3;
    ASSERT_TRUE(WriteToolImageBlock(*doc, kStart, kSkeleton, kEnd, insertLine, "Caption"));
    EXPECT_EQ(insertLine, 1);
    EXPECT_EQ(doc->text1Doc->Text(),
              "O1000\r\n"
              "(*TOOL INFORMATION*)\r\n"
              "( Tool number    3.0  Diameter 0.5000  Type  2 )\r\n"
              "(**)\r\n"
              "G0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ToolImageWriter, NothingWrittenOnASkeletonErrorOrWithoutInsertLine)
{
    // The text already holds an empty block, so the unchanged text below also shows that a refused
    // write does not remove the old one first.
    const std::string text = "G0 X0 Y0\r\n(*TOOL INFORMATION*)\r\n(**)\r\nG1 X10 F100\r\n";
    TMDIChild* doc = open(text);
    ASSERT_TRUE(doc);
    doc->SetToolInfo(1, 6, 1);
    int insertLine = 1;
    // This skeleton has no %C.
    EXPECT_FALSE(WriteToolImageBlock(*doc, kStart, "( Tool %T Dia %D )", kEnd, insertLine, "Caption"));
    EXPECT_EQ(doc->text1Doc->Text(), text);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Tool information was not saved due to error in skeleton statement");
    EXPECT_EQ(prompts.last().caption, "Caption");
    EXPECT_EQ(prompts.last().icon, platform::Icon::Warning);

    // Even with both markers in the text and a good skeleton, a missing insert line stops the
    // write.
    insertLine = backplot::kNoInt;
    EXPECT_FALSE(WriteToolImageBlock(*doc, kStart, kSkeleton, kEnd, insertLine, "Caption"));
    EXPECT_EQ(doc->text1Doc->Text(), text);
}

TEST_F(ToolImageWriter, ClosingTheBackplotterWithYesWritesAfterTheFirstPlottedBlock)
{
    TMDIChild* doc = open("%\r\nO1000\r\nG0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n%\r\n");
    ASSERT_TRUE(doc);
    TBPlot* plot = OpenBackplot(*frames.back(), doc);
    ASSERT_TRUE(plot);
    plot->settings.toolImageDisplay = true;
    plot->ToolImagesChanged = true;
    doc->SetToolInfo(4, 2, 1);
    const int first = plot->data.toolImageInsertLine;
    EXPECT_EQ(first, 3) << "the line after G0 X0 Y0";
    // The answer has to be queued before close(), which is what raises the question.
    prompts.answer(platform::Answer::Yes);
    plot->close();
    settle();
    EXPECT_EQ(TBPlot::BPlot, nullptr);
    EXPECT_EQ(doc->text1Doc->Line(first), kStart);
    EXPECT_EQ(doc->text1Doc->Line(first + 1), "( Tool number    4.0  Diameter 2.0000  Type  1 )");
    EXPECT_EQ(doc->text1Doc->Line(first + 2), kEnd);

    // The next backplot reads the block back into the document's tools.
    doc->SetToolInfo(4, 0, 0);
    ASSERT_TRUE(OpenBackplot(*frames.back(), doc));
    EXPECT_EQ(doc->FindTool(4), 0);
}

} // namespace
