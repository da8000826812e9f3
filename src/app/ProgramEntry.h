#pragma once
// The program entry of tessik10_5: single-instance test and hand-over, "-w"
// waiting, the frame, the event loop. Returns the exit code (0 on every path).
int RunProgram(int argc, char** argv);

#include <string>
#include <vector>

// The hand-over payload of a second start: its file arguments, each made
// absolute against the working folder of the second start (the running
// editor has its own) and followed by the channel's separator.
std::string HandOverPayload(const std::vector<std::string>& fileArgs, const std::string& workingDir);
