/*
 * Runs searches and replacements on the active document from one modeless dialog. A search command
 * fetches the target from the host, takes a snapshot of the options with CurrentSettings, picks a
 * SearchKind from it and searches through an EditSearchView on the document's view. The result
 * flows back into the buttons: a hit enables the replace commands, a miss or a changed find text
 * disables them. Replace All and Show All set longRun_, which the views read when they are made.
 * Text is held as Windows-1252 bytes for the document and as Qt strings in the boxes.
 */
#include "editor/frmFindRep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/EditSearchView.h"
#include "editor/FindHost.h"
#include "editor/SearchWorkers.h"
#include "editor/frmIAscii.h"
#include "editor/frmSavedSearches.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "platform/qt/WindowPlacement.h"

// The constructor does not set this pointer, but the destructor clears it when it refers to the
// dying window. The Insert ASCII Character window reads it to reach the two text boxes.
TfindReplace* findReplace = nullptr;

namespace {

// Comment starters for the case that the host has no settings to ask.
constexpr const char* kDefaultStarters = "(%;:@[";
// About 0.78; changeEvent applies it while another window is active.
constexpr double kInactiveOpacity = 200.0 / 255.0;

// Shows the wait cursor and stops the view's repainting for a scope.
class BusyView {
public:
  // Override cursors form a stack in Qt, so each one set needs exactly one restore. wait_ keeps
  // the choice so that the destructor undoes only what was done here.
  BusyView(EditView& view, bool waitCursor) : view_(view), wait_(waitCursor)
  {
    if (wait_)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    view_.SuspendRepaint();
  }
  ~BusyView()
  {
    view_.ResumeRepaint();
    if (wait_)
      QApplication::restoreOverrideCursor();
  }
  // A copy would resume repainting and restore the cursor a second time.
  BusyView(const BusyView&) = delete;
  BusyView& operator=(const BusyView&) = delete;

private:
  EditView& view_;
  bool wait_;
};

// Marks a run of many searches (Replace All, Show All): no scrolling per step.
class LongRun {
public:
  // The end of the scope sets the flag to false, not to its earlier value, so two runs must not be
  // nested. Being a scope object, it also clears the flag on an early return.
  explicit LongRun(bool& flag) : flag_(flag) { flag_ = true; }
  ~LongRun() { flag_ = false; }
  LongRun(const LongRun&) = delete;
  LongRun& operator=(const LongRun&) = delete;

private:
  bool& flag_;
};

// A partially checked box counts as on.
bool NotUnchecked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

}  // namespace

