/*
 * Lets the user edit a working copy of the find window's saved searches. The constructor copies
 * the list into entries, and the add, delete and move handlers change that copy, redraw the list
 * widget through FillList and enable OK. A row number in the widget is used directly as an index
 * into entries, so both must keep the same order and length. cmdCloseClick writes the copy to the
 * settings store first and hands it back to the find window after that succeeded; leaving any
 * other way drops the copy.
 */
#include "editor/frmSavedSearches.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/FindHost.h"
#include "editor/frmFindRep.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"

TSavedSearches* SavedSearches = nullptr;

TSavedSearches::TSavedSearches(TfindReplace& findWindow) : QDialog(&findWindow), find_(findWindow)
{
  SavedSearches = this;
  setObjectName(QStringLiteral("SavedSearches"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Saved Searches"));
  // Work on a copy, so that Cancel has nothing to undo in the find window.
  entries = find_.savedSearches;

  grpboxAddSS = new QGroupBox(QStringLiteral("Add saved search"), this);
  lblFind = new QLabel(QStringLiteral("Search for:"), grpboxAddSS);
  lblSSArg = new QLabel(grpboxAddSS);
  lblSSArg->setAutoFillBackground(true);
  lblSSArg->setStyleSheet(QStringLiteral("background-color: #ffffe0;"));
  lblSSName = new QLabel(QStringLiteral("Name for this search:"), grpboxAddSS);
  txtSSName = new QLineEdit(grpboxAddSS);
  cmdAddSS = new QPushButton(QStringLiteral("Add"), grpboxAddSS);
  cmdAddSS->setEnabled(false);
  auto* addLayout = new QGridLayout(grpboxAddSS);
  addLayout->addWidget(lblFind, 0, 0);
  addLayout->addWidget(lblSSArg, 0, 1);
  addLayout->addWidget(lblSSName, 1, 0);
  addLayout->addWidget(txtSSName, 1, 1);
  addLayout->addWidget(cmdAddSS, 1, 2);

  grpboxDelSS = new QGroupBox(QStringLiteral("Maintain saved searches"), this);
  lblExistingSearches = new QLabel(QStringLiteral("Saved searches:"), grpboxDelSS);
  listExistingSearches = new QListWidget(grpboxDelSS);
  listExistingSearches->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdDelSS = new QPushButton(QStringLiteral("Delete"), grpboxDelSS);
  lblMoveUpDn = new QLabel(QStringLiteral("Move:"), grpboxDelSS);
  cmdSSUp = new QToolButton(grpboxDelSS);
  cmdSSUp->setArrowType(Qt::UpArrow);
  cmdSSDn = new QToolButton(grpboxDelSS);
  cmdSSDn->setArrowType(Qt::DownArrow);
  // No row is current yet; listExistingSearchesClick enables these once one is.
  for (QWidget* w : {static_cast<QWidget*>(cmdDelSS), static_cast<QWidget*>(cmdSSUp), static_cast<QWidget*>(cmdSSDn)})
    w->setEnabled(false);
  auto* delLayout = new QGridLayout(grpboxDelSS);
  delLayout->addWidget(lblExistingSearches, 0, 0);
  delLayout->addWidget(listExistingSearches, 1, 0, 4, 1);
  delLayout->addWidget(cmdDelSS, 1, 1);
  delLayout->addWidget(lblMoveUpDn, 2, 1);
  delLayout->addWidget(cmdSSUp, 3, 1);
  delLayout->addWidget(cmdSSDn, 4, 1);

  cmdClose = new QPushButton(QStringLiteral("OK"), this);
  // OK stays disabled until an add, a delete or a move has changed entries.
  cmdClose->setEnabled(false);
  cmdClose->setToolTip(QStringLiteral("Apply the changes and return to Find/Replace"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setToolTip(QStringLiteral("Do not save changes, just return to Find/Replace"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdClose);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpboxAddSS);
  layout->addWidget(grpboxDelSS);
  layout->addLayout(buttons);

  // The English texts set above remain when no language is loaded. The tooltips pass their present
  // text as the fallback for a missing entry.
  if (LangLoaded()) {
    TranslateControlText(this, 1501);
    TranslateControlText(lblExistingSearches, 1502);
    TranslateControlText(grpboxAddSS, 1503);
    TranslateControlText(lblFind, 1504);
    TranslateControlText(lblSSName, 1505);
    TranslateControlText(grpboxDelSS, 1506);
    TranslateControlText(cmdAddSS, 1507);
    TranslateControlText(cmdDelSS, 1508);
    TranslateControlText(lblMoveUpDn, 1509);
    cmdCancel->setToolTip(LangTextOrQ(1172, cmdCancel->toolTip()));
    cmdClose->setToolTip(LangTextOrQ(1171, cmdClose->toolTip()));
    cmdClose->setText(LangTextOrQ(306, QStringLiteral("OK")));
    cmdCancel->setText(LangTextOrQ(326, QStringLiteral("Cancel")));
  }

  // The list is filled and the name field preset before the signals are connected, so none of the
  // handlers run during construction.
  FillList();
  const QString findText = find_.txtFind->text();
  // Decided once, here: with an empty search field there is nothing to save, so the whole add
  // group is disabled and shows hints in place of the search and its name. The list below can
  // still be maintained.
  hasSearch_ = !findText.isEmpty();
  if (hasSearch_) {
    lblSSArg->setText(findText);
  } else {
    lblSSArg->setText(LangTextOrQ(1177, QStringLiteral("Enter search in Find/Replace window")));
    txtSSName->setText(LangTextOrQ(1178, QStringLiteral("Search field is blank")));
    for (QWidget* w : {static_cast<QWidget*>(txtSSName), static_cast<QWidget*>(lblSSName),
                       static_cast<QWidget*>(grpboxAddSS), static_cast<QWidget*>(cmdAddSS)})
      w->setEnabled(false);
  }

  connect(cmdAddSS, &QPushButton::clicked, this, &TSavedSearches::cmdAddSSClick);
  connect(cmdDelSS, &QPushButton::clicked, this, &TSavedSearches::cmdDelSSClick);
  connect(cmdSSUp, &QToolButton::clicked, this, &TSavedSearches::cmdSSUpClick);
  connect(cmdSSDn, &QToolButton::clicked, this, &TSavedSearches::cmdSSDnClick);
  // Both signals are needed: moving with the arrow keys changes the current row without a click,
  // and clicking the row that is already current does not change it.
  connect(listExistingSearches, &QListWidget::itemClicked, this, &TSavedSearches::listExistingSearchesClick);
  connect(listExistingSearches, &QListWidget::currentRowChanged, this, &TSavedSearches::listExistingSearchesClick);
  connect(txtSSName, &QLineEdit::textChanged, this, &TSavedSearches::txtSSNameChange);
  connect(cmdClose, &QPushButton::clicked, this, &TSavedSearches::cmdCloseClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSavedSearches::~TSavedSearches()
{
  // Clear the pointer only if it still refers to this window, so that a newer instance's entry
  // would survive.
  if (SavedSearches == this)
    SavedSearches = nullptr;
}

// Places the window beside the find window, tops aligned, with a gap of 5 pixels. The left side is
// preferred: with the find window at x = 300 and a width of 400 here, left becomes -105. If no
// screen contains that point, the window goes to the right edge of the find window plus 5. The
// position is set after the base class call, when the frame sizes are asked for.
void TSavedSearches::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  const QRect find = find_.frameGeometry();
  const int w = frameGeometry().width();
  int left = find.left() - w - 5;
  if (!QGuiApplication::screenAt(QPoint(left, find.top())))
    left = find.left() + find.width() + 5;
  move(left, find.top());
}

// Rebuilds the widget from entries, in the same order, and leaves no row current. Signals are
// blocked meanwhile, so listExistingSearchesClick does not run for the intermediate rows; a caller
// that needs the buttons or the selection adjusted must do that itself afterwards.
void TSavedSearches::FillList()
{
  listExistingSearches->blockSignals(true);
  listExistingSearches->clear();
  for (const SavedSearchEntry& e : entries)
    listExistingSearches->addItem(platform::fromCp1252(e.name));
  listExistingSearches->setCurrentRow(-1);
  listExistingSearches->blockSignals(false);
}

void TSavedSearches::txtSSNameChange()
{
  cmdAddSS->setEnabled(!txtSSName->text().isEmpty() && hasSearch_);
}

// Stores the find window's current search under the typed name. Names are compared without regard
// to case, so "Bore" and "BORE" count as duplicates. A confirmed replacement keeps the position of
// the old entry; a new name goes to the end of the list.
void TSavedSearches::cmdAddSSClick()
{
  const QString typed = txtSSName->text();
  if (typed.isEmpty() || !hasSearch_)
    return;
  int duplicate = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (platform::fromCp1252(entries[i].name).toUpper() == typed.toUpper())
      duplicate = static_cast<int>(i);
  if (duplicate >= 0) {
    platform::TaskRequest ask;
    ask.caption = LangTextOr(1176, "Duplicate name");
    ask.text = LangTextOr(1173, "Duplicate name - do you want to replace the existing search");
    ask.icon = platform::Icon::Question;
    ask.buttons = {{101, LangTextOr(1174, "Replace the existing saved search")},
                   {102, LangTextOr(1175, "Ignore this request and do nothing")}};
    // Refusing is both the default and the cancel answer, so Enter or Esc leaves the existing
    // search alone.
    ask.defaultId = 102;
    ask.cancelId = 102;
    if (platform::prompter().task(ask) != 101)
      return;
  }
  SavedSearchEntry entry;
  entry.name = platform::toCp1252(typed);
  entry.findText = find_.FindTextBytes();
  // The ticked options are packed into one value, one bit each; an unticked option adds 0.
  entry.flags = (find_.ckUp->isChecked() ? kSavedSearchUp : 0) |
                (find_.ckIgnoreComments->isChecked() ? kSavedSearchIgnoreComments : 0) |
                (find_.ckIgnoreNumericFmt->isChecked() ? kSavedSearchNumeric : 0) |
                (find_.ckRegex->isChecked() ? kSavedSearchRegex : 0);
  if (duplicate >= 0)
    entries[static_cast<size_t>(duplicate)] = entry;
  else
    entries.push_back(entry);
  FillList();
  cmdClose->setEnabled(true);
}

void TSavedSearches::cmdDelSSClick()
{
  const int row = listExistingSearches->currentRow();
  // Without a current row the widget reports -1, which must not reach the erase below.
  if (row < 0 || row >= static_cast<int>(entries.size()))
    return;
  entries.erase(entries.begin() + row);
  FillList();
  // FillList left no current row and sent no signal, so the buttons are disabled by hand.
  cmdSSUp->setEnabled(false);
  cmdSSDn->setEnabled(false);
  cmdDelSS->setEnabled(false);
  cmdClose->setEnabled(true);
}

// Sets the buttons to what the current row allows. Of three entries, row 0 can only go down, row 1
// both ways and row 2 only up; row -1 disables all three buttons.
void TSavedSearches::listExistingSearchesClick()
{
  const int row = listExistingSearches->currentRow();
  const int count = listExistingSearches->count();
  cmdDelSS->setEnabled(row >= 0);
  cmdSSUp->setEnabled(count >= 2 && row > 0);
  cmdSSDn->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}

// Swaps the current entry with its neighbour, by being -1 for up and 1 for down. The row needs its
// own test: with no selection (-1) and by = 1 the target would be 0 and pass the range check.
void TSavedSearches::Move(int by)
{
  const int row = listExistingSearches->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= static_cast<int>(entries.size()))
    return;
  std::swap(entries[static_cast<size_t>(row)], entries[static_cast<size_t>(to)]);
  FillList();
  // Select the entry at its new place, so that repeated clicks carry the same one further.
  listExistingSearches->setCurrentRow(to);
  listExistingSearchesClick();
  cmdClose->setEnabled(true);
}

void TSavedSearches::cmdSSUpClick() { Move(-1); }
void TSavedSearches::cmdSSDnClick() { Move(1); }

// Stores the list and closes. The store is written before the find window's list is replaced, so
// after a failure the find window still has the old list and this window keeps the edits for
// another try. Without an active document the store is given a null document setting.
void TSavedSearches::cmdCloseClick()
{
  RegData* reg = find_.Host().Settings();
  FindTarget* target = find_.Host().ActiveDocument();
  // This text is shown when there are no settings at all, since Write is then not called and
  // cannot fill in a reason.
  std::string error = "The settings store is not available.";
  if (!reg || !SavedSearchStore(*reg, target ? target->Settings() : nullptr).Write(entries, &error)) {
    platform::MessageRequest box;
    box.caption = LangTextOr(1501, "Saved Searches");
    box.text = "The saved searches could not be stored: " + error;
    box.icon = platform::Icon::Error;
    platform::prompter().message(box);
    return;
  }
  find_.savedSearches = entries;
  accept();
}
