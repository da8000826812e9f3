/*
 * Loads small files into the document of an EditView and checks the text, undo history and caret
 * afterwards. The third argument of LoadFileIntoDocument chooses between inserting at the caret
 * and replacing the whole text, and the NUL settings can have NUL bytes removed. Each test writes
 * its file with WriteTemp and removes it at the end.
 */
#include "syntaxedit/LoadFile.h"

#include "platform/FileTextReader.h"
#include "platform/ScriptedPrompter.h"
#include "syntaxedit/EditView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The name is the only part that differs within one process, so two files in use together need
// different names. The caller removes the file.
std::string WriteTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = (fs::temp_directory_path() / ("tessik_load_" + std::to_string(::getpid()) + name)).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(LoadFileIntoDocument, ReplacesTextWithLinesAndEmptiesUndo)
{
    EditView view;
    EditDocument& doc = *view.Document();
    doc.SetText("old text\r\nmore");
    // Moves the caret off the start, so that the position 0 expected below shows that loading put
    // it back.
    view.SetCaret(1, 2);
    const std::string path = WriteTemp("a.nc", "A\n\r\rB");
    ASSERT_EQ(LoadFileIntoDocument(view, path, false, true, {}), kLoadOk);
    // LF, CR, CR: three line ends.
    EXPECT_EQ(doc.Text(), "A\r\n\r\n\r\nB");
    EXPECT_EQ(doc.LineCount(), 4);
    EXPECT_EQ(doc.Line(0), "A");
    EXPECT_EQ(doc.Line(3), "B");
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(view.CaretPosition(), 0);
    fs::remove(path);
}

TEST(LoadFileIntoDocument, EmptyFileEmptiesAndMissingFileLeavesTheDocument)
{
    EditView view;
    view.Document()->SetText("keep me");
    EXPECT_EQ(LoadFileIntoDocument(view, "/nonexistent/x.nc", false, false, {}), kLoadFailed);
    EXPECT_EQ(view.Document()->Text(), "keep me");
    const std::string empty = WriteTemp("empty.nc", "");
    // Inserting nothing changes nothing, while the same file loaded as a replacement below empties
    // the document.
    EXPECT_EQ(LoadFileIntoDocument(view, empty, true, false, {}), kLoadOk);
    EXPECT_EQ(view.Document()->Text(), "keep me");
    EXPECT_EQ(LoadFileIntoDocument(view, empty, false, false, {}), kLoadOk);
    EXPECT_EQ(view.Document()->Text(), "");
    fs::remove(empty);
}

TEST(LoadFileIntoDocument, InsertAtTheCaretAndNulHandling)
{
    EditView view;
    EditDocument& doc = *view.Document();
    doc.SetText("X\xAC" "Y");
    // Puts the caret between X and the 0xAC byte.
    view.SetCaret(0, 1);
    const std::string path = WriteTemp("nul.nc", std::string("A\0B\n", 4));
    NulSettings remove;
    remove.removeNulls = true;
    ASSERT_EQ(LoadFileIntoDocument(view, path, true, false, remove), kLoadOk);
    // The NUL goes; the document's own substitute character stays.
    EXPECT_EQ(doc.Text(), "XAB\r\n\xAC" "Y");
    EXPECT_EQ(view.CaretPosition(), 0);
    // The insertion is one step of the document's history.
    doc.Undo();
    EXPECT_EQ(doc.Text(), "X\xAC" "Y");
    EXPECT_TRUE(doc.CanUndo()) << "the history before it stays";
    // With default settings the NUL turns into 0xAC instead of going away.
    ASSERT_EQ(LoadFileIntoDocument(view, path, false, false, {}), kLoadOk);
    EXPECT_EQ(doc.Text(), "A\xAC" "B\r\n");
    doc.SetReadOnly(true);
    // Loading works on a read-only document too, and leaves it read-only; here the NUL itself is
    // kept.
    ASSERT_EQ(LoadFileIntoDocument(view, path, false, true, {}), kLoadOk);
    EXPECT_EQ(doc.Text(), std::string("A\0B\r\n", 5));
    EXPECT_TRUE(doc.ReadOnly());
    fs::remove(path);
}

} // namespace