// Builds the widgets in their state for an empty find box, translates them and connects the
// signals after that. The saved-search menu built at the end has no entries yet, because FormShow
// is what reads them from the settings.
TfindReplace::TfindReplace(FindHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
  setObjectName(QStringLiteral("findReplace"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setWindowTitle(LangTextOrQ(109, QStringLiteral("Search/Replace")));

  // Returns the plain QWidget pointer, so each caller casts back to the type it has just created.
  // The object names make the controls findable by name.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  lblFind = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Find:"), this), "lblFind"));
  txtFind = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtFind"));
  lblReplace = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Replace With:"), this), "lblReplace"));
  txtReplace = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtReplace"));
  cmdFindNext = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Find Next"), this), "cmdFindNext"));
  cmdRepFind =
      static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Replace,then Find"), this), "cmdRepFind"));
  cmdRepAll = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Replace All"), this), "cmdRepAll"));
  cmdShowAll = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Show All"), this), "cmdShowAll"));
  cmdCancel = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Close"), this), "cmdCancel"));
  ckUp = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Search Up"), this), "ckUp"));
  ckIgnoreComments =
      static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Ignore Comments"), this), "ckIgnoreComments"));
  ckIgnoreNumericFmt = static_cast<QCheckBox*>(
      named(new QCheckBox(QStringLiteral("Ignore Numeric Format Differences"), this), "ckIgnoreNumericFmt"));
  ckRegex = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Regular Expression"), this), "ckRegex"));
  cmdSS = static_cast<QToolButton*>(named(new QToolButton(this), "cmdSS"));
  cmdSS->setText(QStringLiteral("Saved Searches"));
  // The button has no click handler of its own: a press opens the menu at once.
  cmdSS->setPopupMode(QToolButton::InstantPopup);
  popMenu1 = new QMenu(this);
  popMenu1->setObjectName(QStringLiteral("popMenu1"));
  cmdSS->setMenu(popMenu1);

  cmdFindNext->setDefault(true);
  // These need a find text. txtFindChange enables Find Next and Show All as soon as there is one,
  // while the replace buttons wait for a hit.
  cmdFindNext->setEnabled(false);
  cmdRepFind->setEnabled(false);
  cmdRepAll->setEnabled(false);
  cmdShowAll->setEnabled(false);
  ckIgnoreNumericFmt->setEnabled(false);

  auto* grid = new QGridLayout;
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(txtFind, 0, 1);
  grid->addWidget(cmdFindNext, 0, 2);
  grid->addWidget(lblReplace, 1, 0);
  grid->addWidget(txtReplace, 1, 1);
  grid->addWidget(cmdRepFind, 1, 2);
  auto* options = new QVBoxLayout;
  // The casts give the braced list a single element type; with mixed pointer types the loop could
  // not deduce one.
  for (QWidget* w : {static_cast<QWidget*>(ckUp), static_cast<QWidget*>(ckIgnoreComments),
                     static_cast<QWidget*>(ckIgnoreNumericFmt), static_cast<QWidget*>(ckRegex)})
    options->addWidget(w);
  auto* buttons = new QVBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(cmdRepAll), static_cast<QWidget*>(cmdShowAll),
                     static_cast<QWidget*>(cmdSS), static_cast<QWidget*>(cmdCancel)})
    buttons->addWidget(w);
  grid->addLayout(options, 2, 0, 1, 2);
  grid->addLayout(buttons, 2, 2);
  setLayout(grid);

  // Without a loaded language the English texts given above stay in place.
  if (LangLoaded()) {
    TranslateControlText(this, 109);
    TranslateControlText(cmdCancel, 300);
    TranslateControlText(cmdFindNext, 301);
    TranslateControlText(cmdRepFind, 302);
    TranslateControlText(cmdRepAll, 303);
    TranslateControlText(ckIgnoreComments, 581);
    TranslateControlText(ckUp, 259);
    TranslateControlText(ckIgnoreNumericFmt, 583);
    TranslateControlText(lblFind, 159);
    TranslateControlText(lblReplace, 161);
    TranslateControlText(cmdShowAll, 1167);
    TranslateControlText(ckRegex, 1500);
    TranslateControlText(cmdSS, 1501);
  }

  connect(cmdFindNext, &QPushButton::clicked, this, &TfindReplace::cmdFindNextClick);
  connect(cmdRepFind, &QPushButton::clicked, this, &TfindReplace::cmdRepFindClick);
  connect(cmdRepAll, &QPushButton::clicked, this, &TfindReplace::cmdRepAllClick);
  connect(cmdShowAll, &QPushButton::clicked, this, &TfindReplace::cmdShowAllClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TfindReplace::cmdCancelClick);
  connect(txtFind, &QLineEdit::textChanged, this, &TfindReplace::txtFindChange);
  connect(ckRegex, &QCheckBox::toggled, this, &TfindReplace::ckRegexClick);
  // The lambda captures box by value, so each handler keeps its own box after the loop has moved
  // on.
  for (QLineEdit* box : {txtFind, txtReplace}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QLineEdit::customContextMenuRequested, this, [this, box](const QPoint& at) { ShowBoxMenu(box, at); });
  }
  // This signal reports focus changes in the whole application, so OnFocusChanged has to filter
  // out those that do not start in the two boxes.
  connect(qApp, &QApplication::focusChanged, this, &TfindReplace::OnFocusChanged);
  BuildSavedSearchMenu();
}

TfindReplace::~TfindReplace()
{
  if (findReplace == this)
    findReplace = nullptr;
}

std::string TfindReplace::FindTextBytes() const { return platform::toCp1252(txtFind->text()); }

