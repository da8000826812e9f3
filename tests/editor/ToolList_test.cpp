/*
 * Checks that ToolList keeps one entry per tool number, removes it when the diameter is zero and
 * sorts by number.
 */
#include "editor/ToolList.h"

#include <gtest/gtest.h>

TEST(ToolList, FindAddUpdateRemove)
{
    ToolList tools;
    EXPECT_EQ(tools.FindTool(5), -1);
    tools.SetToolInfo(5, 10, 0);
    // Numbers match within a small tolerance, so this updates tool 5 and the stored number stays
    // 5.
    tools.SetToolInfo(5.000001, 12, 1);
    ASSERT_EQ(tools.entries().size(), 1u);
    EXPECT_EQ(tools.entries()[0].toolNumber, 5);
    EXPECT_EQ(tools.entries()[0].diameter, 12);
    EXPECT_EQ(tools.entries()[0].shape, 1);
    // An empty list gives -1, a list without the tool gives -2, and kNoTool gives -1 in either
    // case.
    EXPECT_EQ(tools.FindTool(7), -2);
    EXPECT_EQ(tools.FindTool(ToolList::kNoTool), -1);
    tools.SetToolInfo(7, 3, 2);
    // Diameter 0 removes tool 5, which moves tool 7 to index 0.
    tools.SetToolInfo(5, 0, 0);
    EXPECT_EQ(tools.FindTool(7), 0);
    tools.SetToolInfo(9, -1, 0); // no entry: nothing
    EXPECT_EQ(tools.entries().size(), 1u);
    tools.SetToolInfo(ToolList::kNoTool, 4, 0); // appended: FindTool never matches it
    EXPECT_EQ(tools.entries().size(), 2u);
}

TEST(ToolList, SortByToolNumberKeepsEqualNumbersInOrder)
{
    ToolList tools;
    tools.SetToolInfo(12, 10, 0);
    tools.SetToolInfo(3, 0.5, 2);
    tools.SetToolInfo(ToolList::kNoTool, 1, 0); // FindTool never matches it, so a second one is added
    tools.SetToolInfo(ToolList::kNoTool, 2, 1);
    tools.SetToolInfo(7, 1, 1);
    tools.SortByToolNumber();
    std::vector<double> numbers, diameters;
    for (const ToolInfoBlock& t : tools.entries()) {
        numbers.push_back(t.toolNumber);
        diameters.push_back(t.diameter);
    }
    // kNoTool sorts ahead of real numbers, and its two entries keep their order, diameter 1 before
    // 2.
    EXPECT_EQ(numbers, (std::vector<double>{ToolList::kNoTool, ToolList::kNoTool, 3, 7, 12}));
    EXPECT_EQ(diameters, (std::vector<double>{1, 2, 0.5, 1, 10}));
}
