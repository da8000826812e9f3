#pragma once
// What the text tool windows (Resequence, CNC Program Formatting, Word
// Format) need of the main window.
#include "platform/Progress.h"

#include <array>
#include <cstdint>
#include <string>

class TMDIChild;

class TextToolHost {
public:
    virtual ~TextToolHost() = default;
    virtual TMDIChild* ActiveChild() = 0;
    // The shared tool-window position (x -12345678: never placed).
    virtual std::array<int32_t, 2>& DialogPos() = 0;
    // The progress bar (null: none); EndProgress hides it.
    virtual platform::ProgressSink* Progress() { return nullptr; }
    virtual void EndProgress() {}
    virtual bool LangLoaded() const { return false; }
    virtual std::string MsgCaption() const = 0;
};
