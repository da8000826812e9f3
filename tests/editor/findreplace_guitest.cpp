// The find window, its saved searches, Delete by Column and the character-code
// windows on a bare editor view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "editor/EditSearchView.h"
#include "editor/DocumentHost.h"
#include "editor/FindHost.h"
#include "editor/MDIFindHost.h"
#include "editor/frmChild.h"
#include "editor/frmColDelete.h"
#include "editor/frmFindRep.h"
#include "editor/frmHexS.h"
#include "editor/frmIAscii.h"
#include "editor/frmSavedSearches.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

namespace fs = std::filesystem;
using platform::Answer;

namespace {

// A document made of two bare editor views, one for the text and one for the results, so the find
// window can be tested without a child window. It also serves as its own settings window, which
// lets a test choose the extension, type and mode by setting fields.
struct Doc : FindTarget, SettingsWindow {
  Doc()
  {
    view.SetDocument(&doc);
    results.SetDocument(&resultsDoc);
  }
  EditView& View() override { return view; }
  int DocType() const override { return type; }
  int ViewMode() const override { return mode; }
  bool Related() const override { return related; }
  const SettingsWindow* Settings() const override { return this; }
  std::string FileExt() const override { return ext; }
  void EnterShowAllMode() override { mode = 3; }
  // Keeps the listing and the highlights for the tests to inspect, then fills the results view
  // with the shared function, so its text and marks can be checked as well.
  void SetShowAllResults(const ShowAllListing& l, const std::vector<HitRange>& h) override
  {
    listing = l;
    highlights = h;
    FillShowAllResults(results, l, h);
  }
  // The undo buffer is emptied after loading. CanUndo then tells only about the command under
  // test, and Undo cannot take back the text itself.
  void Set(const std::string& text)
  {
    doc.SetText(text);
    doc.EmptyUndoBuffer();
    view.SetCaret(0, 0);
  }

  EditDocument doc, resultsDoc;
  EditView view, results;
  int type = 0, mode = 0;
  bool related = false;
  std::string ext = "nc";
  ShowAllListing listing;
  std::vector<HitRange> highlights;
};

// Hands out whatever the test puts into active; null stands for having no document open.
struct Host : FindHost {
  FindTarget* ActiveDocument() override { return active; }
  RegData* Settings() override { return reg; }
  FindTarget* active = nullptr;
  RegData* reg = nullptr;
};

class FindWindow : public ::testing::Test {
protected:
  // The key is created so that saved searches can be written; one test deletes it again to provoke
  // the failure. The global findReplace is set to the window under test, since the character-code
  // window is opened there without being given this one.
  FindWindow() : scope_(prompter_)
  {
    char tmpl[] = "/tmp/tessik_find_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    registry_ = std::make_unique<platform::Registry>(dir_ + "/registry");
    reg_ = std::make_unique<RegData>(registry_.get());
    reg_->Load();
    registry_->CreateKey(reg_->GetKeyPath());
    reg_->SetComments("(");
    host_.reg = reg_.get();
    host_.active = &doc_;
    window_ = std::make_unique<TfindReplace>(host_);
    findReplace = window_.get();
  }
  ~FindWindow() override
  {
    window_.reset();
    fs::remove_all(dir_);
  }

  // Sets the text and the direction and runs one search from the current caret, so calling it
  // again moves on to the next hit.
  void Find(const char* text, bool up = false)
  {
    window_->txtFind->setText(QString::fromLatin1(text));
    window_->ckUp->setChecked(up);
    window_->cmdFindNextClick();
  }
  std::string Selected() { return doc_.view.SelectedText(); }

