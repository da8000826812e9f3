/*
 * Runs a macro session inside one blocking call of the library's InitMacroProcessor and types the
 * lines it sends into the active document window. The library is given plain functions, so
 * LineRoutine and RunRoutine find their bridge through sessionBridge, which is set just around
 * that call. Running means no more than that the library is loaded, so it has to be freed when a
 * session or a probe ends. MacroRun marks where a run begins and ends, and InsertMacroText opens
 * the undo step in between.
 */
#include "app/MacroBridge.h"

#include <QMenu>

#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "platform/Folders.h"
#include "plexa/plexa3.h"

namespace {

constexpr const char* kLibrary = "plexa3.so";
constexpr const char* kOldLibrary = "plexa.so";
constexpr int kHostVersion = 10;
constexpr int kOldHostVersion = 1;

// The bridge whose session is running; the line routine reaches it here.
MacroBridge* sessionBridge = nullptr;

void LineRoutine(const char* text) {
  if (sessionBridge) sessionBridge->InsertMacroText(text);
}

void RunRoutine(int running) {
  if (sessionBridge) sessionBridge->MacroRun(running != 0);
}

}  // namespace

MacroBridge::MacroBridge(QWidget* frame, std::function<TMDIChild*()> activeWindow)
    : QObject(frame), frame_(frame), activeWindow_(std::move(activeWindow)), libraryDir_(platform::programDir()) {
  closeFrame = [this] {
    if (frame_) frame_->close();
  };
}

MacroBridge::~MacroBridge() {
  if (sessionBridge == this) sessionBridge = nullptr;
}

// A false result can leave a library loaded that lacks the entry point, so callers free it or call
// Load again, which frees first.
bool MacroBridge::Load(const char* name) {
  macroLib_.free();
  return macroLib_.loadFromDir(libraryDir_, name) && macroLib_.symbol("InitMacroProcessor");
}

bool MacroBridge::LibraryAvailable() {
  // Without this test the probe would unload the library while its session is still on the call
  // stack.
  if (Running()) return true;
  const bool found = Load(kLibrary) || Load(kOldLibrary);
  macroLib_.free();
  return found;
}

void MacroBridge::mnuCPlexaClick() {
  if (Running()) {
    if (auto wake = macroLib_.function<WakeMacroProcessorFunc>("WakeMacroProcessor")) wake(frame_);
    return;
  }
  int version = kHostVersion;
  if (!Load(kLibrary)) {
    version = kOldHostVersion;
    if (!Load(kOldLibrary)) {
      macroLib_.free();
      return;
    }
  }
  // Needs no null test, because Load has already found this symbol.
  auto init = macroLib_.function<InitMacroProcessorFunc>("InitMacroProcessor");
  auto runs = macroLib_.function<SetMacroRunRoutineFunc>("SetMacroRunRoutine");
  if (runs) runs(RunRoutine);
  sessionBridge = this;
  init(LineRoutine, frame_, version);
  sessionBridge = nullptr;
  if (runs) runs(nullptr);
  // Closes an undo step left open when the session ended without reporting the end of its run.
  MacroRun(false);
  macroLib_.free();
  // Comes after the library is freed, so a CloseQuery during this close finds no session and lets
  // it go on.
  if (closePending_ && closeFrame) closeFrame();
}

bool MacroBridge::CloseQuery() {
  if (!Running()) return true;
  if (auto close = macroLib_.function<CloseMacroProcessorFunc>("CloseMacroProcessor")) close(frame_);
  closePending_ = true;
  return false;
}

void MacroBridge::InsertMacroText(const char* text) {
  try {
    TMDIChild* child = activeWindow_ ? activeWindow_() : nullptr;
    if (!child || !child->text1View || !text) return;
    if (child->readOnly || (child->text1Doc && child->text1Doc->ReadOnly())) return;
    std::string line(text);
    line += "\r\n";
    // The undo step opens with a run's first line, not at its start, and a change of active window
    // closes it there and opens one in the new window.
    if (inRun_ && group_ != child) {
      EndGroup();
      group_ = child;
      child->text1Doc->BeginUndoAction();
    }
    child->text1View->ReplaceSelection(line);
  } catch (...) {
    // Nothing may reach the library.
  }
}

void MacroBridge::EndGroup() {
  // The QPointer is null when the window was destroyed during the run, and then there is no step
  // to end.
  if (group_ && group_->text1Doc) group_->text1Doc->EndUndoAction();
  group_ = nullptr;
}

void MacroBridge::MacroRun(bool running) {
  EndGroup();
  inRun_ = running;
}

MacroBridge* InstallMacroBridge(TMainForm& frame) {
  auto* bridge = new MacroBridge(&frame, [f = QPointer<TMainForm>(&frame)]() -> TMDIChild* {
    if (!f) return nullptr;
    // The current window stays current while the macro window has the focus.
    return f->CurrentChild();
  });
  bridge->setObjectName("macroBridge");
  if (frame.mnuCalcs) {
    QAction* item = frame.mnuCalcs->addAction(QStringLiteral("&Plexa Processor..."), bridge, &MacroBridge::mnuCPlexaClick);
    item->setObjectName(QStringLiteral("mnuCPlexa"));
    item->setVisible(bridge->LibraryAvailable());
  }
  return bridge;
}
