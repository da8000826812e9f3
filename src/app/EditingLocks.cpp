/*
 * Turns the outcome of a lock attempt into a read-only answer plus a message to the user. The
 * default locker is a single object for the whole program: it remembers the stamps it wrote, so
 * taking, renewing and releasing a lock have to go through the same one.
 */
#include "app/EditingLocks.h"

#include "platform/LangText.h"
#include "platform/Prompter.h"

FileLocker& ProgramFileLocker()
{
    // Built on the first call and then kept, so the identity and its fallback text stay as they
    // were at that moment.
    static FileLocker locker(CurrentLockIdentity(LangTextOr(42, "Unknown")), LocalNowInDays);
    return locker;
}

bool LockFileForEdit(const std::string& path, bool locksOn, bool& lockHeld, const std::string& msgCaption,
                     FileLocker& locker)
{
    lockHeld = false;
    if (!locksOn)
        return false;
    const FileLocker::Outcome out = locker.Acquire(path);
    switch (out.state) {
    case FileLocker::State::Taken:
    case FileLocker::State::Ours:
        lockHeld = true;
        return false;
    case FileLocker::State::Others:
        platform::prompter().message({"Information",
                                      path + LangTextOr(39, " is locked by user ") + out.holder.user +
                                          LangTextOr(40, " on computer ") + out.holder.computer,
                                      platform::Icon::Information, platform::Buttons::Ok, 0});
        return true;
    // Still false: no other holder was found, so the file opens for editing while lockHeld stays
    // false.
    case FileLocker::State::WriteFailed:
        platform::prompter().message(
            {msgCaption,
             LangTextOr(41, "Can not lock file. You may not have read/write access to this folder."),
             platform::Icon::Error, platform::Buttons::Ok, 0});
        return false;
    }
    return false;
}

bool RefreshFileLock(const std::string& path, FileLocker& locker)
{
    return locker.Refresh(path);
}

void ReleaseFileLock(const std::string& path, FileLocker& locker)
{
    locker.Release(path);
}