  platform::ScriptedPrompter prompter_;
  platform::ScopedPrompter scope_;
  std::string dir_;
  std::unique_ptr<platform::Registry> registry_;
  std::unique_ptr<RegData> reg_;
  Doc doc_;
  Host host_;
  std::unique_ptr<TfindReplace> window_;
};

TEST_F(FindWindow, NumericFindUpAndDownWithoutWrap)
{
  doc_.Set("G1 X1.5 X10\r\nX01.000 Y2\r\n(X1 HOLE) x1.0\r\nX1.");
  window_->ShowFind();
  window_->ckIgnoreComments->setChecked(true);
  window_->txtFind->setText("X1.0");
  // The numeric option is available only while the find text is a word the numeric search accepts,
  // so the text has to be set before the box is ticked.
  ASSERT_TRUE(window_->ckIgnoreNumericFmt->isEnabled());
  window_->ckIgnoreNumericFmt->setChecked(true);
  std::vector<std::string> hits;
  for (int i = 0; i < 3; ++i) {
    window_->cmdFindNextClick();
    hits.push_back(Selected());
  }
  EXPECT_EQ(hits, (std::vector<std::string>{"X01.000", "x1.0", "X1."}));
  EXPECT_TRUE(window_->cmdRepAll->isEnabled());
  window_->cmdFindNextClick();  // at the end: no wrap
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.last().text, "Not Found");
  // A failed search disables Replace All again after the earlier hits had enabled it.
  EXPECT_FALSE(window_->cmdRepAll->isEnabled());
  // Up from the end finds them again in reverse order, each once.
  doc_.view.SetCaret(3, 3);
  window_->ckUp->setChecked(true);
  hits.clear();
  // The caret stands right behind X1., so the first search up must return that word and not pass
  // over it.
  for (int i = 0; i < 3; ++i) {
    window_->cmdFindNextClick();
    hits.push_back(Selected());
  }
  EXPECT_EQ(hits, (std::vector<std::string>{"X1.", "x1.0", "X01.000"}));
}

TEST_F(FindWindow, PlainRegexAndBadRegex)
{
  doc_.Set("N10 G01 X5\r\nN20 g1 X6\r\n(G01)");
  window_->ShowFind();
  Find("g01");
  EXPECT_EQ(Selected(), "G01");
  Find("g01");
  EXPECT_EQ(Selected(), "G01");  // the comment line, comments not ignored
  EXPECT_EQ(doc_.view.CaretLine(), 2);
  window_->ckRegex->setChecked(true);
  EXPECT_FALSE(window_->ckIgnoreComments->isEnabled());
  doc_.view.SetCaret(0, 0);
  Find("X\\d");
  EXPECT_EQ(Selected(), "X5");
  Find("X\\d");
  EXPECT_EQ(Selected(), "X6");
  Find("X\\d", true);
  EXPECT_EQ(Selected(), "X5");
  prompter_.clear();
  // An expression that cannot be compiled gives one message with the error offset, not a "Not
  // Found".
  Find("X(");
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.last().caption, "Error in regular expression");
  EXPECT_NE(prompter_.last().text.find("offset"), std::string::npos);
}

TEST_F(FindWindow, ReplaceThenFindReplacesOnlyAStillMatchingSelection)
{
  doc_.Set("T1 M6\r\nT2 M6\r\nT1 M6");
  window_->ShowFind();
  window_->txtReplace->setText("T5");
  Find("T1");
  window_->cmdRepFindClick();
  EXPECT_EQ(doc_.doc.Line(0), "T5 M6");
  EXPECT_EQ(doc_.view.CaretLine(), 2);
  // The user selects something else: it is not replaced, the next hit is found.
  doc_.view.SetSelection(1, 0, 1, 2);
  window_->cmdRepFindClick();
  EXPECT_EQ(doc_.doc.Line(1), "T2 M6");
  // Nothing selected: only a find.
  doc_.view.SetCaret(0, 0);
  window_->cmdRepFindClick();
  EXPECT_EQ(doc_.doc.Text(), "T5 M6\r\nT2 M6\r\nT1 M6");
  EXPECT_EQ(Selected(), "T1");
  window_->cmdRepFindClick();
  EXPECT_EQ(doc_.doc.Line(2), "T5 M6");
  doc_.doc.SetReadOnly(true);
  doc_.view.SetSelection(0, 0, 0, 2);
  window_->txtFind->setText("T5");
  window_->cmdRepFindClick();
  EXPECT_EQ(doc_.doc.Line(0), "T5 M6");
}

