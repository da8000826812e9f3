#pragma once
// The Transform and Feeds & Speeds worker: rewrites the numbers of chosen
// address letters in a G-code or conversational program, or in a range of its
// lines, and writes the whole result into a work file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/AdjustCommon.h"
#include "ncwords/NcWordContext.h"

namespace platform {
class ProgressSink;
}

// Operations of a row.
enum TransformOperation { kOpNone = 0, kOpAdd = 1, kOpSubtract = 2, kOpMultiply = 3, kOpDivide = 4 };

// No bound on that side of a Feeds & Speeds result.
inline constexpr double kNoBound = -999.0;

struct TransformRequest {
    int documentType = 0;                 // 0 G-code, 3 conversational; others give an empty result
    std::array<std::string, 3> letters;   // per row (upper case); empty disables the row
    std::array<double, 3> amounts{};
    std::array<int, 3> operations{};      // TransformOperation
    int assumedDecimals = 0;              // for numbers written without a point
    adjust::LineRange range;
    // Per row: 0 or more = automatic, the decimals of the amount as typed;
    // d - 10 (negative) = fixed output decimals d.
    std::array<int, 3> decimalsCodes{};
    double minimum = kNoBound;            // Feeds & Speeds only
    double maximum = kNoBound;
    uint8_t mode = 0;                     // 0 transform, 1 feeds and speeds
};

// Feeds & Speeds results that were held at a bound.
struct HeldAtLimits {
    int minimum = 0;
    int maximum = 0;
};

// The new text into out: every line followed by its own line end (the last
// one by CR LF); a line with no word to change stays as it was, byte for
// byte. A transform leaves the X, U and P of a G4 block (a dwell time) as
// written, and an added or subtracted amount leaves incremental moves (axis
// words in G91 mode, "IX" words) as written; *kept counts those words.
// False when the sink asked to stop (out is then incomplete).
bool TransformProgramText(const TransformRequest& request, std::string_view text, const NcWordContext& context,
                          std::string& out, int& changes, platform::ProgressSink* progress = nullptr,
                          HeldAtLimits* held = nullptr, int* kept = nullptr);

struct TransformResult : adjust::WorkResult {
    HeldAtLimits held;
    int kept = 0; // dwell and incremental words left as written
};

// The same into a work file.
TransformResult TransformProgramWords(const TransformRequest& request, std::string_view text,
                                      const NcWordContext& context, platform::ProgressSink* progress = nullptr);
