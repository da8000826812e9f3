#pragma once
// The Mirror worker: mirrors a G-code or conversational program, or a range of
// its lines, about the X axis or the Y axis (the Z axis of a lathe) by turning
// signs in place and swapping the words that depend on the direction of travel
// (G2/G3 and G41/G42; DR+/DR-, RL/RR and R+/R-). Spacing, comments and number
// formats stay as written.
#include <string>
#include <string_view>

#include "analysis/AdjustCommon.h"
#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

struct MirrorRequest {
    int documentType = 0;   // 0 G-code, 3 conversational; others give an empty result
    int mode = 1;           // 1 about X, 2 about Y (or the lathe's Z); plus 10: clipboard
    adjust::LineRange range;
};

// The word with every '+' turned into '-' and back; when none was turned and
// letter occurs in the word, a '-' goes in after its first occurrence. changed
// tells whether the word changed. An empty letter turns signs only.
std::string FlipSignInWord(std::string_view word, std::string_view letter, bool& changed);

// File mode: every line, mirrored in range, each followed by CR LF. Clipboard
// mode: the mirrored lines of the range only. False when the sink asked to stop.
bool MirrorProgramText(const MirrorRequest& request, std::string_view text, const NcWordContext& context,
                       std::string& out, int& changes, platform::ProgressSink* progress = nullptr);

// File mode: the result in a work file. Clipboard mode: no work file; the
// text for the clipboard goes into *clipboard.
adjust::WorkResult MirrorProgram(const MirrorRequest& request, std::string_view text, const NcWordContext& context,
                                 platform::ProgressSink* progress = nullptr, std::string* clipboard = nullptr);