TEST_F(FindWindow, ReplaceAllOfEveryKindIsOneUndoStep)
{
  struct Case {
    const char* name;
    bool numeric, comments, regex;
    const char* find;
    const char* with;
    const char* expected;
  };
  const std::string text = "G1 X1. (X1)\r\nX01.0 X1.5\r\nX1";
  // Plain text also hits the start of X1.5, giving Z.5, whereas the numeric search replaces whole
  // words of the same value and leaves X1.5 alone. The empty match of "^" must be replaced once
  // per line and then move on, or it would repeat at the same place.
  for (const Case& c : {Case{"plain", false, false, false, "x1", "Z", "G1 Z. (Z)\r\nX01.0 Z.5\r\nZ"},
                        Case{"comments", false, true, false, "X1", "Z", "G1 Z. (X1)\r\nX01.0 Z.5\r\nZ"},
                        Case{"numeric", true, true, false, "X1.0", "X2", "G1 X2 (X1)\r\nX2 X1.5\r\nX2"},
                        Case{"regex", false, false, true, "X(\\d)", "Y\\1", "G1 Y1. (Y1)\r\nY01.0 Y1.5\r\nY1"},
                        Case{"regex_empty_match", false, false, true, "^", "N ",
                             "N G1 X1. (X1)\r\nN X01.0 X1.5\r\nN X1"}}) {
    doc_.Set(text);
    window_->ShowFind();
    // The regex box is cleared first and set last because ticking it disables the comment and
    // numeric boxes. The find text comes before the numeric box, which depends on it.
    window_->ckRegex->setChecked(false);
    window_->txtFind->setText(c.find);
    window_->txtReplace->setText(c.with);
    window_->ckIgnoreComments->setChecked(c.comments);
    window_->ckIgnoreNumericFmt->setChecked(c.numeric);
    window_->ckRegex->setChecked(c.regex);
    // The answer is queued beforehand, as the question appears inside cmdRepAllClick and has to be
    // answered before that call returns.
    prompter_.pickTask(101);
    window_->cmdRepAllClick();
    EXPECT_EQ(doc_.doc.Text(), c.expected) << c.name;
    // A single undo must restore the whole text and leave nothing more to undo, which proves that
    // the replacements were grouped.
    doc_.doc.Undo();
    EXPECT_EQ(doc_.doc.Text(), text) << c.name;
    EXPECT_FALSE(doc_.doc.CanUndo()) << c.name;
  }
  // The question's texts; its third button and closing it change nothing.
  EXPECT_EQ(prompter_.last().caption, "Replace All");
  EXPECT_EQ(prompter_.last().text, "All occurrences of ^ will be replaced by N . How do you want to proceed?");
  prompter_.pickTask(103);
  window_->cmdRepAllClick();
  prompter_.cancelDialog();
  window_->cmdRepAllClick();
  EXPECT_EQ(doc_.doc.Text(), text);
}

TEST_F(FindWindow, ShowAllListsLinesAndHighlights)
{
  doc_.Set("X1 X1.0\r\nG0\r\n(X1) X1\r\nY2");
  window_->ShowFind();
  window_->txtFind->setText("X1");
  window_->ckUp->setChecked(true);  // Show All always lists in document order
  window_->ckIgnoreComments->setChecked(true);
  // The caret is put near the end to show that the listing does not begin there, and that it is
  // back in its place afterwards.
  doc_.view.SetCaret(3, 1);
  window_->cmdShowAllClick();
  EXPECT_EQ(doc_.mode, 3);
  EXPECT_EQ(doc_.listing.lineNumbers, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(doc_.resultsDoc.Text(), "X1 X1.0\r\n(X1) X1");
  EXPECT_EQ(doc_.highlights.size(), 3u);  // X1 and X1 of "X1.0", and the X1 after the comment
  EXPECT_EQ(doc_.view.CaretPosition(), doc_.doc.Position(3, 1));
  // The panel's marking again gives the same highlights: X1, X1 (of X1.0), and the X1 after the comment.
  MarkShowAllHits(doc_.results, "X1", 0, false, true, "(");
  std::string marked;
  // Writes one sign per character of the results, ^ where a highlight lies. The text is 16 long: 7
  // for the first line, 2 for the line end and 7 for the second line, of which the last two are
  // marked.
  for (long p = 0; p < doc_.resultsDoc.Length(); ++p)
    marked += doc_.results.SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, p) ? '^' : '.';
  EXPECT_EQ(marked, "^^.^^.." ".." "....." "^^");
  // Expressions are highlighted by their matches.
  window_->ckRegex->setChecked(true);
  window_->txtFind->setText("x\\d");
  window_->cmdShowAllClick();
  // The X1 inside the comment counts here, which makes four instead of three: comments are not
  // skipped for a regular expression, although their box was ticked earlier.
  EXPECT_EQ(doc_.highlights.size(), 4u);
  EXPECT_EQ(doc_.highlights[1].column, 3);
  // A regular expression with an empty match ends too.
  window_->ckRegex->setChecked(true);
  window_->txtFind->setText("^");
  window_->cmdShowAllClick();
  EXPECT_EQ(doc_.listing.lines.size(), 4u);
  doc_.mode = 1;  // compare: nothing
  window_->txtFind->setText("G0");
  window_->cmdShowAllClick();
  // Four lines is the listing left by the "^" search; a search for G0 would have replaced it with
  // a single line.
  EXPECT_EQ(doc_.listing.lines.size(), 4u);
}

