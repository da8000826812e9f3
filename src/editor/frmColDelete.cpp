/*
 * Builds the column deletion dialog and carries out the deletion on the host's active document.
 * The constructor reads the document's selection once to preset the check box, while cmdStartClick
 * fetches the document and selection afresh for each run. The typed columns go through
 * ParseColumnRange, and DeletedColumns then fits the range to the length of each line. The host
 * keeps the dialog position, read on opening and written back in done().
 */
#include "editor/frmColDelete.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "editor/ColumnDeletion.h"
#include "editor/FindHost.h"
#include "platform/LangText.h"
#include "platform/qt/LangTextQt.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"
#include "platform/qt/WindowPlacement.h"

namespace {
constexpr int32_t kWarnSaveBeforeColumnDelete = 4;
}

Tdelcolumn::Tdelcolumn(FindHost& host, QWidget* owner) : QDialog(owner), host_(host)
{
  setObjectName(QStringLiteral("delcolumn"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Delete by Column"));
  Label1 = new QLabel(QStringLiteral("Delete column"), this);
  Label2 = new QLabel(QStringLiteral("to"), this);
  // Accepts an empty box as well as up to three digits, so the text still has to pass
  // ParseColumnRange.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
  txtStartCol = new QLineEdit(QStringLiteral("1"), this);
  txtEndCol = new QLineEdit(this);
  txtStartCol->setObjectName(QStringLiteral("txtStartCol"));
  txtEndCol->setObjectName(QStringLiteral("txtEndCol"));
  for (QLineEdit* box : {txtStartCol, txtEndCol}) {
    box->setMaxLength(3);
    box->setValidator(digits);
  }
  ckSelectedOnly = new QCheckBox(QStringLiteral("Selected Blocks Only"), this);
  QFont italic = ckSelectedOnly->font();
  italic.setItalic(true);
  ckSelectedOnly->setFont(italic);
  cmdStart = new QPushButton(QStringLiteral("Start"), this);
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdStart->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(txtStartCol, 0, 1);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(txtEndCol, 0, 3);
  grid->addWidget(ckSelectedOnly, 1, 0, 1, 4);
  grid->addWidget(cmdStart, 2, 2);
  grid->addWidget(cmdClose, 2, 3);

  if (host_.DialogPos()[0] != FindHost::kNotPlaced)
    platform::placeWindow(*this, QPoint(host_.DialogPos()[0], host_.DialogPos()[1]));
  if (LangLoaded()) {
    TranslateControlText(this, 575);
    TranslateControlText(cmdStart, 310);
    TranslateControlText(cmdClose, 300);
    TranslateControlText(ckSelectedOnly, 155);
    TranslateControlText(Label1, 291);
    TranslateControlText(Label2, 292);
  }
  // Without a document or a selection the box is both cleared and disabled.
  FindTarget* doc = host_.ActiveDocument();
  const bool selection = doc && doc->View().HasSelection();
  ckSelectedOnly->setEnabled(selection);
  ckSelectedOnly->setChecked(selection);

  connect(txtStartCol, &QLineEdit::textChanged, this, &Tdelcolumn::txtStartColChange);
  connect(cmdStart, &QPushButton::clicked, this, &Tdelcolumn::cmdStartClick);
  connect(cmdClose, &QPushButton::clicked, this, &Tdelcolumn::cmdCloseClick);
}

// Only an empty start box disables Start; an empty end box is left to ParseColumnRange.
void Tdelcolumn::txtStartColChange() { cmdStart->setEnabled(!txtStartCol->text().isEmpty()); }

void Tdelcolumn::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  platform::focusFirstField(*this);
}

void Tdelcolumn::done(int result)
{
  // Read before QDialog::done hides the window. Close, Escape and the title bar button also come
  // through here by way of reject().
  host_.DialogPos() = platform::framePositionXY(*this);
  QDialog::done(result);
}

void Tdelcolumn::cmdCloseClick() { reject(); }

void Tdelcolumn::cmdStartClick()
{
  FindTarget* doc = host_.ActiveDocument();
  if (!doc)
    return;
  EditView& view = doc->View();
  EditDocument& text = *view.Document();
  if (text.Length() == 0 || text.ReadOnly())
    return;
  ColumnRange range;
  if (!ParseColumnRange(txtStartCol->text().toStdString(), txtEndCol->text().toStdString(), range))
    return;
  RegData* reg = host_.Settings();
  // Without settings no question is asked. A refusal returns before anything is changed.
  if (reg && (reg->GetWarnInfo() & kWarnSaveBeforeColumnDelete) && !host_.ConfirmSaveBeforeChange(*doc))
    return;

  const bool selectedOnly = ckSelectedOnly->isChecked();
  int first = 0, last = text.LineCount() - 1;
  if (selectedOnly) {
    int l1, c1, l2, c2;
    if (view.GetSelection(l1, c1, l2, c2)) {
      first = l1;
      last = (c2 == 0 && l2 > l1) ? l2 - 1 : l2;
    } else {
      // The selection may have gone since the dialog opened; the caret line is used instead.
      first = last = view.CaretLine();
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int top = view.TopLine();
  view.SuspendRepaint();
  // Each line loses its columns on its own and keeps its line end, so its
  // marks and breakpoints stay with it, also through Undo (one step).
  bool changed = false;
  for (int line = first; line <= last; ++line) {
    // Lines the range does not reach give a count of 0 and are skipped.
    const ColumnSpan span = DeletedColumns(static_cast<size_t>(text.LineLength(line)), range);
    if (span.count == 0)
      continue;
    // Opened at the first real deletion, so a run that removes nothing leaves no undo step.
    if (!changed)
      text.BeginUndoAction();
    changed = true;
    // LineStart is asked again for each line because earlier deletions have shifted the offsets.
    text.DeleteRange(text.LineStart(line) + static_cast<long>(span.offset), static_cast<long>(span.count));
  }
  if (changed)
    text.EndUndoAction();
  // The caret goes to the line that was at the top, then the scroll position is restored, all
  // before repainting resumes.
  view.SetCaret(top, 0);
  view.SetTopLine(top);
  view.ResumeRepaint();
  QApplication::restoreOverrideCursor();
  // A run over the whole text leaves the dialog open for another range.
  if (selectedOnly)
    reject();
}
