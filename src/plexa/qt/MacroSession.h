#pragma once
// One session of the macro processor: the macro window shown inside the
// caller's call, with its own event loop, until the window is closed. The
// library's exports call these; the session uses the installed Prompter.
#include <QPointer>

#include "plexa/plexa3.h"
#include "plexa/qt/Unit2.h"

namespace plexa {

// Builds the macro window and, for host version 10, shows it and runs the
// events until its close flag is set and no run is in progress (checked every
// 50 ms); other versions get the refusal box. The window is freed (settings
// saved) before the return. Always 1.
int RunMacroSession(MacroLineCallback lineCallback, QWidget* owner, int hostVersion,
                    const MacroEnvironment& env = MacroEnvironment::Default());
// The routine told of each run's start and end (SetMacroRunRoutine).
void SetRunRoutine(MacroRunCallback routine);
// The window of the running session, else null.
Tmacroform* ActiveMacroForm();
// Brings the running session's window to the front.
void WakeMacroSession();
// Sets the running session's close flag.
void CloseMacroSession();

inline constexpr int kHostVersion = 10;
inline constexpr const char* kRefusalCaption = "Plexa\u2122 processor for tessik";
inline constexpr const char* kRefusalText = "Plexa R3 requires tessik R10.4.0 or later";

}  // namespace plexa
