#pragma once
// TASCIIForm: the "Insert ASCII Character" tool window. It lists the
// codes 1 to 255 with their names and inserts the chosen character into the
// active document's editor, or into the find window's find or replace box.
// At most one exists (ASCIIForm); it frees itself when closed.

#include <QDialog>

class FindHost;
class QListWidget;
class QPushButton;

class TASCIIForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int kEditor = 0;
  static constexpr int kFindBox = 1;
  static constexpr int kReplaceBox = 2;

  // Opens the window for `target` unless one is open (that one is returned as it is).
  static TASCIIForm* Open(FindHost& host, int target, QWidget* owner);

  TASCIIForm(FindHost& host, QWidget* owner);
  ~TASCIIForm() override;

  // Inserts the selected item's character; nothing without an active
  // document window or a selected item.
  void cmdInsertClick();
  void cmdCloseClick();

  int target = kEditor;
  QListWidget* asciilist = nullptr;
  QPushButton *cmdInsert = nullptr, *cmdClose = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FormShow();
  FindHost& host_;
};

extern TASCIIForm* ASCIIForm;
