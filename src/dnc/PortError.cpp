/*
 * Turns a failed device open into a PortOpenError and that into one line of text for the user.
 * PortErrorFromErrno sorts the errno into a kind and, for a permission failure, looks up the
 * device's owner and group; PortErrorMessage later builds its sentence from those stored fields
 * and touches no file. What detail means therefore depends on kind, so both functions have to
 * agree on it. The lookups return "" on failure, and the messages then leave that part out or take
 * a more general form.
 */
#include "dnc/PortError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace dnc {

PortOpenError PortErrorFromErrno(int error, const std::string& device) {
  PortOpenError e;
  e.device = device;
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:
    case ENOTDIR:
      e.kind = PortOpenError::Kind::NoDevice;
      e.detail = std::strerror(error);
      break;
    // EBUSY does not tell who holds the device, so holderPid stays 0 and the message carries no
    // pid.
    case EBUSY:
      e.kind = PortOpenError::Kind::InUse;
      break;
    case EACCES:
    case EPERM: {
      e.kind = PortOpenError::Kind::Permission;
      e.owner = DeviceOwner(device);
      // Joining the group helps only where the group may read and write.
      struct stat st {};
      // Both bits are needed: mode 0660 passes, 0640 does not. Without them detail stays empty,
      // which makes PortErrorMessage name the owner instead of advising to join a group.
      if (stat(device.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        e.detail = DeviceGroup(device);
      break;
    }
    default:
      e.kind = PortOpenError::Kind::Other;
      e.detail = std::strerror(error);
      break;
  }
  return e;
}

int PortErrorTextNumber(const PortOpenError& e) {
  switch (e.kind) {
    case PortOpenError::Kind::None: return 0;
    case PortOpenError::Kind::AlreadyOpen: return 1126;
    case PortOpenError::Kind::NoDevice: return 1127;
    case PortOpenError::Kind::InUse: return 1128;
    // Permission and BadSetting have no number of their own and share 1129 with Other.
    default: return 1129;
  }
}

std::string PortErrorMessage(const PortOpenError& e, const LangTextOr& langTextOr) {
  // An empty langTextOr may not be called, as std::function would throw, so the English text is
  // used directly.
  auto text = [&](int n, const char* english) {
    return langTextOr ? langTextOr(n, english) : std::string(english);
  };
  switch (e.kind) {
    case PortOpenError::Kind::None:
      return {};
    case PortOpenError::Kind::AlreadyOpen:
      return text(1126, "Port is already in use") + ": " + e.device;
    case PortOpenError::Kind::NoDevice:
      return text(1127, "Port does not exist") + ": " + e.device + (e.detail.empty() ? "" : " (" + e.detail + ")");
    case PortOpenError::Kind::InUse: {
      std::string s = text(1128, "Port is in use by another application") + ": " + e.device;
      // The program name is shown only along with a pid, giving for example " (pid 812, minicom)",
      // or " (pid 812)" when the name is unknown.
      if (e.holderPid > 0) {
        s += " (pid " + std::to_string(e.holderPid);
        if (!e.detail.empty()) s += ", " + e.detail;
        s += ")";
      }
      return s;
    }
    case PortOpenError::Kind::Permission:
      if (!e.detail.empty())
        return "Permission denied for " + e.device + ": your user must be in the group " + e.detail +
               " (sudo usermod -aG " + e.detail + " $USER, then log in again)";
      if (!e.owner.empty())
        return "Permission denied for " + e.device + ": only its owner " + e.owner +
               " may use it (its group may not read and write it)";
      return "Permission denied for " + e.device;
    case PortOpenError::Kind::BadSetting:
      return e.detail + " is not supported by " + e.device;
    case PortOpenError::Kind::Other:
      return text(1129, "Unknown error opening port") + ": " + e.device +
             (e.detail.empty() ? std::string() : " (" + e.detail + ")");
  }
  return {};
}

namespace {

// The name in the group or user database entry of `id` ("" when unknown).
template <class Entry, class Id, class Lookup>
std::string EntryName(Id id, Lookup lookup, char* Entry::*name) {
  Entry entry{};
  Entry* found = nullptr;
  char buffer[4096];
  // A missing entry is reported as success with a null `found`, so both are checked. An entry too
  // big for the buffer also ends as "".
  if (lookup(id, &entry, buffer, sizeof buffer, &found) != 0 || !found) return {};
  // The name points into the local buffer; it has to be copied into the returned string before the
  // buffer goes away.
  return found->*name;
}

}  // namespace

std::string DeviceGroup(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return EntryName<struct group>(st.st_gid, getgrgid_r, &group::gr_name);
}

std::string DeviceOwner(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return EntryName<struct passwd>(st.st_uid, getpwuid_r, &passwd::pw_name);
}

std::string ProgramOfPid(int pid) {
  if (pid <= 0) return {};
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  // When the process has ended the file does not open, the read fails and name stays empty.
  std::getline(in, name);
  return name;
}

}  // namespace dnc
