#pragma once
// What the frame needs of a document window: its editor document and view,
// its file, read-only state, document type and view mode, its file time and
// its close question. The frame opens, saves and names documents through this
// interface only, so it does not depend on how the window itself is built.
#include "platform/FileIdentity.h"

#include <cstdint>
#include <string>

class EditDocument;
class EditView;
class QMdiSubWindow;

class DocWindow {
public:
    virtual ~DocWindow() = default;

    virtual QMdiSubWindow* Window() = 0;
    virtual EditDocument& Document() = 0;
    virtual EditView& View() = 0;

    // The file name: a full path, or the untitled marker "^~^" + a number.
    virtual std::string FileName() const = 0;
    virtual void SetFileName(const std::string& name) = 0;
    // The caption (window list and tab follow it).
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;

    // The extension without its ".", as written (per-extension settings).
    virtual std::string FileExt() const = 0;
    virtual void SetFileExt(const std::string& ext) = 0;
    bool IsUntitled() const { return FileName().rfind("^~^", 0) == 0; }

    // Reads the file into the document (NUL bytes become the substitute),
    // stores the name, file time and extension, and makes the document
    // read-only when asked. Reports its own failures; false when the file
    // could not be read.
    virtual bool LoadFile(const std::string& name, bool readOnly) = 0;
    // True when the file read last held NUL bytes: only then does a save turn
    // the substitute character back into NUL bytes.
    virtual bool LoadedWithNuls() const = 0;
    // The file as read or last saved; a save to it checks that it is still so.
    virtual platform::FileIdentity DiskFile() const = 0;
    virtual void SetDiskFile(const platform::FileIdentity& file) = 0;
    // Opened as text although it did not look like a program: a save asks.
    virtual bool OpenedAsBinary() const = 0;
    virtual void SetOpenedAsBinary(bool binary) = 0;

    // The file was saved under another name: the settings of its extension
    // (colours, comment starters, tool letter, macro options) and the path
    // hint follow it, as a reopen would give them.
    virtual void ApplyFileSettings() = 0;

    virtual bool IsReadOnly() const = 0;
    // The window's flag and its document's read-only state.
    virtual void SetReadOnly(bool readOnly) = 0;

    // 0 G-code, 1 text, 2 APT/CL, 3 conversational.
    virtual int DocType() const = 0;
    virtual void SetDocType(int type) = 0;
    // 0 edit, 1 compare.
    virtual int ViewMode() const = 0;
    // A compare view whose document holds filler lines (view mode 1 with
    // Editing up): its text is not the file's and is never saved. With
    // Editing down the fillers are out and the document saves as any other.
    virtual bool HoldsCompareFillers() const = 0;

    // The file's last-write time as stored at the last load or save (0 unknown).
    virtual int64_t LastWriteTime() const = 0;
    virtual void SetLastWriteTime(int64_t time) = 0;

    // Opened as a related file of another window; of `opener` in particular.
    virtual bool IsRelated() const = 0;
    virtual bool IsRelatedTo(const DocWindow& opener) const = 0;

    // The close question of a modified document; false keeps the window open.
    virtual bool CloseQuery() = 0;
    // Closes the window without asking (the frame's shutdown asked already).
    virtual void CloseWithoutQuestion() = 0;
};
