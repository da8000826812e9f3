#pragma once
// Opens a file or web address with the program the desktop associates with
// it (xdg-open and friends). Tests put a stand-in in its place.
#include <functional>
#include <string>

namespace platform {

// A local path (file system bytes) or an address with a scheme ("https://...").
// False when the desktop has no program for it.
bool openWithDesktop(const std::string& pathOrUrl);

using DesktopOpener = std::function<bool(const std::string&)>;
// Installs a stand-in (empty: the desktop again); returns the previous one.
DesktopOpener setDesktopOpener(DesktopOpener opener);

} // namespace platform
