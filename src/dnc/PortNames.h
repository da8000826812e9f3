#pragma once
// DNC port numbers and devices: port n is the device named by the string
// value "COM<n>" of the settings key's subkey "\Ports", by default
// /dev/ttyS<n-1>. Any path works there: a /dev/serial/by-id name (stable when
// an adapter is plugged in again), /dev/ttyUSB0, a pty link. Qt-free.

#include <string>

namespace platform {
class Registry;
}

namespace dnc {

class PortNames {
 public:
  // `registry` may be null (every port then has its default device).
  PortNames(const platform::Registry* registry, std::string settingsKey)
      : registry_(registry), key_(std::move(settingsKey)) {}

  // The device of port n; "" for n below 1.
  std::string DevicePath(int n) const;
  // The port's device exists and is a present serial device (also when
  // another program holds it).
  bool IsPortAvailable(int n) const;
  // "\Software\tessik10\Ports" for the settings key "\Software\tessik10".
  std::string PortsKey() const { return key_ + "\\Ports"; }

 private:
  const platform::Registry* registry_;
  std::string key_;
};

}  // namespace dnc
