#pragma once
// A light breadcrumb of what the program was doing: commands and long
// operations record a five-digit trace code (first two digits name the
// module: 10xxx frame, 11xxx backplotter, 12xxx shared functions, 13xxx
// printing, 15xxx converter, 16xxx document window, 17xxx editor options,
// 18xxx analysis) and sometimes a step. The application error box shows the
// last two codes and the step. Nothing is logged. GUI thread only.
#include <string>
#include <string_view>

struct TraceState {
    int code = 0;      // recorded last
    int prevCode = 0;  // recorded before it
    int step = 0;      // recorded last; kept when a new code is recorded
};

// prevCode takes code, then code takes the new code; the step stays.
void SetTraceCode(int code);
void SetTraceStep(int step);
TraceState GetTraceState();
void ResetTraceState();

// The error box text: the message, "\n\nInternal error " and, when a code was
// recorded, "\nC=<code> P=<prev> s=<step>".
std::string ErrorBoxText(std::string_view message, const TraceState& state);
std::string ErrorBoxText(std::string_view message);