// Reads the controls afresh at each call, so a command works on one fixed set of options even if
// the controls change while it runs. With settings, the starters, tool letter, tool number and NUL
// substitute come from there. Without them only the starters get a fallback and the other context
// fields keep their initial values.
FindSettings TfindReplace::CurrentSettings(FindTarget& target) const
{
  FindSettings s;
  s.findText = FindTextBytes();
  s.up = ckUp->isChecked();
  s.ignoreComments = ckIgnoreComments->isChecked();
  s.numeric = NotUnchecked(ckIgnoreNumericFmt);
  s.regex = ckRegex->isChecked();
  s.documentType = target.DocType();
  // The number is cast unchecked, so the document types and the ProgramKind values must keep the
  // same numbering.
  s.context.kind = static_cast<ProgramKind>(s.documentType);
  if (RegData* reg = host_.Settings()) {
    const SettingsWindow* w = target.Settings();
    s.starters = reg->GetComments(w);
    s.context.toolLetter = static_cast<char>(reg->GetChangeLetter(0, w));
    s.context.toolNumber = reg->GetChangeNumber(0, w);
    s.context.nulSubstitute = reg->GetNullSubstitute();
  } else {
    s.starters = kDefaultStarters;
  }
  // The context carries the same starters as the settings, so both must be filled after the choice
  // above.
  s.context.comments = s.starters;
  return s;
}

// ---- showing and closing

void TfindReplace::ShowFind()
{
  // A visible window gets no new show event from show(), so FormShow is called directly. For a
  // hidden one showEvent calls it, and it runs once either way.
  if (isVisible())
    FormShow();
  else
    show();
  raise();
  activateWindow();
}

void TfindReplace::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. They must not replace the find text with the current selection.
  if (!e->spontaneous())
    FormShow();
}

// Brings the dialog in line with the active document. The find text is set first, since its change
// signal runs txtFindChange, and the explicit states below then have the last word. Without a
// document only the position is restored.
void TfindReplace::FormShow()
{
  if (host_.DialogPos()[0] != FindHost::kNotPlaced)
    platform::placeWindow(*this, QPoint(host_.DialogPos()[0], host_.DialogPos()[1]));
  FindTarget* target = host_.ActiveDocument();
  if (!target)
    return;
  // A short selection within one line becomes the find text: 199 bytes are taken, while 200 bytes,
  // or any CR or LF, leave the old text in the box.
  const std::string selected = target->View().SelectedText();
  if (!selected.empty() && selected.size() < 200 && selected.find('\r') == std::string::npos &&
      selected.find('\n') == std::string::npos)
    txtFind->setText(platform::fromCp1252(selected));

  // In viewer mode the replace row and its two commands disappear altogether.
  const bool replaceRow = !host_.ViewerMode();
  for (QWidget* w : {static_cast<QWidget*>(txtReplace), static_cast<QWidget*>(lblReplace),
                     static_cast<QWidget*>(cmdRepAll), static_cast<QWidget*>(cmdRepFind)})
    w->setVisible(replaceRow);
  // Needed besides txtFindChange, because setText sends no signal when the text stays the same.
  SetReplaceButtons(false);
  cmdFindNext->setEnabled(!txtFind->text().isEmpty());

  RegData* reg = host_.Settings();
  // Starts from the stored choice, or off without settings. The branches below may clear it again
  // where the document has no use for it.
  ckIgnoreComments->setChecked(reg && reg->GetSearchIgnoreCommmentsSw());
  const int type = target->DocType();
  // A related document turns both options off. Otherwise ignoring comments is offered for type 0
  // outside text mode and for type 3. With a regular expression it is greyed there but keeps its
  // check mark.
  if (target->Related()) {
    ckIgnoreNumericFmt->setChecked(false);
    ckIgnoreNumericFmt->setEnabled(false);
    ckIgnoreComments->setChecked(false);
    ckIgnoreComments->setEnabled(false);
  } else if ((type == 0 && !host_.TextMode()) || type == 3) {
    ckIgnoreComments->setEnabled(!ckRegex->isChecked());
  } else {
    ckIgnoreComments->setChecked(false);
    ckIgnoreComments->setEnabled(false);
  }
  cmdShowAll->setEnabled(target->ViewMode() != 1 && !txtFind->text().isEmpty());

  // Read again at each showing, with the active document's settings. Without settings the list in
  // memory stays as it is.
  if (reg)
    savedSearches = SavedSearchStore(*reg, target->Settings()).Read();
  BuildSavedSearchMenu();
  txtFind->setFocus();
}

// Stores what the next FormShow reads back, the position and the comment option, and closes the
// character window that feeds the boxes of this one.
void TfindReplace::FormClose()
{
  host_.DialogPos() = platform::framePositionXY(*this);
  if (RegData* reg = host_.Settings())
    reg->SetSearchIgnoreCommmentsSw(ckIgnoreComments->isChecked());
  if (ASCIIForm)
    ASCIIForm->close();
}

