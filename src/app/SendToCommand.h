#pragma once
// What a Send To entry's command asks for, without a window: a folder to copy
// the document into, or a program to start with its arguments. No command
// line is ever handed to a shell: the command is split into words first, and
// the document's name replaces the marker "&fn" inside the arguments as one
// unchanged piece of an argument, whatever characters it holds.
#include "platform/Process.h"

#include <string>

namespace SendToCommand {

// The marker that stands for the document's file name.
inline constexpr const char* kFileMarker = "&fn";

// Copy mode: the command (trailing blanks aside) ends with "/" or "\".
bool IsFolder(const std::string& command);
// The folder of a copy-mode command with "/" separators and one trailing "/".
std::string FolderOf(const std::string& command);

// The command contains the marker (letter case counts).
bool HasFileMarker(const std::string& command);

// How the marker is treated.
enum class Marker {
    AsWritten, // no document window: the arguments keep "&fn"
    FileName,  // every "&fn" in an argument becomes fileName
    DropFirst, // a document without a file: the first "&fn" is removed (an
               // argument that held only it goes), later ones stay as written
};

// Splits the command into the program and its arguments and applies the
// marker rule. False (spec untouched) for an unclosed quote or no program.
bool BuildProcess(const std::string& command, Marker marker, const std::string& fileName,
                  platform::ProcessSpec& spec);

// The program of a command, as the running-program test looks for it; "" when
// the command has none.
std::string ProgramOf(const std::string& command);

} // namespace SendToCommand
