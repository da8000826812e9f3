/*
 * Drives TMDIChild windows through loading, editing, closing and reloading, with real files in a
 * temporary directory and scripted answers in place of a user. ChildTest owns the directory, the
 * MDI area and a TestHost that plays the frame's part, counts the save calls and can be told to
 * fail them. A test sets the answer first, then makes the call that asks, then checks the
 * question, the text and what the host recorded. Windows read the host's settings, so a setting
 * has to be changed before the load or call it should affect.
 */
#include "editor/frmChild.h"

#include "editor/DocumentHost.h"
#include "editor/EditorSettings.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using platform::Answer;

class TestHost : public DocumentHost {
public:
    explicit TestHost(const std::string& registryPath) : registry(registryPath), settings(&registry)
    {
        // Tests start from the defaults and change only the settings they are about.
        settings.SetDefaults();
    }
    RegData& regData() override { return settings; }
    bool textMode() const override { return text; }
    bool SaveDocument(TMDIChild& child) override
    {
        // Counted before the failure check, so a save that fails shows in the count too.
        ++saves;
        if (!saveWorks)
            return false;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the modified flag is cleared. Binary mode keeps the document's line ends as they are.
        std::ofstream(child.fileName, std::ios::binary) << child.text1Doc->Text();
        child.text1Doc->SetModified(false);
        return true;
    }
    bool SaveAsDialog(TMDIChild&) override
    {
        ++saveAs;
        return false; // the user cancels
    }
    void SaveMarkPosition(int characters, int line) override
    {
        markChars = characters;
        markLine = line;
    }
    TMDIChild* CreateChild() override
    {
        auto* child = new TMDIChild(*this);
        // The ChildTest destructor deletes what is recorded here, so a caller must not delete the
        // window itself.
        created.push_back(child);
        return child;
    }

    // Must stay declared before settings, which is built with its address.
    platform::Registry registry;
    RegData settings;
    bool text = false;
    bool saveWorks = true;
    int saves = 0, saveAs = 0;
    // -1 is neither a count nor a line, so it shows that SaveMarkPosition has not been called.
    int markChars = -1, markLine = -1;
    std::vector<TMDIChild*> created;
};

// Member order matters: members are destroyed from the last to the first, so area_, which owns the
// opened windows, goes before the host they refer to.
class ChildTest : public ::testing::Test {
protected:
    // The process id keeps test programs that run side by side apart. The comma expression creates
    // the directory before TestHost gets a registry path inside it, and it relies on dir_ being
    // initialised ahead of host_.
    ChildTest()
        : dir_(fs::temp_directory_path() / ("tessik_child_" + std::to_string(::getpid()))),
          host_((fs::create_directories(dir_), (dir_ / "registry").string())), scope_(prompter_)
    {
    }
    ~ChildTest() override
    {
        // This body runs before the members are destroyed, so the host is still alive while its
        // windows go.
        for (auto* c : host_.created)
            delete c;
        fs::remove_all(dir_);
    }
    // Replaces a file of the same name, which is how the reload tests make their outside change.
    // Binary mode writes exactly the given bytes.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A document window inside an MDI area, loaded from a file, captioned as the frame does.
    TMDIChild* Open(const std::string& path)
    {
        auto* child = new TMDIChild(host_);
        sub_ = area_.addSubWindow(child);
        child->show();
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // function must return one.
        EXPECT_TRUE(child->LoadFile(path, false));
        child->SetCaption(path);
        // Starts the test with an unmodified document, so a question on closing comes from the
        // test's own edits.
        child->text1Doc->SetModified(false);
        return child;
    }
    bool IsOpen() const { return !area_.subWindowList().isEmpty() && sub_ && sub_->isVisible(); }

    fs::path dir_;
    TestHost host_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    QMdiArea area_;
    QMdiSubWindow* sub_ = nullptr;
};

TEST_F(ChildTest, LoadsAProgramWithItsTypeExtensionAndScheme)
{
    host_.settings.SetFileChangeSw(true);
    const std::string path = Write("PART.Nc", "O1000\nN1 G0 X1 Y1\nN2 T1 M6 (0.25 DIA EM)\nM30\n");
    TMDIChild* child = Open(path);
    EXPECT_EQ(child->fileName, path);
    // The extension keeps its case and has no dot.
    EXPECT_EQ(child->extension, "Nc");
    EXPECT_EQ(child->docType, 0);
    EXPECT_EQ(child->text1Doc->ActiveSyntaxScheme(), "FanucSyntax");
    // Lines count from 0, so this is the third line of the file.
    EXPECT_EQ(child->text1Doc->Line(2), "N2 T1 M6 (0.25 DIA EM)");
    EXPECT_NE(child->lastWriteTime, 0u);
    EXPECT_FALSE(child->text1Doc->CanUndo());
    // The whole text is styled first, because the next check reads a token from the styling.
    // Column 3 of "N2 T1 M6" is the T.
    child->text1View->ColouriseAll();
    EXPECT_EQ(child->text1View->TokenAt(child->text1Doc->Position(2, 3)), "toolchange");
    EXPECT_FALSE(child->LoadFile((dir_ / "missing.nc").string(), false));
    EXPECT_EQ(prompter_.last().text,
              "Unable to read file " + (dir_ / "missing.nc").string() + "\nNo such file or directory");
    EXPECT_EQ(child->fileName, path); // unchanged
}

