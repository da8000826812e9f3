#pragma once
// The program's editing locks (see FileLocker.h) with their messages: what the
// open routes, Save As, the lock timer and the document window's close call.
#include "app/FileLocker.h"

#include <string>

// The program's locker: this computer and user (UI text 42 "Unknown" when the
// names cannot be read), the local clock.
FileLocker& ProgramFileLocker();

// With locks on: true when another user's fresh lock holds the file, after the
// message naming that user and computer (the file then opens read-only). False
// otherwise; `lockHeld` tells whether this program's lock is now in place (the
// frame then runs its lock timer). A lock that cannot be written is reported
// ("Can not lock file...") and the file opens without one.
bool LockFileForEdit(const std::string& path, bool locksOn, bool& lockHeld, const std::string& msgCaption,
                     FileLocker& locker = ProgramFileLocker());
// Renews this program's lock of the file; true when renewed.
bool RefreshFileLock(const std::string& path, FileLocker& locker = ProgramFileLocker());
// Deletes the file's lock when it is this program's.
void ReleaseFileLock(const std::string& path, FileLocker& locker = ProgramFileLocker());