void TfindReplace::reject()
{
  // FormClose must run before the base class hides the window, while the frame position is still
  // that of a shown window. The test keeps a call on a hidden window from saving again.
  if (isVisible())
    FormClose();
  QDialog::reject();
}

void TfindReplace::cmdCancelClick() { reject(); }

void TfindReplace::changeEvent(QEvent* e)
{
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange)
    setWindowOpacity(isActiveWindow() ? 1.0 : kInactiveOpacity);
}

// ---- enabling

void TfindReplace::SetReplaceButtons(bool on)
{
  // The enabled state of cmdRepFind also serves as the result of the last search: FindByKind reads
  // it after a numeric search.
  cmdRepFind->setEnabled(on);
  cmdRepAll->setEnabled(on);
}

// A new text makes the last hit meaningless, so the replace buttons go off until the next search
// succeeds. ckRegexClick calls this too, to work out the numeric option again.
void TfindReplace::txtFindChange()
{
  const bool hasText = !txtFind->text().isEmpty();
  cmdFindNext->setEnabled(hasText);
  FindTarget* target = host_.ActiveDocument();
  // Show All is barred in view mode 1. Without a document only the text decides.
  cmdShowAll->setEnabled(hasText && (!target || target->ViewMode() != 1));
  SetReplaceButtons(false);
  ckIgnoreNumericFmt->setEnabled(false);
  // The numeric option is offered only for document types 0 and 3, and only when the whole find
  // text is one numeric word for that type.
  if (target && hasText && !ckRegex->isChecked()) {
    const int type = target->DocType();
    if (type == 0 || type == 3) {
      const FindSettings s = CurrentSettings(*target);
      ckIgnoreNumericFmt->setEnabled(IsSingleNumericWord(s.findText, type, s.context));
    }
  }
  // While a regular expression is on, the check mark is kept although the box is greyed, so it can
  // return when the expression is switched off.
  if (!ckIgnoreNumericFmt->isEnabled() && !ckRegex->isChecked())
    ckIgnoreNumericFmt->setChecked(false);
}

// Switching on greys both options but leaves their check marks. Switching off works out from the
// document which of them apply, and txtFindChange then clears the numeric one if the text does not
// suit it.
void TfindReplace::ckRegexClick()
{
  if (ckRegex->isChecked()) {
    ckIgnoreComments->setEnabled(false);
    ckIgnoreNumericFmt->setEnabled(false);
    return;
  }
  FindTarget* target = host_.ActiveDocument();
  const bool commentsApply = !target || (!target->Related() && ((target->DocType() == 0 && !host_.TextMode()) ||
                                                                target->DocType() == 3));
  ckIgnoreComments->setEnabled(commentsApply);
  txtFindChange();
}

// Repeats the numeric test for the new document's type, since the same text may be a numeric word
// in one type and not in another. The search and replace buttons are left alone. With a regular
// expression on, both options stay greyed.
void TfindReplace::DocumentActivated()
{
  FindTarget* target = host_.ActiveDocument();
  if (!target)
    return;
  const int type = target->DocType();
  if (!ckRegex->isChecked()) {
    const FindSettings s = CurrentSettings(*target);
    const bool numeric = !s.findText.empty() && (type == 0 || type == 3) &&
                         IsSingleNumericWord(s.findText, type, s.context);
    ckIgnoreNumericFmt->setEnabled(numeric);
    if (!numeric)
      ckIgnoreNumericFmt->setChecked(false);
    ckIgnoreComments->setEnabled(type == 0 || type == 3);
  }
}

// ---- searching

void TfindReplace::NotFound()
{
  platform::MessageRequest box;
  box.text = LangTextOr(57, "Not Found");
  box.icon = platform::Icon::Information;
  platform::prompter().message(box);
}

// The view takes its scrolling choice here, so longRun_ must be set before this call; a later
// change does not reach a view already made.
EditSearchView TfindReplace::SearchViewOf(FindTarget& target) const
{
  EditSearchView view(target.View());
  view.SetScrolling(!longRun_);
  return view;
}

