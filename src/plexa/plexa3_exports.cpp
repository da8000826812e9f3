// Exports of the macro processor library. Nothing escapes them: an exception
// ends the call quietly, with the documented result.
#include <QApplication>
#include <QThread>

#include "platform/Prompter.h"
#include "platform/qt/QtPrompter.h"
#include "plexa/plexa3.h"
#include "plexa/qt/MacroSession.h"

#define PLEXA_EXPORT extern "C" __attribute__((visibility("default")))

PLEXA_EXPORT int InitMacroProcessor(MacroLineCallback lineCallback, void* owner, int hostVersion) {
  try {
    // The window needs the host's widget application on the calling thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
      return 1;
    if (plexa::ActiveMacroForm()) {  // one session at a time
      plexa::WakeMacroSession();
      return 1;
    }
    platform::QtPrompter prompter;
    platform::ScopedPrompter scope(prompter);
    return plexa::RunMacroSession(lineCallback, static_cast<QWidget*>(owner), hostVersion);
  } catch (...) {
    return 1;
  }
}

PLEXA_EXPORT void SetMacroRunRoutine(MacroRunCallback routine) { plexa::SetRunRoutine(routine); }

PLEXA_EXPORT void WakeMacroProcessor(void*) {
  try {
    plexa::WakeMacroSession();
  } catch (...) {
  }
}

PLEXA_EXPORT void CloseMacroProcessor(void*) {
  try {
    plexa::CloseMacroSession();
  } catch (...) {
  }
}
