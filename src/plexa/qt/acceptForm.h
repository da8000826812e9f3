#pragma once
// TfrmAccept: the modal value-entry dialog of the ACCEPT and ACCEPTU prompts
// of a running macro. Enter or OK accepts; closing it by its title bar ends it
// without a value. Without freeText only digits, "+", "-" and "." can be typed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAccept : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAccept(QWidget* owner);
  ~TfrmAccept() override;

  QLabel* lblUser = nullptr;
  QLineEdit* txtVarValue = nullptr;
  QPushButton* Button1 = nullptr;
  bool freeText = false;

  // The key filter: true when a typed character is kept.
  static bool CharAccepted(QChar c, bool freeText);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Button1Click();
};

// The dialog of the prompt that is open, else null.
extern TfrmAccept* frmAccept;