// Returns true when the pattern is bad, which tells the caller to stop. An empty error text means
// the pattern is usable. The box shows at most the first 100 bytes of the message.
bool TfindReplace::ShowRegexError(const std::string& pattern)
{
  const std::string error = EditSearchView::RegexError(pattern);
  if (error.empty())
    return false;
  platform::MessageRequest box;
  box.caption = LangTextOr(1500, "Error in regular expression");
  box.text = error.substr(0, 100);
  box.icon = platform::Icon::Error;
  platform::prompter().message(box);
  return true;
}

void TfindReplace::FindNumeric(FindTarget& target, const FindSettings& s)
{
  EditSearchView view = SearchViewOf(target);
  int r;
  {
    // The inner block ends before any message box opens, so the wait cursor and the stopped
    // repainting do not last while the user reads it.
    BusyView busy(target.View(), true);
    r = FindNumericWord(view, s.findText, s.up, s.ignoreComments, s.documentType, s.starters, s.context);
  }
  // The numeric search can refuse a text. The plain search then takes over, and FindPlain reports
  // the result and sets the buttons, hence the return.
  if (r == kFindNotAccepted) {
    FindPlain(target, s, false);
    return;
  }
  if (r < 0)
    NotFound();
  SetReplaceButtons(r >= 0);
}

// quiet leaves out the Not Found message, for callers that search in a loop and expect a last
// miss. The buttons are set in both cases.
bool TfindReplace::FindPlain(FindTarget& target, const FindSettings& s, bool quiet)
{
  EditSearchView view = SearchViewOf(target);
  bool r;
  // Repainting stops only for a single search that skips comments. In the quiet case
  // cmdShowAllClick already holds a BusyView around the whole loop.
  if (!quiet && s.ignoreComments) {
    BusyView busy(target.View(), false);
    r = FindPlainText(view, s.findText, s.up, s.ignoreComments, s.documentType, s.starters);
  } else {
    r = FindPlainText(view, s.findText, s.up, s.ignoreComments, s.documentType, s.starters);
  }
  if (!r && !quiet)
    NotFound();
  SetReplaceButtons(r);
  return r;
}

// The pattern is checked before the search, and an error is reported even when quiet is set.
// cmdShowAllClick therefore checks the pattern once before its loop starts.
bool TfindReplace::FindRegex(FindTarget& target, const FindSettings& s, bool quiet)
{
  if (ShowRegexError(s.findText)) {
    SetReplaceButtons(false);
    return false;
  }
  EditSearchView view = SearchViewOf(target);
  const bool r = view.FindOnce(s.findText, s.up, true);
  if (!r && !quiet)
    NotFound();
  SetReplaceButtons(r);
  return r;
}

bool TfindReplace::FindByKind(FindTarget& target, const FindSettings& s, SearchKind kind)
{
  switch (kind) {
  case SearchKind::Regex:
    return FindRegex(target, s, false);
  case SearchKind::Numeric:
    // FindNumeric returns nothing, and it may have passed the search on to FindPlain. Both end by
    // setting the replace buttons, so their state is the result.
    FindNumeric(target, s);
    return cmdRepFind->isEnabled();
  // Both plain kinds share FindPlain, which passes s.ignoreComments on to the search.
  case SearchKind::PlainSkipComments:
  case SearchKind::Plain:
    break;
  }
  return FindPlain(target, s, false);
}

void TfindReplace::cmdFindNextClick()
{
  FindTarget* target = host_.ActiveDocument();
  // This can be called while the window is hidden, so it does not rely on the button having been
  // disabled.
  if (!target || txtFind->text().isEmpty())
    return;
  const FindSettings s = CurrentSettings(*target);
  FindByKind(*target, s, FindNextKind(s));
}

// Replaces the selected hit and goes on to the next one. If the selection is no longer a hit,
// nothing is replaced and the command only searches. One kind serves both the test and the
// following search, so they agree on what a hit is.
void TfindReplace::cmdRepFindClick()
{
  FindTarget* target = host_.ActiveDocument();
  if (!target || target->View().Document()->ReadOnly() || txtFind->text().isEmpty())
    return;
  const FindSettings s = CurrentSettings(*target);
  const SearchKind kind = ReplaceFindKind(s);
  // A bad expression ends the command before the selection is tested or any text changes.
  if (kind == SearchKind::Regex && ShowRegexError(s.findText))
    return;
  EditSearchView view = SearchViewOf(*target);
  const std::string with = platform::toCp1252(txtReplace->text());
  // Only a selection that still is a hit is replaced: the user may have
  // moved the caret or changed the document since the last search.
  if (SelectionStillMatches(view, s, kind)) {
    // Taken before the replacement, which changes the selection.
    const TextPos start = view.SelectionStart();
    view.BeginUndoGroup();
    // An expression is applied again, but only within the bounds of the selected hit, so other
    // matches in the document stay untouched. The other kinds put the replacement text in as it
    // stands.
    if (kind == SearchKind::Regex)
      view.ReplaceAllIn(s.findText, with, true, start, view.SelectionEnd());
    else
      view.ReplaceSelection(with);
    view.EndUndoGroup();
    if (s.up)
      view.SetCaret(start);  // the next hit up lies before the replacement
  }
  FindByKind(*target, s, kind);
}

