#pragma once
// Why a serial port did not open, and the message the user reads. Each message
// names the device. Qt-free.

#include <functional>
#include <string>

namespace dnc {

struct PortOpenError {
  enum class Kind {
    None,
    AlreadyOpen,  // this program has the device open already (text 1126)
    NoDevice,     // missing, not a serial device, or no hardware behind it (1127)
    InUse,        // another program holds the device (1128)
    Permission,   // the user may not open the device
    BadSetting,   // a line setting the device refuses
    Other         // anything else, with the system's reason (1129)
  };
  Kind kind = Kind::None;
  std::string device;
  // InUse: the holder, when known; BadSetting: the refused value ("Speed 0");
  // Permission: the device's group when that group may read and write it,
  // else ""; NoDevice, Other: the system's reason.
  std::string detail;
  // Permission: the device's owner ("" when unknown).
  std::string owner;
  int holderPid = 0;

  explicit operator bool() const { return kind != Kind::None; }
};

// The error for an errno of open(2) (or of a later set-up call) on `device`:
// ENOENT, ENXIO, ENODEV, EIO -> NoDevice; EBUSY -> InUse; EACCES, EPERM ->
// Permission (with the device's owner, and its group where joining that group
// would give access); anything else -> Other.
PortOpenError PortErrorFromErrno(int error, const std::string& device);

// The UI text number of the error's class (1126-1129), 0 for None.
int PortErrorTextNumber(const PortOpenError& e);

// The message: the UI text of the class (taken through `langTextOr`(number,
// English) so a language file can replace it) followed by the device and the
// detail; the permission and setting messages are whole sentences of their own.
using LangTextOr = std::function<std::string(int, const std::string&)>;
std::string PortErrorMessage(const PortOpenError& e, const LangTextOr& langTextOr = {});

// The name of the group owning `path` ("" when unknown).
std::string DeviceGroup(const std::string& path);
// The name of the user owning `path` ("" when unknown).
std::string DeviceOwner(const std::string& path);
// The short program name of a process ("" when unknown).
std::string ProgramOfPid(int pid);

}  // namespace dnc
