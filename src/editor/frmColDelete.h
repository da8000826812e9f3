#pragma once
// Tdelcolumn: the modal "Delete by Column" dialog. Deletes a range of
// character columns from every line of the active document, or from the
// selected lines only, as one undo step.

#include <QDialog>

class FindHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tdelcolumn : public QDialog {
  Q_OBJECT
public:
  Tdelcolumn(FindHost& host, QWidget* owner = nullptr);

  void cmdStartClick();
  void cmdCloseClick();
  void txtStartColChange();

  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QLineEdit *txtStartCol = nullptr, *txtEndCol = nullptr;
  QCheckBox* ckSelectedOnly = nullptr;
  QPushButton *cmdStart = nullptr, *cmdClose = nullptr;

public slots:
  void done(int result) override;  // FormClose: the shared dialog position

protected:
  void showEvent(QShowEvent* e) override;  // the keys on the first column, selected

private:
  FindHost& host_;
};
