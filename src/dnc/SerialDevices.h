#pragma once
// The serial devices of this computer a DNC port can be mapped to: the
// /dev/serial/by-id names first (stable when an adapter is plugged in again),
// each with the device it points to, then the present ttyUSB, ttyACM and ttyS
// devices. Qt-free.
#include <string>
#include <vector>

namespace dnc {

struct SerialDeviceChoice {
    std::string path;
    std::string target; // what a by-id name points to; "" for the others
};

std::vector<SerialDeviceChoice> ListSerialDevices(const std::string& devDir = "/dev");

} // namespace dnc