TEST_F(FindWindow, ShowTakesTheSelectionAndSetsTheOptions)
{
  doc_.Set("N10 G01 X5\r\nN20");
  reg_->SetSearchIgnoreCommmentsSw(true);
  doc_.view.SetSelection(0, 4, 0, 7);
  window_->ShowFind();
  EXPECT_EQ(window_->txtFind->text(), "G01");
  EXPECT_TRUE(window_->ckIgnoreComments->isChecked());
  EXPECT_TRUE(window_->cmdShowAll->isEnabled());
  EXPECT_FALSE(window_->cmdRepAll->isEnabled());
  // A selection over two lines leaves the find text alone.
  doc_.view.SetSelection(0, 4, 1, 2);
  window_->ShowFind();
  EXPECT_EQ(window_->txtFind->text(), "G01");
  window_->ckIgnoreComments->setChecked(false);
  // Closing the window is what writes the comment option back to the settings and stores the
  // window position in the host.
  window_->reject();
  EXPECT_FALSE(reg_->GetSearchIgnoreCommmentsSw());
  EXPECT_NE(host_.DialogPos()[0], FindHost::kNotPlaced);
  // A related file: both comment and numeric options off.
  doc_.related = true;
  window_->ShowFind();
  EXPECT_FALSE(window_->ckIgnoreComments->isEnabled());
  EXPECT_FALSE(window_->ckIgnoreNumericFmt->isEnabled());
  // Text documents have no comment option.
  doc_.related = false;
  doc_.type = 1;
  window_->ShowFind();
  EXPECT_FALSE(window_->ckIgnoreComments->isEnabled());
  window_->txtFind->setText("X1");
  EXPECT_FALSE(window_->ckIgnoreNumericFmt->isEnabled());
  // No document: every command does nothing.
  host_.active = nullptr;
  window_->cmdFindNextClick();
  window_->cmdRepAllClick();
  window_->cmdShowAllClick();
  // Without a document the commands return before asking or reporting anything, so no "Not Found"
  // appears either.
  EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(FindWindow, SavedSearchesAddReplaceAndLoad)
{
  doc_.Set("X1");
  window_->ShowFind();
  window_->txtFind->setText("T\"1\", x");
  window_->ckUp->setChecked(true);
  {
    TSavedSearches ss(*window_);
    EXPECT_FALSE(ss.cmdClose->isEnabled());
    ss.txtSSName->setText("Tool 1");
    ASSERT_TRUE(ss.cmdAddSS->isEnabled());
    ss.cmdAddSSClick();
    // The second entry is given other text and options, so that replacing the first one later can
    // be told from keeping it.
    window_->txtFind->setText("#101");
    window_->ckUp->setChecked(false);
    window_->ckRegex->setChecked(true);
    ss.txtSSName->setText("var");
    ss.cmdAddSSClick();
    // 'tool 1' replaces 'Tool 1' in place after the question.
    prompter_.pickTask(101);
    ss.txtSSName->setText("tool 1");
    // Names are compared without regard to case. The entry keeps its place at index 0 but takes
    // the new name and the find window's current search, #101 as an expression.
    ss.cmdAddSSClick();
    ASSERT_EQ(ss.entries.size(), 2u);
    EXPECT_EQ(ss.entries[0].name, "tool 1");
    EXPECT_EQ(ss.entries[0].flags, kSavedSearchRegex);
    prompter_.pickTask(102);
    ss.cmdAddSSClick();  // declined: no change
    EXPECT_EQ(ss.entries.size(), 2u);
    // The last row can only move up. After the move "var" comes first and "tool 1" second, the
    // order that the menu and the registry must keep.
    ss.listExistingSearches->setCurrentRow(1);
    EXPECT_TRUE(ss.cmdSSUp->isEnabled());
    EXPECT_FALSE(ss.cmdSSDn->isEnabled());
    ss.cmdSSUpClick();
    EXPECT_EQ(ss.entries[0].name, "var");
    ss.cmdCloseClick();
    EXPECT_EQ(ss.result(), QDialog::Accepted);
  }
  ASSERT_EQ(window_->savedSearches.size(), 2u);
  window_->BuildSavedSearchMenu();
  // Two saved searches plus two further menu items.
  EXPECT_EQ(window_->popMenu1->actions().size(), 4);
  EXPECT_EQ(window_->popMenu1->actions()[0]->text(), "var");
  // Reloaded from the registry on the next show.
  window_->savedSearches.clear();
  window_->ShowFind();
  ASSERT_EQ(window_->savedSearches.size(), 2u);
  EXPECT_EQ(window_->savedSearches[1].findText, "#101");
  // Loading an entry sets the text and the options; regex disables the others.
  window_->savedSearches[0] = {"x", "X1.0", kSavedSearchUp | kSavedSearchIgnoreComments | kSavedSearchRegex};
  window_->SavedSearchItemClick(0);
  EXPECT_EQ(window_->txtFind->text(), "X1.0");
  EXPECT_TRUE(window_->ckUp->isChecked());
  // The comment box shows its stored state while the regex option has it disabled, so loading an
  // entry must set the tick as well as the enabled state.
  EXPECT_TRUE(window_->ckIgnoreComments->isChecked());
  EXPECT_FALSE(window_->ckIgnoreComments->isEnabled());
  EXPECT_FALSE(window_->ckIgnoreNumericFmt->isEnabled());
}

TEST_F(FindWindow, SavedSearchesWindowStandsBesideTheFindWindow)
{
  window_->show();
  // At the left edge of the screen there is no space for the second window on that side, so it has
  // to go to the right.
  window_->move(0, 40);
  TSavedSearches ss(*window_);
  ss.show();
  EXPECT_GT(ss.x(), window_->x());  // no room on the left: on the right
  EXPECT_EQ(ss.y(), window_->frameGeometry().top());
  // An empty find text: nothing to add, but the list can be maintained.
  ss.hide();
  window_->txtFind->clear();
  TSavedSearches empty(*window_);
  EXPECT_FALSE(empty.txtSSName->isEnabled());
  EXPECT_FALSE(empty.cmdAddSS->isEnabled());
  EXPECT_EQ(empty.lblSSArg->text(), "Enter search in Find/Replace window");
  window_->hide();
}

TEST_F(FindWindow, SavedSearchWriteFailureIsReported)
{
  doc_.Set("X1");
  window_->ShowFind();
  // The key is deleted after the window has been shown, so only the write on closing can fail.
  registry_->DeleteKey(reg_->GetKeyPath());
  TSavedSearches ss(*window_);
  ss.entries.push_back({"a", "b", 0});
  ss.cmdCloseClick();
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.last().icon, platform::Icon::Error);
  // After a failed write the dialog is not accepted, and the find window does not take over the
  // edited list.
  EXPECT_NE(ss.result(), QDialog::Accepted);
  EXPECT_TRUE(window_->savedSearches.empty());
}

