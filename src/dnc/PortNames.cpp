/*
 * Finds the device path of a numbered port, from the registry or by default, and checks that the
 * device is present.
 */
#include "dnc/PortNames.h"

#include "dnc/TtyDevice.h"
#include "platform/Registry.h"

namespace dnc {

std::string PortNames::DevicePath(int n) const {
  if (n < 1) return {};
  if (registry_) {
    // A missing or empty value falls through to the default, where port 1 is /dev/ttyS0.
    if (auto named = registry_->ReadString(PortsKey(), "COM" + std::to_string(n)); named && !named->empty())
      return *named;
  }
  return "/dev/ttyS" + std::to_string(n - 1);
}

bool PortNames::IsPortAvailable(int n) const {
  const std::string path = DevicePath(n);
  return !path.empty() && IsDevicePresent(path);
}

}  // namespace dnc
