/*
 * Opens and configures a serial line in stages, then wraps the system calls on its descriptor.
 * Open tests the registry and the settings, opens the node, takes the lock, registers the path,
 * programs the line and reads back what the driver accepted. From the moment the object owns the
 * descriptor, an early return runs the destructor, which undoes the stages reached. The registry
 * is shared by the whole process and used under openMutex. Where a driver cannot answer a query,
 * the methods return a fixed fallback or false.
 */
#include "dnc/TtyDevice.h"

#include "dnc/PortLock.h"

// termios2 and BOTHER come from the kernel headers; <termios.h> must not be
// included in this file (its struct termios differs).
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dnc {

namespace {

std::mutex openMutex;
std::set<std::string>& OpenDevices() {
  static std::set<std::string> devices;
  return devices;
}

// Makes a symbolic link and its target count as one device in the registry. A path that cannot be
// resolved is used as given.
std::string Resolve(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer)) return buffer;
  return path;
}

// A tty whose driver knows its UART type and says there is none.
bool NoUartBehind(int fd) {
  struct serial_struct info {};
  if (ioctl(fd, TIOCGSERIAL, &info) != 0) return false;  // not a UART driver: a pty, USB...
  return info.type == PORT_UNKNOWN;
}

PortOpenError BadSetting(const std::string& device, const std::string& what) {
  PortOpenError e;
  e.kind = PortOpenError::Kind::BadSetting;
  e.device = device;
  e.detail = what;
  return e;
}

}  // namespace

// Open relies on these ranges: the data bits index a four-entry table (5 gives 0, 8 gives 3), and
// the speed is cast to an unsigned type.
std::string TtyDevice::RefusedSetting(const LineSettings& line) {
  if (line.baud <= 0) return "Speed " + std::to_string(line.baud);
  if (line.dataBits < 5 || line.dataBits > 8) return "Data bits " + std::to_string(line.dataBits);
  if (line.stopBits != 1 && line.stopBits != 2) return "Stop bits " + std::to_string(line.stopBits);
  if (line.parity < 0 || line.parity > 2) return "Parity " + std::to_string(line.parity);
  return {};
}

std::unique_ptr<TtyDevice> TtyDevice::Open(const std::string& path, const LineSettings& line,
                                           const std::string& lockDir, PortOpenError* error) {
  // Lets the code below write its error without testing for a null pointer.
  PortOpenError scratch;
  PortOpenError& err = error ? *error : scratch;
  err = {};
  const std::string resolved = Resolve(path);
  {
    std::lock_guard<std::mutex> guard(openMutex);
    // An early answer before the device is touched. The mutex is released again, so another thread
    // may still get in between; the insert further down decides.
    if (OpenDevices().count(resolved)) {
      err.kind = PortOpenError::Kind::AlreadyOpen;
      err.device = path;
      return nullptr;
    }
  }
  if (std::string refused = RefusedSetting(line); !refused.empty()) {
    err = BadSetting(path, refused);
    return nullptr;
  }

  // O_NONBLOCK also keeps the open from waiting for carrier, as CLOCAL is not set yet. O_CLOEXEC
  // keeps the descriptor out of programs started from here.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = PortErrorFromErrno(errno, path);
    if (err.kind == PortOpenError::Kind::InUse) {
      err.holderPid = PortLock::ProcessWithOpen(resolved);
      err.detail = ProgramOfPid(err.holderPid);
    }
    return nullptr;
  }
  std::unique_ptr<TtyDevice> dev(new TtyDevice);
  dev->fd_ = fd;  // closed by the destructor from here on
  dev->name_ = path;
  dev->resolved_ = resolved;
  if (!isatty(fd) || NoUartBehind(fd)) {
    err = PortErrorFromErrno(ENODEV, path);
    err.detail = isatty(fd) ? "no serial hardware behind it" : "not a serial device";
    return nullptr;
  }
  dev->lock_ = PortLock::Acquire(fd, path, resolved, lockDir, &err);
  if (!dev->lock_) return nullptr;
  {
    std::lock_guard<std::mutex> guard(openMutex);
    // Test and registration in one step under the mutex, so of two threads opening the same device
    // one gets false. registered_ is set only after success; otherwise the destructor would erase
    // the other object's entry.
    if (!OpenDevices().insert(resolved).second) {
      err.kind = PortOpenError::Kind::AlreadyOpen;
      err.device = path;
      return nullptr;
    }
    dev->registered_ = true;
  }
  ioctl(fd, TIOCEXCL);  // further opens by other (unprivileged) programs fail with EBUSY

  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) {
    err = PortErrorFromErrno(errno, path);
    return nullptr;
  }
  // Switches off what would change, swallow or act on bytes: CR/LF mapping, stripping of bit 8,
  // echo, line editing and signal characters.
  t.c_iflag &= ~(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK |
                 IUCLC | IMAXBEL | IGNPAR);
  t.c_iflag |= IGNBRK;  // a break is a line error (counted), not a NUL in the data
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | NOFLSH | TOSTOP);
  // The fields are cleared before the new values are ORed in. Without HUPCL the last close does
  // not drop the modem lines.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT) | CMSPAR | HUPCL);
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // BOTHER, in the output field and shifted into the input field, makes the driver take the
  // numeric speeds set below.
  t.c_cflag |= sizes[line.dataBits - 5] | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  // Parity 1 is odd, 2 is even, and 0 leaves PARENB off.
  if (line.parity == 1) t.c_cflag |= PARENB | PARODD;
  if (line.parity == 2) t.c_cflag |= PARENB;
  if (line.hardwareFlow) t.c_cflag |= CRTSCTS;
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(line.baud);
  // With VMIN 0 an empty read would return 0, like an end of file; with 1 it fails with EAGAIN on
  // this non-blocking descriptor.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (ioctl(fd, TCSETS2, &t) != 0) {
    err = errno == EINVAL ? BadSetting(path, "Speed " + std::to_string(line.baud))
                          : PortErrorFromErrno(errno, path);
    return nullptr;
  }

  int lines = 0;
  // A driver that refuses this query, such as a pty's, is treated from here on as having no modem
  // lines.
  dev->modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
  // A pty's writes go straight to its master side: its driver queue is
  // always empty, so the own loop need not ask after every block.
  struct stat st {};
  constexpr unsigned kPtySlaveMajorFirst = 136, kPtySlaveMajorLast = 143;
  dev->ptySlave_ = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= kPtySlaveMajorFirst &&
                   major(st.st_rdev) <= kPtySlaveMajorLast;
  struct termios2 got {};
  // The driver may accept the request and still set something else, so the result is compared. A
  // deviation of 3% passes: for 9600 that is 9312 to 9888.
  if (ioctl(fd, TCGETS2, &got) == 0) {
    const double wanted = line.baud, actual = got.c_ospeed;
    if (actual <= 0 || std::fabs(actual - wanted) > wanted * 0.03) {
      err = BadSetting(path, "Speed " + std::to_string(line.baud));
      return nullptr;
    }
    // A pty keeps 8 data bits without parity whatever it is told; a real line
    // must take what was asked.
    if (dev->modemLines_) {
      if ((got.c_cflag & CSIZE) != sizes[line.dataBits - 5]) {
        err = BadSetting(path, "Data bits " + std::to_string(line.dataBits));
        return nullptr;
      }
      if ((got.c_cflag & (PARENB | PARODD)) != (t.c_cflag & (PARENB | PARODD))) {
        err = BadSetting(path, "Parity " + std::to_string(line.parity));
        return nullptr;
      }
    }
  }
  ioctl(fd, TCFLSH, TCIOFLUSH);  // nothing from before the opening
  return dev;
}

