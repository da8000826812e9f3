#pragma once
// TSavedSearches: the modal "Saved Searches" window of the find window. It
// adds the find window's current search under a name, replaces, deletes and
// reorders entries of a working copy, and on OK writes the whole list to the
// store of the active document (a failed write is reported and the window
// stays open) and hands it to the find window. Cancel and Esc drop the
// changes.

#include <QDialog>

#include <deque>

#include "editor/SavedSearch.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TfindReplace;

class TSavedSearches : public QDialog {
  Q_OBJECT
public:
  explicit TSavedSearches(TfindReplace& findWindow);
  ~TSavedSearches() override;

  void cmdAddSSClick();
  void cmdDelSSClick();
  void cmdSSUpClick();
  void cmdSSDnClick();
  void listExistingSearchesClick();
  void txtSSNameChange();
  void cmdCloseClick();

  std::deque<SavedSearchEntry> entries;

  QGroupBox *grpboxAddSS = nullptr, *grpboxDelSS = nullptr;
  QLabel *lblFind = nullptr, *lblSSArg = nullptr, *lblSSName = nullptr, *lblExistingSearches = nullptr,
         *lblMoveUpDn = nullptr;
  QLineEdit* txtSSName = nullptr;
  QListWidget* listExistingSearches = nullptr;
  QPushButton *cmdAddSS = nullptr, *cmdDelSS = nullptr, *cmdClose = nullptr, *cmdCancel = nullptr;
  QToolButton *cmdSSUp = nullptr, *cmdSSDn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FillList();
  void Move(int by);

  TfindReplace& find_;
  bool hasSearch_ = false;
};

// The window while it is shown (nullptr otherwise).
extern TSavedSearches* SavedSearches;
