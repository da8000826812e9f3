// The C interface of plexa3.so, the macro processor. The host loads the
// library from its own folder, calls InitMacroProcessor from its GUI thread
// inside its running QApplication, and frees the library after that call has
// returned. No exception leaves these functions.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The host's line routine: one output line of a macro as a NUL-terminated
// 8-bit text (Windows-1252), without a line end. The library owns the text,
// which is valid only during the call; an empty line is passed as "", never
// as a null pointer. The routine must not throw.
typedef void (*MacroLineCallback)(const char* line);

// One session: shows the macro window (owned by `owner`, the host's main
// window as a QWidget*, may be null) and returns only when it has closed;
// meanwhile the library runs the thread's events, so the host stays usable.
// hostVersion 10 opens the session; any other version gets a refusal box and
// returns at once. Always returns 1.
int InitMacroProcessor(MacroLineCallback lineCallback, void* owner, int hostVersion);
// Brings the macro window of the running session to the front and focuses
// it (nothing when it is hidden or a prompt of a run is open). `host` is not used.
void WakeMacroProcessor(void* host);
// Asks the running session to end: the window goes once the run in progress
// (if any) has finished. Returns at once. `host` is not used.
void CloseMacroProcessor(void* host);

// Optional for hosts: `routine` (null: none) is called with 1 before a macro
// run's first line and with 0 after its last one, so that a host can take
// the lines of one run as one change. Set before InitMacroProcessor.
typedef void (*MacroRunCallback)(int running);
void SetMacroRunRoutine(MacroRunCallback routine);

typedef int (*InitMacroProcessorFunc)(MacroLineCallback, void*, int);
typedef void (*SetMacroRunRoutineFunc)(MacroRunCallback);
typedef void (*WakeMacroProcessorFunc)(void*);
typedef void (*CloseMacroProcessorFunc)(void*);

#ifdef __cplusplus
}
#endif
