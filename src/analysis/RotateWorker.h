#pragma once
// The Rotate XY worker: turns the X/Y coordinates and the arc centres I/J of a
// G-code or conversational program, or of a range of its lines, through an
// angle about a point, keeping the program's modal state block by block, and
// writes the whole result into a work file.
#include <string>
#include <string_view>

#include "analysis/AdjustCommon.h"
#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

// Options bit: I and J are not modal (a missing one counts as 0 in an arc block).
inline constexpr int kRotateIJNotModal = 0x1;

struct RotateRequest {
    int documentType = 0;      // 0 G-code, 3 conversational; others give an empty result
    double angle = 0.0;        // degrees, counter-clockwise
    double centreX = 0.0, centreY = 0.0;
    adjust::LineRange range;
    int assumedDecimals = 0;   // for numbers written without a point
    int minimumDecimals = 0;   // fewest decimals written
    int options = 0;
};

struct RotateResult : adjust::WorkResult {
    int planeWarning = 0;      // bit 0: a G18 or G19 word was met
};

// The new text into out. absoluteCentres: the program gives arc centres in
// absolute coordinates (they move with a shifted centre). False when stopped.
bool RotateProgramText(const RotateRequest& request, std::string_view text, const NcWordContext& context,
                       bool absoluteCentres, std::string& out, int& changes, int& planeWarning,
                       platform::ProgressSink* progress = nullptr);

// The same into a work file, the arc-centre convention told from the text.
RotateResult RotateProgramXY(const RotateRequest& request, std::string_view text, const NcWordContext& context,
                             platform::ProgressSink* progress = nullptr);