TEST_F(FindWindow, DeleteByColumn)
{
  doc_.Set("N10G01X5\r\nN20G01X6\r\nN30G01X7\r\nN40");
  {
    Tdelcolumn dlg(host_);
    EXPECT_FALSE(dlg.ckSelectedOnly->isEnabled());
    dlg.txtStartCol->setText("3");
    dlg.txtEndCol->setText("5");
    dlg.cmdStartClick();
  }
  // Columns count from one and the end column is included: 3 to 5 of N10G01X5 is "0G0", which
  // leaves N11X5. The short N40 loses only its third character.
  EXPECT_EQ(doc_.doc.Text(), "N11X5\r\nN21X6\r\nN31X7\r\nN4");
  doc_.doc.Undo();
  EXPECT_EQ(doc_.doc.Text(), "N10G01X5\r\nN20G01X6\r\nN30G01X7\r\nN40");
  // Selected lines only; a selection ending at column 0 leaves that line alone.
  doc_.view.SetSelection(0, 2, 2, 0);
  {
    Tdelcolumn dlg(host_);
    EXPECT_TRUE(dlg.ckSelectedOnly->isChecked());
    dlg.txtStartCol->setText("1");
    dlg.cmdStartClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  EXPECT_EQ(doc_.doc.Text(), "10G01X5\r\n20G01X6\r\nN30G01X7\r\nN40");
  // An empty document: nothing, no undo step.
  doc_.Set("");
  Tdelcolumn dlg(host_);
  dlg.cmdStartClick();
  EXPECT_FALSE(doc_.doc.CanUndo());
  // The save question, when the warning bit asks for it, can stop it.
  struct NoHost : Host {
    bool ConfirmSaveBeforeChange(FindTarget&) override { return false; }
  } refusing;
  refusing.active = &doc_;
  refusing.reg = reg_.get();
  reg_->SetWarnInfo(4);
  doc_.Set("N10");
  Tdelcolumn asked(refusing);
  asked.cmdStartClick();
  EXPECT_EQ(doc_.doc.Text(), "N10");
}

TEST_F(FindWindow, AsciiWindowInsertsIntoEditorAndBoxes)
{
  doc_.Set("AB");
  doc_.view.SetCaret(0, 1);
  TASCIIForm* form = TASCIIForm::Open(host_, TASCIIForm::kEditor, nullptr);
  EXPECT_EQ(TASCIIForm::Open(host_, TASCIIForm::kFindBox, nullptr), form);  // one window only
  // The list holds codes 1 to 255, so a row is its code minus one: row 8 is the tab, code 9, and
  // row 64 is A, code 65.
  ASSERT_EQ(form->asciilist->count(), 255);
  EXPECT_EQ(form->asciilist->item(8)->text(), "09 009 HT  Ctrl-I");
  EXPECT_EQ(form->asciilist->item(64)->text(), "41 065 A");
  // Code 0x81 has no character in code page 1252, so the text ends after the number.
  EXPECT_EQ(form->asciilist->item(128)->text(), "81 129 ");
  EXPECT_EQ(form->asciilist->item(254)->text(), QString::fromUtf8("FF 255 \xC3\xBF"));
  form->cmdInsertClick();  // nothing chosen: nothing
  EXPECT_EQ(doc_.doc.Text(), "AB");
  form->asciilist->setCurrentRow(8);
  form->cmdInsertClick();
  EXPECT_EQ(doc_.doc.Text(), "A\tB");
  window_->txtFind->setText("XY");
  // The insertion goes to the cursor of the box, between X and Y, not to its end.
  window_->txtFind->setCursorPosition(1);
  form->target = TASCIIForm::kFindBox;
  form->cmdInsertClick();
  EXPECT_EQ(window_->txtFind->text(), "X\tY");
  form->target = TASCIIForm::kReplaceBox;
  form->asciilist->setCurrentRow(128);  // 0x81
  form->cmdInsertClick();
  // The code without a character must survive the way into the box and back as the same byte.
  EXPECT_EQ(platform::toCp1252(window_->txtReplace->text()), "\x81");
  form->close();
  // Closing only schedules the deletion; the event is sent by hand so that the global pointer can
  // be checked for null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ASCIIForm, nullptr);
}

TEST_F(FindWindow, LeavingTheFindBoxForAnotherControlClosesTheAsciiWindow)
{
  window_->show();
  // Keyboard focus follows setFocus only in an active window, and the test depends on the focus
  // really leaving the find box.
  QApplication::setActiveWindow(window_.get());
  window_->txtFind->setFocus();
  QApplication::processEvents();
  TASCIIForm::Open(host_, TASCIIForm::kFindBox, window_.get());
  window_->ckUp->setFocus();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ASCIIForm, nullptr);
  window_->hide();
}

