/*
 * Keeps the last two codes and the step in one unlocked global and turns such a state into error
 * box text.
 */
#include "platform/TraceCodes.h"

namespace {
TraceState g_trace;
}

void SetTraceCode(int code)
{
    g_trace.prevCode = g_trace.code;
    g_trace.code = code;
}

void SetTraceStep(int step)
{
    g_trace.step = step;
}

TraceState GetTraceState()
{
    return g_trace;
}

void ResetTraceState()
{
    g_trace = TraceState{};
}

std::string ErrorBoxText(std::string_view message, const TraceState& s)
{
    std::string text(message);
    text += "\n\nInternal error ";
    // Code 0 stands for none recorded; the details are then left out even if a step is set.
    if (s.code != 0) {
        text += "\nC=" + std::to_string(s.code) + " P=" + std::to_string(s.prevCode) +
                " s=" + std::to_string(s.step);
    }
    return text;
}

std::string ErrorBoxText(std::string_view message)
{
    return ErrorBoxText(message, g_trace);
}