TEST_F(ChildTest, CaptionMarksChangesAndTheCloseQuestion)
{
    const std::string path = Write("a.nc", "G0 X1\r\n");
    TMDIChild* child = Open(path);
    EXPECT_EQ(child->Caption(), path);
    // The edit goes through the view, as typing would, and the caption must follow without a
    // further call.
    child->text1View->SetCaret(0, 0);
    child->text1View->ReplaceSelection("N1 ");
    EXPECT_EQ(child->Caption(), path + " *");
    // Cancel keeps the window.
    prompter_.answer(Answer::Cancel);
    EXPECT_FALSE(sub_->close());
    EXPECT_EQ(prompter_.last().text, path + "\n\nFile has been changed. Do you want to save it?");
    EXPECT_EQ(prompter_.last().buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompter_.last().defaultButton, 2);
    // A failed save keeps it too.
    host_.saveWorks = false;
    prompter_.answer(Answer::Yes);
    EXPECT_FALSE(sub_->close());
    EXPECT_EQ(host_.saves, 1);
    // Yes with a working save closes it; the caption lost its marker on the way.
    host_.saveWorks = true;
    prompter_.answer(Answer::Yes);
    EXPECT_TRUE(sub_->close());
    std::ifstream in(path, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    // The CR LF of the loaded file survives the edit and the save.
    EXPECT_EQ(saved.str(), "N1 G0 X1\r\n");
}

TEST_F(ChildTest, UntitledWindowStaysWhenSaveAsIsCancelledAndNoDiscards)
{
    auto* child = new TMDIChild(host_);
    sub_ = area_.addSubWindow(child);
    child->SetCaption("Untitled:1");
    // With this file name a Yes leads to SaveAsDialog instead of SaveDocument, and the cancelled
    // dialog keeps the window open.
    child->fileName = "^~^1";
    child->text1Doc->SetText("X1");
    prompter_.answer(Answer::Yes);
    EXPECT_FALSE(sub_->close());
    EXPECT_EQ(host_.saveAs, 1);
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(prompter_.last().text.rfind("Untitled:1", 0), 0u);
    prompter_.answer(Answer::No);
    EXPECT_TRUE(sub_->close());
}

TEST_F(ChildTest, MarksSaveTheirPositionAndStillAsk)
{
    TMDIChild* child = Open(Write("m.nc", "AB\r\nCDE\r\nF\r\n"));
    child->text1Doc->SetMark("0", 1);
    child->NoteMarkSet();
    // Inserted after the mark was set, so the position saved on closing must count the edited
    // text.
    child->text1Doc->InsertText(0, "Z");
    prompter_.answer(Answer::No);
    EXPECT_TRUE(sub_->close());
    EXPECT_EQ(host_.markLine, 2);
    EXPECT_EQ(host_.markChars, 6); // "ZAB" + "CDE"
    // The mark position is saved even though the answer is No, and it adds no second question.
    EXPECT_EQ(prompter_.shown().size(), 1u);
}

TEST_F(ChildTest, ReloadAfterAnOutsideChange)
{
    const std::string path = Write("r.nc", "OLD\r\n");
    TMDIChild* child = Open(path);
    child->text1Doc->InsertText(0, "edit ");
    Write("r.nc", "NEW\n");
    prompter_.answer(Answer::No);
    child->AskReload();
    EXPECT_EQ(prompter_.last().text, path + "\n\nFile has been changed elsewhere. Reload it and discard your changes?");
    EXPECT_EQ(child->text1Doc->Line(0), "edit OLD");
    prompter_.answer(Answer::Yes);
    child->AskReload();
    // The file holds a bare LF; loading turns it into CR LF.
    EXPECT_EQ(child->text1Doc->Text(), "NEW\r\n");
    EXPECT_FALSE(child->text1Doc->Modified());
    EXPECT_EQ(child->Caption(), path);
    // A reload that cannot read the file keeps the modified flag.
    child->text1Doc->InsertText(0, "x");
    fs::remove(path);
    prompter_.answer(Answer::Yes);
    child->AskReload();
    EXPECT_TRUE(child->text1Doc->Modified());
}

// NUL bytes as the window reads them: made the substitute or left out (with
// the notice), kept when the file also holds the substitute, and a file
// without them as it is; a reload of such a file is one undo step.
TEST_F(ChildTest, NulBytesAreReadAsTheSettingsSayAlsoByAReload)
{
    const char sub = static_cast<char>(host_.settings.GetNullSubstitute());
    // The length is given because the literal contains NULs and would otherwise end after "N1".
    const std::string nuls("N1\0X1\r\n\0M30\r\n", 13);
    const struct {
        const char* name;
        std::string file;
        bool remove;
        std::string text;
        // Expected loadedWithNuls: true where NULs were replaced or removed, false where they stay
        // in the text.
        bool withNuls;
        const char* notice;
    } cases[] = {
        {"substituted", nuls, false, std::string("N1") + sub + "X1\r\n" + sub + "M30\r\n", true,
         "Null characters are represented by "},
        {"removed", nuls, true, "N1X1\r\nM30\r\n", true, "Null characters were removed"},
        {"kept beside the substitute", nuls + sub, false, nuls + sub, false, "Null characters are represented by "},
        {"none", "N1 X1\nM30\n", false, "N1 X1\r\nM30\r\n", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.settings.SetRemoveNullsSw(c.remove);
        const std::string path = Write("nul.nc", c.file);
        // The prompter keeps the questions of earlier rounds, so only the growth of this count is
        // compared.
        const size_t shown = prompter_.shown().size();
        TMDIChild* child = Open(path);
        EXPECT_EQ(child->text1Doc->Text(), c.text);
        EXPECT_EQ(child->loadedWithNuls, c.withNuls);
        ASSERT_EQ(prompter_.shown().size(), shown + (c.notice ? 1 : 0));
        if (c.notice)
            EXPECT_EQ(prompter_.last().text.rfind(c.notice, 0), 0u) << prompter_.last().text;

        // Makes the text differ from the file, so that the reload and its single undo can be told
        // apart.
        child->text1Doc->SetText("edited\r\n");
        Write("nul.nc", c.file);
        prompter_.answer(Answer::Yes);
        child->AskReload();
        EXPECT_EQ(child->text1Doc->Text(), c.text);
        child->text1Doc->Undo();
        EXPECT_EQ(child->text1Doc->Text(), "edited\r\n") << "the reload is one undo step";
    }
}

TEST_F(ChildTest, DocumentTypeOrderTextSwitchExtensionThenContent)
{
    const std::string path = Write("p.apt", "PARTNO TEST\r\nLOADTL/1\r\nGOTO/1,2,3\r\n");
    TMDIChild* child = Open(path);
    EXPECT_EQ(child->docType, 2);
    EXPECT_EQ(child->text1Doc->ActiveSyntaxScheme(), "APTSyntax");
    host_.settings.Ebo().SetOn(true);
    host_.settings.Ebo().SetActiveList({"apt"});
    host_.settings.Ebo().Ini().WriteInteger("apt", "FContents", 0);
    // The content still reads as APT, type 2, but the entry for the extension wins; the text
    // switch below then wins over both.
    EXPECT_EQ(child->DetectDocType(*child->text1Doc), 0);
    host_.text = true;
    EXPECT_EQ(child->DetectDocType(*child->text1Doc), 1);
    child->SetDocType(1);
    EXPECT_TRUE(child->plainText);
    EXPECT_EQ(child->text1Doc->ActiveSyntaxScheme(), "");
    child->SetDocType(0);
    EXPECT_EQ(child->text1Doc->ActiveSyntaxScheme(), "FanucSyntax");
}

TEST_F(ChildTest, ToolImageBlockFoundAndRemoved)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += (i == 10 ? "(x TOOLIMAGESTART y)" : i == 14 ? "(TOOLIMAGEEND)" : "L" + std::to_string(i)) +
                std::string("\r\n");
    TMDIChild* child = Open(Write("t.nc", text));
    EXPECT_EQ(child->FindToolImageBlock(false, "TOOLIMAGESTART", "TOOLIMAGEEND"), 10);
    EXPECT_EQ(child->FindToolImageBlock(true, "TOOLIMAGESTART", "TOOLIMAGEEND"), 10);
    EXPECT_EQ(child->text1Doc->Line(10), "L15");
    EXPECT_EQ(child->FindToolImageBlock(false, "TOOLIMAGESTART", "TOOLIMAGEEND"), -1);
}

TEST_F(ChildTest, EditorSettingsReachTheView)
{
    TMDIChild* child = Open(Write("s.nc", "G0 X1\r\n"));
    host_.settings.SetEditOpts(15);
    host_.settings.SetFontStyle(4);
    ApplyEditorSettings(*child, host_.settings, false);
    EditView& v = *child->text1View;
    EXPECT_FALSE(v.GutterBarVisible(EditView::LineNumberBar));
    EXPECT_TRUE(v.DragDropEditing());
    EXPECT_TRUE(v.SpecialCharKinds() & EditView::ShowTabs);
    // Asked of Scintilla directly, so the check covers what reached the control and not just what
    // the view remembers.
    EXPECT_EQ(v.SendScintilla(QsciScintillaBase::SCI_GETUSETABS), 0);
    EXPECT_EQ(v.SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, 0), 0);
    EXPECT_EQ(v.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, 0), 0);
    EXPECT_FALSE(child->plainText);
    // The settings are the same as in the first call, so the last argument alone turns on plain
    // text.
    ApplyEditorSettings(*child, host_.settings, true); // "-t"
    EXPECT_TRUE(child->plainText);
}

} // namespace
