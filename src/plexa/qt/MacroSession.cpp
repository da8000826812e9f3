/*
 * Keeps one macro window alive for the length of a host call. RunMacroSession creates the form,
 * runs a nested event loop until the form may go, and deletes it; the wake and close functions
 * reach that same form through a shared pointer. Closing only sets a flag, so a run in progress is
 * never cut off by the deletion.
 */
#include "plexa/qt/MacroSession.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/Prompter.h"
#include "platform/qt/WindowPlacement.h"

namespace plexa {

namespace {
// Turns null by itself when the window is destroyed, so wake and close requests then do nothing.
QPointer<Tmacroform> activeMacroForm;
MacroRunCallback runRoutine = nullptr;
}  // namespace

void SetRunRoutine(MacroRunCallback routine) { runRoutine = routine; }

Tmacroform* ActiveMacroForm() { return activeMacroForm.data(); }

int RunMacroSession(MacroLineCallback lineCallback, QWidget* owner, int hostVersion, const MacroEnvironment& env) {
  QPointer<Tmacroform> form = new Tmacroform(owner, env);
  activeMacroForm = form;
  form->lineCallback = lineCallback;
  // Taken over once per session, so the routine has to be set before the session starts.
  form->runCallback = runRoutine;
  if (hostVersion == kHostVersion) {
    form->SetHostVersionOk(true);
    // In front and active with the keys on its first field, as a wake-up
    // brings it back: typing never goes into the program behind.
    platform::showActive(*form);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!form || (form->closeFlag && !form->Running())) loop.quit();
    });
    // The owner may delete its child window while the loop runs; this ends the loop without
    // waiting for the next poll.
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    poll.start();
    if (!form->closeFlag) loop.exec();
  } else {
    form->SetHostVersionOk(false);
    platform::MessageRequest box;
    box.caption = kRefusalCaption;
    box.text = kRefusalText;
    box.buttons = platform::Buttons::Ok;
    box.icon = platform::Icon::None;
    platform::prompter().message(box);
  }
  activeMacroForm = nullptr;
  // Does nothing when the window has already been destroyed, since the pointer is null by then.
  delete form.data();
  return 1;
}

void WakeMacroSession() {
  if (activeMacroForm) activeMacroForm->Wake();
}

void CloseMacroSession() {
  if (activeMacroForm) activeMacroForm->closeFlag = true;
}

}  // namespace plexa
