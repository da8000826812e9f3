#pragma once
// TfindReplace: the program's one find and replace window ("Search/Replace"),
// created once at start-up and kept for the whole run: hiding and showing it
// keeps the find text, replace text and options. Every command acts on the
// host's active document window (its main view) and does nothing without one.
//
// F3 in a document window calls cmdFindNextClick, also while this window is
// hidden. The frame's Find commands call ShowFind.

#include <QDialog>

#include <deque>
#include <string>

#include "editor/EditSearchView.h"
#include "editor/FindReplaceEngine.h"
#include "editor/SavedSearch.h"

class FindHost;
class FindTarget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TfindReplace : public QDialog {
  Q_OBJECT
public:
  explicit TfindReplace(FindHost& host, QWidget* parent = nullptr);
  ~TfindReplace() override;

  FindHost& Host() { return host_; }

  // Shows the window (FormShow runs also when it is already visible).
  void ShowFind();

  // ---- commands
  void cmdFindNextClick();
  void cmdRepFindClick();
  void cmdRepAllClick();
  void cmdShowAllClick();
  void cmdCancelClick();
  void txtFindChange();
  void ckRegexClick();
  // Saved-search menu: tag -999 opens the Saved Searches window, another
  // negative tag does nothing, i >= 0 loads entry i.
  void SavedSearchItemClick(int tag);
  void BuildSavedSearchMenu();

  // Called by the document window when it becomes active: enabling of the
  // numeric and comment options for its type.
  void DocumentActivated();

  // The find window's options for the active document.
  FindSettings CurrentSettings(FindTarget& target) const;
  // The find box's text as the document's bytes.
  std::string FindTextBytes() const;

  std::deque<SavedSearchEntry> savedSearches;

  QLabel *lblFind = nullptr, *lblReplace = nullptr;
  QLineEdit *txtFind = nullptr, *txtReplace = nullptr;
  QPushButton *cmdFindNext = nullptr, *cmdRepFind = nullptr, *cmdRepAll = nullptr, *cmdShowAll = nullptr,
              *cmdCancel = nullptr;
  QCheckBox *ckUp = nullptr, *ckIgnoreComments = nullptr, *ckIgnoreNumericFmt = nullptr, *ckRegex = nullptr;
  QToolButton* cmdSS = nullptr;
  QMenu* popMenu1 = nullptr;

public slots:
  void reject() override;  // Close, Esc and the title bar: FormClose, then hide

protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void FormShow();
  void FormClose();
  void FindNumeric(FindTarget& target, const FindSettings& s);
  bool FindPlain(FindTarget& target, const FindSettings& s, bool quiet);
  bool FindRegex(FindTarget& target, const FindSettings& s, bool quiet);
  bool FindByKind(FindTarget& target, const FindSettings& s, SearchKind kind);
  void SetReplaceButtons(bool on);
  EditSearchView SearchViewOf(FindTarget& target) const;
  void NotFound();
  bool ShowRegexError(const std::string& pattern);
  void OnFocusChanged(QWidget* old, QWidget* now);
  void ShowBoxMenu(QLineEdit* box, const QPoint& at);

  FindHost& host_;
  bool longRun_ = false;  // Replace All or Show All runs: views do not scroll
};

// The program's find window (nullptr before start-up created it).
extern TfindReplace* findReplace;