void TfindReplace::cmdRepAllClick()
{
  FindTarget* target = host_.ActiveDocument();
  if (!target || target->View().Document()->ReadOnly() || txtFind->text().isEmpty())
    return;
  const FindSettings s = CurrentSettings(*target);
  const std::string with = platform::toCp1252(txtReplace->text());

  // The replacement is filled in before the find text. In the other order a find text of "yyyy"
  // would itself be taken for the second placeholder. A replacement containing "xxxx" does no harm
  // in the default text, as the real placeholder stands before it.
  std::string text = LangTextOr(44, "All occurrences of xxxx will be replaced by yyyy. How do you want to proceed?");
  // The question needs UTF-8, whereas with, which goes into the document, holds Windows-1252
  // bytes.
  const std::string replaceShown = platform::toUtf8(txtReplace->text());
  const std::string findShown = platform::toUtf8(txtFind->text());
  if (size_t at = text.find("yyyy"); at != std::string::npos)
    text.replace(at, 4, replaceShown);
  if (size_t at = text.find("xxxx"); at != std::string::npos)
    text.replace(at, 4, findShown);
  platform::TaskRequest ask;
  ask.caption = LangTextOr(49, "Replace All");
  ask.text = text;
  ask.icon = platform::Icon::Question;
  ask.buttons = {{101, LangTextOr(46, "Replace all occurrences in the file")},
                 {102, LangTextOr(47, "Start replacing at the cursor")},
                 {103, LangTextOr(48, "Cancel the operation - do not replace anything")}};
  // Cancel is both the default and the escape answer, so a hasty Enter or Esc changes nothing.
  ask.defaultId = 103;
  ask.cancelId = 103;
  const int answer = platform::prompter().task(ask);
  if (answer != 101 && answer != 102)
    return;
  SetReplaceButtons(false);

  const SearchKind kind = ReplaceAllKind(s);
  if (kind == SearchKind::Regex && ShowRegexError(s.findText))
    return;
  // The flag must be set before SearchViewOf, or the view would scroll at each hit. The objects go
  // in reverse order at the end: repainting resumes first, then the flag is cleared.
  LongRun run(longRun_);
  EditSearchView view = SearchViewOf(*target);
  BusyView busy(target->View(), kind == SearchKind::Numeric);
  // Answer 102 starts at the cursor, 101 covers the whole file.
  ReplaceAllHits(view, s, kind, with, answer == 102);
  // The view did not scroll during the run, so the caret's line is brought into sight here.
  if (kind == SearchKind::Regex)
    target->View().EnsureLineVisible(target->View().CaretLine());
}

void TfindReplace::cmdShowAllClick()
{
  FindTarget* target = host_.ActiveDocument();
  if (!target || txtFind->text().isEmpty())
    return;
  // A document in mode 0 is switched over first. The mode is then read again, and the command goes
  // on only in mode 3, which also covers a document that was there already.
  if (target->ViewMode() == 0)
    target->EnterShowAllMode();
  if (target->ViewMode() != 3)
    return;
  FindSettings s = CurrentSettings(*target);
  // The listing is collected downwards, whatever the Search Up box says.
  s.up = false;
  const SearchKind kind = ShowAllKind(s);
  if (kind == SearchKind::Regex && ShowRegexError(s.findText))
    return;
  LongRun run(longRun_);
  EditSearchView view = SearchViewOf(*target);
  ShowAllListing listing;
  {
    BusyView busy(target->View(), true);
    // Each call of the lambda makes one search step and returns whether it hit. The steps are
    // quiet, so the miss that ends the search brings up no message.
    listing = CollectShowAll(view, [&] {
      switch (kind) {
      case SearchKind::Regex:
        return FindRegex(*target, s, true);
      case SearchKind::Numeric:
        return FindNumericWord(view, s.findText, false, s.ignoreComments, s.documentType, s.starters, s.context) >= 0;
      default:
        return FindPlain(*target, s, true);
      }
    });
  }
  // The matches of an expression are highlighted as the search found them.
  const auto highlights =
      kind == SearchKind::Regex
          ? EditSearchView::RegexMatches(listing.lines, s.findText)
          : ShowAllHighlights(listing.lines, s.findText, s.documentType, ckIgnoreNumericFmt->isChecked(),
                              s.ignoreComments, s.starters, s.context);
  target->SetShowAllResults(listing, highlights);
}

