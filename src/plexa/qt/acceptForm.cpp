/*
 * Builds the fixed-size value prompt and passes each key press in its edit box through an event
 * filter, which accepts the dialog, swallows the character or lets the edit box have it.
 */
#include "plexa/qt/acceptForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmAccept* frmAccept = nullptr;

TfrmAccept::TfrmAccept(QWidget* owner) : QDialog(owner) {
  setObjectName("frmAccept");
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle("Enter variable value");
  setFont(QFont("Tahoma", 8));
  setFixedSize(323, 63);

  lblUser = new QLabel(this);
  lblUser->setObjectName("lblUser");
  lblUser->setGeometry(8, 8, 307, 16);

  txtVarValue = new QLineEdit(this);
  txtVarValue->setObjectName("txtVarValue");
  txtVarValue->setGeometry(8, 27, 201, 28);
  txtVarValue->setFont(QFont("Tahoma", 10));
  txtVarValue->installEventFilter(this);

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(240, 25, 75, 25);
  // Enter in the edit box is handled by eventFilter, so the button does not have to act as the
  // default one.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TfrmAccept::Button1Click);
  txtVarValue->setFocus();
}

TfrmAccept::~TfrmAccept() {
  // Clears the global pointer only when it names this dialog, so destroying one dialog cannot drop
  // the pointer to another.
  if (frmAccept == this) frmAccept = nullptr;
}

bool TfrmAccept::CharAccepted(QChar c, bool freeText) {
  if (freeText) return true;
  return c.isDigit() || c == '\b' || c == '-' || c == '+' || c == '.';
}

bool TfrmAccept::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtVarValue && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      accept();
      return true;
    }
    // Arrow keys give empty text and Backspace a control character, so both pass on to the edit
    // box; without freeText a typed "a" is swallowed here.
    const QString text = key->text();
    if (!text.isEmpty() && text[0].isPrint() && !CharAccepted(text[0], freeText)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAccept::Button1Click() { accept(); }
