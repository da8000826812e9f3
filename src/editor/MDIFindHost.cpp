/*
 * Lets the find tools work on whichever document window is active. ActiveDocument wraps that
 * window in a ChildTarget and keeps the wrapper until a call finds another window or none; through
 * it the find code reaches the editor, the settings and the results panel.
 */
#include "editor/MDIFindHost.h"

#include <string>

#include "editor/DocumentCommands.h"
#include "editor/frmChild.h"

#include <QPushButton>

namespace {

// Show All's layout change (an open results panel is used again).
void EnterShowAll(TMDIChild& child)
{
  // Set first, as SetViewMode is not given the mode.
  child.viewMode = 3;
  child.SetViewMode(true);
}

int LineNumber(const std::string& text)
{
  int n = 0;
  // The text must consist of digits: 120 builds up as 1, 12, 120. An empty text gives 0.
  for (char c : text)
    n = n * 10 + (c - '0');
  return n;
}

}  // namespace

class MDIFindHost::ChildTarget : public FindTarget {
public:
  explicit ChildTarget(TMDIChild& child) : child(child) {}

  EditView& View() override { return *child.text1View; }
  int DocType() const override { return child.docType; }
  int ViewMode() const override { return child.viewMode; }
  bool Related() const override { return child.related; }
  const SettingsWindow* Settings() const override { return &child; }
  void EnterShowAllMode() override { EnterShowAll(child); }
  void SetShowAllResults(const ShowAllListing& listing, const std::vector<HitRange>& highlights) override
  {
    child.showAllLines.clear();
    for (const std::string& n : listing.lineNumbers)
      child.showAllLines.push_back(LineNumber(n));
    if (child.textSearchResultsView)
      FillShowAllResults(*child.textSearchResultsView, listing, highlights);
    child.ShowAllResultsChanged();
    if (child.cmdCopySearchToClipboard)
      child.cmdCopySearchToClipboard->setEnabled(!listing.lines.empty());
  }

  TMDIChild& child;
};

MDIFindHost::MDIFindHost(ActiveChild activeChild, RegData* regData)
    : activeChild_(std::move(activeChild)), regData_(regData)
{
}

// Defined here because unique_ptr needs the complete ChildTarget to delete it.
MDIFindHost::~MDIFindHost() = default;

FindTarget* MDIFindHost::ActiveDocument()
{
  TMDIChild* child = activeChild_ ? activeChild_() : nullptr;
  if (!child || !child->text1View) {
    target_.reset();
    return nullptr;
  }
  // The same window gets the same wrapper back. A switch destroys the old one, so a caller must
  // not keep the pointer across it.
  if (!target_ || &target_->child != child)
    target_ = std::make_unique<ChildTarget>(*child);
  return target_.get();
}

bool MDIFindHost::ConfirmSaveBeforeChange(FindTarget& target)
{
  TMDIChild& child = ChildOf(target);
  // The :: picks the free function; without it the name would mean this member.
  return confirmSave ? confirmSave(child) : ::ConfirmSaveBeforeChange(child);
}

// The cast is unchecked, so target must be one that ActiveDocument gave out.
TMDIChild& MDIFindHost::ChildOf(FindTarget& target) { return static_cast<ChildTarget&>(target).child; }
