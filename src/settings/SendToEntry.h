#pragma once
// One Send To entry of the File menu: a caption, the command line to start (or
// a folder ending in a backslash to copy the document into), a tool tip and the
// run-once flag. Stored as the comma text of its four fields (always three
// commas), e.g. "Run gedit","/usr/bin/gedit &fn","Send to gedit",T

#include <string>
#include <string_view>

struct SendToEntry {
  std::string caption;
  std::string command;
  std::string hint;
  std::string flag;  // "T" = do not start a second copy while one runs

  // Field k (0 caption, 1 command, 2 hint, 3 flag); empty outside 0-3.
  const std::string& Field(int k) const;
  // The stored text.
  std::string ToText() const;
  // Reads a stored text; fields the text lacks stay empty, extra fields are ignored.
  static SendToEntry FromText(std::string_view text);
  // The flag counts as set when it is "T" exactly or has two or more characters.
  static bool IsFlagSet(std::string_view flag);
  bool RunOnce() const { return IsFlagSet(flag); }
};
