#pragma once
// The find tools' host over the frame's document windows: the active
// TMDIChild seen as a FindTarget. The frame creates one at start-up and hands
// it to the find window:
//
//   findHost = std::make_unique<MDIFindHost>([this] { return ActiveMDIChild(); }, regData.get());
//   findReplace = new TfindReplace(*findHost, this);
//
// Show All fills the window's results panel and showAllLines; the window
// enters view mode 3 through TMDIChild::SetViewMode(entering = true).

#include <functional>
#include <memory>

#include "editor/FindHost.h"

class TMDIChild;

class MDIFindHost : public FindHost {
public:
  using ActiveChild = std::function<TMDIChild*()>;

  MDIFindHost(ActiveChild activeChild, RegData* regData);
  ~MDIFindHost() override;

  FindTarget* ActiveDocument() override;
  RegData* Settings() override { return regData_; }
  bool ViewerMode() const override { return viewerMode; }
  bool TextMode() const override { return textMode; }
  bool ConfirmSaveBeforeChange(FindTarget& target) override;

  // The frame's start-up switches; the save question before file-wide
  // changes (ConfirmSaveBeforeChange of the document commands when unset).
  bool viewerMode = false;
  bool textMode = false;
  std::function<bool(TMDIChild&)> confirmSave;

  // The document window behind a target this host gave out.
  static TMDIChild& ChildOf(FindTarget& target);

private:
  class ChildTarget;
  ActiveChild activeChild_;
  RegData* regData_;
  std::unique_ptr<ChildTarget> target_;
};