TEST_F(FindWindow, HexWindow)
{
  THexSingle* hex = THexSingle::Open(nullptr);
  EXPECT_EQ(THexSingle::Open(nullptr), hex);
  // The five bytes are 47 31 09 58 E9. The first label shows their high digits, 4305E, the second
  // their low digits, 71989, and the third the characters, with | in place of the tab.
  hex->ShowLine("prog.nc", std::string("G1\tX\xE9", 5));
  EXPECT_EQ(hex->windowTitle(), "prog.nc");
  EXPECT_EQ(hex->lblHex1->text(), "4305E");
  EXPECT_EQ(hex->lblHex2->text(), "7198" "9");
  EXPECT_EQ(hex->lblHex3->text(), QString::fromUtf8("G1|X\xC3\xA9"));
  hex->resize(200, 120);
  QApplication::processEvents();
  // The middle label is centred in the window, give or take a pixel for rounding, and the one
  // above it is placed from there with a gap of 4.
  const int mid = hex->lblHex2->y() + hex->lblHex2->height() / 2;
  EXPECT_NEAR(mid, hex->height() / 2, 1);
  EXPECT_EQ(hex->lblHex1->y() + hex->lblHex1->height() + 4, hex->lblHex2->y());
  // Heights outside the limits are corrected by the window itself, both too small and too large.
  hex->resize(200, 40);
  EXPECT_GE(hex->height(), THexSingle::kMinHeight);
  hex->resize(200, 400);
  EXPECT_LE(hex->height(), THexSingle::kMaxHeight);
  hex->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HexSingle, nullptr);
}

