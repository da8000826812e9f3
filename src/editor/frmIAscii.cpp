/*
 * Inserts a character picked by its code into a find window box or the active document. Open sets
 * the target before the form is shown, FormShow fills the list, and cmdInsertClick turns the
 * selected row back into a byte and sends it to the target. The form stays open after an insert,
 * so several can follow, and deletes itself on closing, which clears ASCIIForm.
 */
#include "editor/frmIAscii.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editor/CharCodes.h"
#include "editor/FindHost.h"
#include "editor/frmFindRep.h"
#include "platform/LangText.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

TASCIIForm* ASCIIForm = nullptr;

// A form that is already open comes back with the target it was opened for; the new one is not
// applied.
TASCIIForm* TASCIIForm::Open(FindHost& host, int target, QWidget* owner)
{
  if (ASCIIForm)
    return ASCIIForm;
  auto* form = new TASCIIForm(host, owner);
  form->target = target;
  platform::showActive(*form); // the keys go to its list: arrows choose, Escape closes
  return form;
}

TASCIIForm::TASCIIForm(FindHost& host, QWidget* owner) : QDialog(owner), host_(host)
{
  ASCIIForm = this;
  setObjectName(QStringLiteral("ASCIIForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  // A tool window: above its own frame, not above the program's other windows.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setWindowTitle(QStringLiteral("Insert ASCII Character"));
  asciilist = new QListWidget(this);
  asciilist->setObjectName(QStringLiteral("asciilist"));
  asciilist->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdInsert);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(asciilist);
  layout->addLayout(buttons);
  connect(cmdInsert, &QPushButton::clicked, this, &TASCIIForm::cmdInsertClick);
  connect(asciilist, &QListWidget::itemDoubleClicked, this, &TASCIIForm::cmdInsertClick);
  connect(cmdClose, &QPushButton::clicked, this, &TASCIIForm::cmdCloseClick);
}

TASCIIForm::~TASCIIForm()
{
  if (ASCIIForm == this)
    ASCIIForm = nullptr;
}

void TASCIIForm::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  // Restoring a minimised window must not fill the list again, as that would lose the selection.
  if (!e->spontaneous())
    FormShow();
}

void TASCIIForm::FormShow()
{
  TranslateControlText(this, 578);
  TranslateControlText(cmdInsert, 335);
  TranslateControlText(cmdClose, 300);
  QFont font = asciilist->font();
  font.setFamily(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // The document's own font replaces the default, so the characters look as they do in the editor.
  if (RegData* reg = host_.Settings()) {
    FindTarget* doc = host_.ActiveDocument();
    font.setFamily(platform::fromCp1252(reg->GetFontName(doc ? doc->Settings() : nullptr)));
  }
  asciilist->setFont(font);
  asciilist->clear();
  // Code 0 is left out, so a row is its code minus 1: code 65 stands in row 64. cmdInsertClick
  // relies on this.
  for (int code = 1; code <= 255; ++code)
    asciilist->addItem(platform::fromCp1252(AsciiListItem(code)));
}

void TASCIIForm::cmdInsertClick()
{
  FindTarget* doc = host_.ActiveDocument();
  const int row = asciilist->currentRow();
  // A current row need not be selected, so both are tested. An active document is required even
  // when the target is a box.
  if (!doc || row < 0 || !asciilist->currentItem() || !asciilist->currentItem()->isSelected())
    return;
  const char byte = static_cast<char>(row + 1);
  // Without a find window the byte goes to the document instead. In a box, insert replaces any
  // selected text.
  if ((target == kFindBox || target == kReplaceBox) && findReplace) {
    QLineEdit* box = target == kReplaceBox ? findReplace->txtReplace : findReplace->txtFind;
    box->insert(platform::fromCp1252(std::string_view(&byte, 1)));
    return;
  }
  EditView& view = doc->View();
  if (!view.Document()->ReadOnly())
    view.ReplaceSelection(std::string_view(&byte, 1));
}

void TASCIIForm::cmdCloseClick() { close(); }