// ---- saved searches

void TfindReplace::BuildSavedSearchMenu()
{
  // Clearing deletes the menu's own actions and their connections with them, so building the menu
  // again leaves no handler with an old tag.
  popMenu1->clear();
  for (size_t i = 0; i < savedSearches.size(); ++i) {
    QAction* item = popMenu1->addAction(platform::fromCp1252(savedSearches[i].name));
    // The tag is a position in savedSearches. After the list changes, the menu must be built again
    // or an item would load the wrong entry.
    const int tag = static_cast<int>(i);
    connect(item, &QAction::triggered, this, [this, tag] { SavedSearchItemClick(tag); });
  }
  QAction* separator = popMenu1->addSeparator();
  // The lambdas carry the tag to SavedSearchItemClick, not this data value.
  separator->setData(-998);
  QAction* addRemove = popMenu1->addAction(
      QString::fromUtf8(LangTextOr(1510, "  Add / Remove saved searches  ").c_str()));
  addRemove->setObjectName(QStringLiteral("AddRemoveSS"));
  addRemove->setData(-999);
  QFont italic = addRemove->font();
  italic.setItalic(true);
  italic.setPointSize(8);
  addRemove->setFont(italic);
  connect(addRemove, &QAction::triggered, this, [this] { SavedSearchItemClick(-999); });
}

void TfindReplace::SavedSearchItemClick(int tag)
{
  if (tag == -999) {
    TSavedSearches window(*this);
    if (window.exec() == QDialog::Accepted)
      BuildSavedSearchMenu();
    return;
  }
  // Covers the other negative tags and positions beyond the end of the list.
  if (tag < 0 || static_cast<size_t>(tag) >= savedSearches.size())
    return;
  const SavedSearchEntry entry = savedSearches[static_cast<size_t>(tag)];
  // The text goes first, because its change signal may clear the numeric check, and the saved
  // flags must be set after that. ckRegex comes last: turning it on greys the options just loaded,
  // and turning it off runs txtFindChange again, which drops a numeric check that does not suit
  // the text.
  txtFind->setText(platform::fromCp1252(entry.findText));
  ckUp->setChecked(entry.flags & kSavedSearchUp);
  ckIgnoreComments->setChecked(entry.flags & kSavedSearchIgnoreComments);
  ckIgnoreNumericFmt->setChecked(entry.flags & kSavedSearchNumeric);
  ckRegex->setChecked(entry.flags & kSavedSearchRegex);
}

// ---- the boxes' context menu and the Insert ASCII Character window

void TfindReplace::ShowBoxMenu(QLineEdit* box, const QPoint& at)
{
  // The caller owns this menu. exec returns only once it is closed, so the chosen action has
  // already run when the menu is deleted.
  QMenu* menu = box->createStandardContextMenu();
  menu->addSeparator();
  QAction* insert = menu->addAction(QStringLiteral("&Insert ASCII Value..."));
  const int target = box == txtReplace ? TASCIIForm::kReplaceBox : TASCIIForm::kFindBox;
  connect(insert, &QAction::triggered, this, [this, target] { TASCIIForm::Open(host_, target, this); });
  menu->exec(box->mapToGlobal(at));
  delete menu;
}

void TfindReplace::OnFocusChanged(QWidget* old, QWidget* now)
{
  // The character window closes when the focus moves from a text box to another control of this
  // dialog, for example from txtFind to txtReplace, since its target would no longer fit. It stays
  // open when the focus goes to another window, itself included, or leaves the application, where
  // now is null.
  if (!ASCIIForm || (old != txtFind && old != txtReplace) || !now || now == old)
    return;
  if (now->window() == this)
    ASCIIForm->close();
}