// Borrows the fixture's settings instead of owning any, so the child window and the find window
// see the same options. Both save calls report failure.
struct ChildHost : DocumentHost {
  explicit ChildHost(RegData& r) : reg(r) {}
  RegData& regData() override { return reg; }
  bool SaveDocument(TMDIChild&) override { return false; }
  bool SaveAsDialog(TMDIChild&) override { return false; }
  RegData& reg;
};

TEST_F(FindWindow, WorksOnTheActiveDocumentWindow)
{
  ChildHost childHost(*reg_);
  TMDIChild child(childHost);
  child.docType = 0;
  child.text1Doc->SetText("T1 M6\r\nG0 X1\r\nT1");
  // The host asks the lambda anew for the current window, so setting active to null later is
  // enough to take the document away.
  TMDIChild* active = &child;
  MDIFindHost host([&] { return active; }, reg_.get());
  TfindReplace window(host);
  window.ShowFind();
  window.txtFind->setText("T1");
  window.cmdShowAllClick();
  EXPECT_EQ(child.viewMode, 3);
  EXPECT_EQ(child.showAllLines, (std::vector<int>{1, 3}));
  EXPECT_EQ(child.textSearchResultsDoc->Text(), "T1 M6\r\nT1");
  EXPECT_FALSE(child.textSearchResultsDoc->Modified());
  window.cmdFindNextClick();
  EXPECT_EQ(child.text1View->SelectedText(), "T1");
  // ChildOf must lead from the find target back to the same child window it was made for.
  EXPECT_EQ(&MDIFindHost::ChildOf(*host.ActiveDocument()), &child);
  // Delete by Column asks the save question of a modified document first.
  reg_->SetWarnInfo(4);
  child.fileName = dir_ + "/prog.nc";
  child.text1Doc->SetModified(true);
  // Cancelling the save question has to leave the text alone. That no answer is pending afterwards
  // proves the question was really asked.
  prompter_.answer(Answer::Cancel);
  Tdelcolumn dlg(host);
  dlg.cmdStartClick();
  EXPECT_EQ(child.text1Doc->Line(0), "T1 M6");
  EXPECT_EQ(prompter_.pending(), 0u);
  active = nullptr;  // no window: nothing
  window.cmdFindNextClick();
  EXPECT_EQ(host.ActiveDocument(), nullptr);
  window.hide();
}

}  // namespace