// The lock was taken on this descriptor and is released while it is still open; close comes last.
// lock_ is also the sign that Open got far enough to set exclusive mode.
TtyDevice::~TtyDevice() {
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> guard(openMutex);
    if (registered_) OpenDevices().erase(resolved_);
  }
  if (lock_) ioctl(fd_, TIOCNXCL);
  lock_.reset();
  close(fd_);
}

// Both return the raw system result: -1 with errno set on failure, or a count that may be less
// than size.
long TtyDevice::Read(uint8_t* buffer, size_t size) { return ::read(fd_, buffer, size); }
long TtyDevice::Write(const uint8_t* data, size_t size) { return ::write(fd_, data, size); }

int TtyDevice::DriverOutQueue() {
  if (ptySlave_) return 0;
  int n = 0;
  return ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? n : 0;
}

// The first failed query is remembered in lsrKnown_; later calls then report an empty transmitter
// without asking the driver.
bool TtyDevice::TransmitterEmpty() {
  if (!lsrKnown_) return true;
  unsigned lsr = 0;
  if (ioctl(fd_, TIOCSERGETLSR, &lsr) != 0) {
    lsrKnown_ = false;
    return true;
  }
  return (lsr & TIOCSER_TEMT) != 0;
}

unsigned TtyDevice::ModemLines() {
  int lines = 0;
  // Without readable modem lines the inputs count as on. Otherwise the driver's bits go out
  // unconverted, so the kLine constants must equal the TIOCM ones.
  if (!modemLines_ || ioctl(fd_, TIOCMGET, &lines) != 0) return kLineCts | kLineDsr | kLineCd;
  return static_cast<unsigned>(lines);
}

void TtyDevice::SetRts(bool on) {
  if (!modemLines_) return;
  int bit = TIOCM_RTS;
  // Sets or clears the RTS bit alone and leaves DTR as it is.
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

// Gives the driver's running totals, not the errors since the last call. On failure `out` stays
// untouched.
bool TtyDevice::Counters(LineCounters& out) {
  struct serial_icounter_struct c {};
  if (ioctl(fd_, TIOCGICOUNT, &c) != 0) return false;
  out.frame = static_cast<uint32_t>(c.frame);
  out.overrun = static_cast<uint32_t>(c.overrun);
  out.parity = static_cast<uint32_t>(c.parity);
  out.brk = static_cast<uint32_t>(c.brk);
  out.bufOverrun = static_cast<uint32_t>(c.buf_overrun);
  return true;
}

void TtyDevice::DiscardInput() { ioctl(fd_, TCFLSH, TCIFLUSH); }
void TtyDevice::DiscardOutput() { ioctl(fd_, TCFLSH, TCOFLUSH); }

bool IsDevicePresent(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Tests errno right after the failed open; these three errors mean the node is there but refused
  // to us.
  if (fd < 0) return errno == EBUSY || errno == EACCES || errno == EPERM;
  const bool present = isatty(fd) && !NoUartBehind(fd);
  close(fd);
  return present;
}

}  // namespace dnc
