#pragma once
// Frame-side commands and timers that work on document windows: the save
// question before file-wide operations, the file time the outside-change
// watch compares, File > Insert, the lock refresh and the outside-change
// watch, and applying the editor settings to every window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DocumentHost;
class RegData;
class TMDIChild;

// Asks to save a modified document before a file-wide operation; false only
// when the user cancels. The selection is kept.
bool ConfirmSaveBeforeChange(TMDIChild& child);

// The file's last-write time (Windows file time); 0 when "FileChangeSw" is off
// or the time cannot be read.
uint64_t GetFileWriteTime(const std::string& path, const RegData& settings);

// File > Insert: asks for a file ("Insert a File", the settings' filter, the
// open folder or else the start folder) and inserts the first one chosen at
// the caret, keeping the view's top line and caret. Nothing without a window.
void FileInsertCommand(TMDIChild* active, const std::string& startFolder, const std::string& openFolder);

// The lock timer's tick: refreshes the lock of every window's file; gives
// whether the timer stays on (a lock was renewed and locks are on).
bool RefreshDocumentLocks(const std::vector<TMDIChild*>& children, bool fileLockSw,
                          const std::function<bool(const std::string&)>& refresh);

// The outside-change watch's tick (every 10 s): gives whether the timer stays
// on. Windows whose file time changed are asked to reload, one question at a
// time; while a question is open the watch waits.
bool CheckOutsideChanges(const std::vector<TMDIChild*>& children, const RegData& settings, bool frameMinimised);

// The frame's editor settings for every window, in the frame's order.
void ApplyEditorSettingsToAll(const std::vector<TMDIChild*>& children, DocumentHost& host);
