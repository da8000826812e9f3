#pragma once
// What the settings store needs of a document window: the file extension that
// names its option set in the option-set file. The document window implements
// it; code without a window passes nullptr and gets the global settings.

#include <string>

class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  // The file's extension without the leading dot, letter case as in the file
  // name; empty for an untitled window or a name without extension.
  virtual std::string FileExt() const = 0;
};
