#pragma once
// The frame's side of the macro processor library plexa3.so: the Plexa
// Processor menu command, the line routine that inserts each macro line into
// the active document window, and the close query that keeps the frame alive
// while a macro session runs.
//
// The library is loaded from the program's folder for each session
// ("plexa3.so", host version 10, else "plexa.so", host version 1) and freed
// when InitMacroProcessor returns. During the session the library runs the
// events, so the frame's own handlers run nested inside that call: the menu
// command then only wakes the macro window, and a close of the frame is
// refused, remembered and carried out after the call has returned.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

#include "platform/SharedLibrary.h"

class QWidget;
class TMDIChild;

class MacroBridge : public QObject {
  Q_OBJECT
 public:
  // `activeWindow` gives the active document window (null when none).
  MacroBridge(QWidget* frame, std::function<TMDIChild*()> activeWindow);
  ~MacroBridge() override;

  // The folder the library is loaded from (the program's folder unless set).
  void SetLibraryDir(std::string dir) { libraryDir_ = std::move(dir); }
  // Start-up test: one of the libraries loads and has InitMacroProcessor (it is
  // freed again). Decides whether the menu item is shown.
  bool LibraryAvailable();

  // The menu command (mnuCPlexaClick): wakes a running session, else runs one.
  void mnuCPlexaClick();
  // The frame's close query: true lets the close go on. While a session runs it
  // asks the library to close, refuses and sets closePending.
  bool CloseQuery();
  bool Running() const { return macroLib_.loaded(); }
  bool closePending() const { return closePending_; }

  // Carries out the deferred close after a session (default: the frame's close()).
  std::function<void()> closeFrame;

  // The line routine: the text + CR LF typed at the caret of the active
  // document window; dropped when there is none or it is read-only.
  void InsertMacroText(const char* text);
  // A macro run starts or ends: the lines of one run are one undo step of
  // the window they go to.
  void MacroRun(bool running);

 private:
  bool Load(const char* name);

  QWidget* frame_;
  std::function<TMDIChild*()> activeWindow_;
  std::string libraryDir_;
  platform::SharedLibrary macroLib_;
  bool closePending_ = false;
  bool inRun_ = false;
  QPointer<TMDIChild> group_;  // the window whose undo step a run's lines form
  void EndGroup();
};

// Adds "&Plexa Processor..." to the frame's Calcs menu (visible only when the
// library is there) and wires it to a bridge owned by the frame. The frame's
// close handling calls the returned bridge's CloseQuery.
class TMainForm;
MacroBridge* InstallMacroBridge(TMainForm& frame);
