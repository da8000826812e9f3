#pragma once
// What the find window, the Delete by Column dialog and the character-code
// windows need of the program: the active document window (FindTarget) and
// the frame's shared state (FindHost). The document window and the frame
// implement them; tests use a bare EditView.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SearchWorkers.h"

class EditView;
class RegData;
class SettingsWindow;

// The active document window, as the find tools see it.
class FindTarget {
public:
  virtual ~FindTarget() = default;
  // The main editor view (text1View); its document is text1Doc.
  virtual EditView& View() = 0;
  // 0 G-code, 1 text, 2 APT CL, 3 conversational.
  virtual int DocType() const = 0;
  // 0 edit, 1 compare, 3 show-all results, 4 macro executor.
  virtual int ViewMode() const = 0;
  // Opened as a related file of another window.
  virtual bool Related() const { return false; }
  // The window for per-extension settings (nullptr: the global ones).
  virtual const SettingsWindow* Settings() const { return nullptr; }
  // Show All from edit mode: lays the window out for its results panel.
  virtual void EnterShowAllMode() = 0;
  // Show All's results: the line list and the results panel's text and
  // highlights (FillShowAllResults does the panel's part).
  virtual void SetShowAllResults(const ShowAllListing& listing, const std::vector<HitRange>& highlights) = 0;
};

// The frame, as the find tools see it.
class FindHost {
public:
  static constexpr int32_t kNotPlaced = -12345678;

  virtual ~FindHost() = default;
  // The active document window; nullptr when none is open.
  virtual FindTarget* ActiveDocument() = 0;
  // The settings store; nullptr gives the installed values.
  virtual RegData* Settings() { return nullptr; }
  virtual bool ViewerMode() const { return false; }  // -v: no replacing
  virtual bool TextMode() const { return false; }    // -t
  // Asked before a file-wide change of a modified document; false: cancelled.
  virtual bool ConfirmSaveBeforeChange(FindTarget&) { return true; }
  // Where the find window and the Delete by Column dialog last stood (x, y);
  // x == kNotPlaced: never placed. The frame may share its own.
  virtual std::array<int32_t, 2>& DialogPos() { return dialogPos_; }

private:
  std::array<int32_t, 2> dialogPos_{kNotPlaced, 0};
};

// Fills a results view's document with the listed lines (CR LF between
// them, no undo history), highlights the hits and puts the caret at the start.
void FillShowAllResults(EditView& resultsView, const ShowAllListing& listing, const std::vector<HitRange>& highlights);

// Highlights the matches of the find text in every line of the results
// view's document again (ShowAllHighlights' rules), e.g. after the panel was
// refilled.
void MarkShowAllHits(EditView& resultsView, std::string_view findText, int documentType, bool numeric,
                     bool ignoreComments, std::string_view starters, const NcWordContext& context = {});
