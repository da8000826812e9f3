// The serial port layer over socat pty pairs (data, XON/XOFF, triggers,
// opening errors and locks, a vanishing device) and over a fake device (modem
// lines, line errors).
#include "dnc/PortLock.h"
#include "dnc/SerialPort.h"
#include "dnc/TtyDevice.h"
#include "EventLog.h"
#include "FakeSerialDevice.h"
#include "SocatPair.h"
#include "support/Threads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <climits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dnc;
using Kind = PortEvent::Kind;
using testwait::kPatience;

namespace {

LineSettings Line115200() {
  LineSettings l;
  l.baud = 115200;
  return l;
}

// A per-test lock folder, so no test leaves or meets files in /var/lock.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the final name into its argument, so this has to be an array that can be
    // changed.
    char t[] = "/tmp/tessik-lock-XXXXXX";
    path = mkdtemp(t);
  }
  ~TempDir() {
    std::string cmd;
    // rmdir removes only an empty folder, so the files go first. Names with a leading dot are
    // passed over, which covers "." and "..".
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((path + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(path.c_str());
  }
};

// The port opens end A of the pair and the tests talk to it from end B. The port stays closed in
// SetUp, so a test can first change the queue size or have another process take the device.
class PortOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair.Ready());
    port.lockDir = locks.path;
    port.SetEventSink(&log);
  }
  bool OpenPort(PortOpenError* err = nullptr) { return port.Open(pair.A(), Line115200(), err); }

  SocatPair pair;
  TempDir locks;
  EventLog log;
  // Declared last and so destroyed first: the event log, the lock folder and the pair still exist
  // while the port goes.
  SerialPort port;
};

// A child process that waits until ended; killed and reaped when the test
// ends it or leaves its scope, however it leaves.
struct Child {
  pid_t pid = -1;
  Child() = default;
  explicit Child(pid_t p) : pid(p) {}
  ~Child() { End(); }
  // Two copies would both end the same process, and the second could hit a stranger that got the
  // pid in the meantime.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void End() {
    // kill() with 0 or -1 would signal a whole group of processes instead of one child.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Until it is reaped, a killed child is a zombie whose pid still counts as existing. The stale
    // lock test needs the pid to be really gone.
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// A child that holds `path` open with an flock (its pid is -1 when that failed).
void HoldWithFlock(const std::string& path, Child& child) {
  // The pipe tells the parent when the child has got past its flock call, so the test doesn't try
  // the device too early.
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_t pid = fork();
  if (pid == 0) {
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the child's controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    flock(fd, LOCK_EX);
    char c = 1;
    // _exit leaves without the exit handlers and static destructors that the child inherited from
    // the test program.
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  child.pid = pid;
  // With the parent's copy of the write end closed, the read below returns 0 if the child dies
  // early, instead of waiting for good.
  close(ready[1]);
  char c;
  if (pid < 0 || read(ready[0], &c, 1) != 1) child.End();
  close(ready[0]);
}

}  // namespace

TEST_F(PortOverPty, BytesGoBothWaysUnchanged) {
  ASSERT_TRUE(OpenPort());
  PeerEnd peer(pair.B());
  std::string all;
  // Each byte value once, so that a terminal setting that changes or swallows one, such as CR, LF,
  // NUL or 0xFF, shows up.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  ASSERT_TRUE(port.PutString(all));
  EXPECT_EQ(peer.Read(kPatience, all.size()), all);

  peer.Write(all);
  ASSERT_TRUE(log.WaitKind(Kind::DataAvailable));
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The bytes may come in several reads, and the first event may stand for just a part of them.
  // The loop collects until all are there, waits when the queue is empty, and gives up at the
  // deadline.
  while (got.size() < all.size() && std::chrono::steady_clock::now() < deadline) {
    uint8_t buf[512];
    size_t n = port.GetBlock(buf, sizeof buf);
    got.append(reinterpret_cast<char*>(buf), n);
    if (!n) port.WaitInput(deadline);
  }
  EXPECT_EQ(got, all);
}

TEST_F(PortOverPty, OutputQueueRefusesWhatDoesNotFit) {
  port.outSize = 16;
  ASSERT_TRUE(OpenPort());
  port.SetSoftwareFlow(true);
  PeerEnd peer(pair.B());
  peer.Write("\x13");  // hold our output so the queue stays full
  // Without this wait the port could still send some bytes, and the counts below would not hold.
  ASSERT_TRUE(log.WaitFor([](const PortEvent& e) {
    return e.kind == Kind::FlowState && e.value == static_cast<int>(FlowControlState::fcXOutHold);
  }));
  // Ten of 16 bytes leave 6 free. The second ten are refused whole and take no space, so the six
  // letters still fit and fill the queue, and then not even one character goes in.
  EXPECT_TRUE(port.PutBlock("0123456789", 10));
  EXPECT_EQ(port.OutBuffFree(), 6u);
  EXPECT_FALSE(port.PutBlock("0123456789", 10));  // all or nothing
  EXPECT_TRUE(port.PutString("abcdef"));
  EXPECT_FALSE(port.PutChar('x'));
  EXPECT_EQ(port.OutBuffUsed(), 16u);
  port.FlushOutBuffer();
  EXPECT_EQ(port.OutBuffUsed(), 0u);
  peer.Write("\x11");
  EXPECT_TRUE(port.PutString("after"));
  EXPECT_EQ(peer.Read(kPatience, 5), "after");  // flushed bytes never went out
}

TEST_F(PortOverPty, XoffHoldsOurOutputAndStaysInTheData) {
  ASSERT_TRUE(OpenPort());
  port.SetSoftwareFlow(true);
  PeerEnd peer(pair.B());
  std::string data(200000, '\0');
  std::mt19937 rng(7);
  // Letters only, so the data hold no XON or XOFF of their own. The fixed seed gives the same data
  // in each run, and their random order shows lost, doubled or swapped pieces.
  for (auto& c : data) c = static_cast<char>('A' + rng() % 26);

  // Feed the queue as the send loop would, while the peer reads.
  size_t queued = 0;
  std::string got;
  // One step of sending and receiving: fills the free space of the queue until it is full or the
  // data end, then lets the peer read briefly. Each wait below keeps calling it, so the port has
  // data to send as long as some are left.
  auto pump = [&] {
    while (queued < data.size()) {
      size_t n = std::min<size_t>(port.OutBuffFree(), data.size() - queued);
      if (!n || !port.PutBlock(data.data() + queued, n)) break;
      queued += n;
    }
    got += peer.Read(1);
  };
  while (got.size() < 50000) pump();

  peer.Write("\x13");
  const size_t atXoff = got.size();
  // The port holds its output once it has read the XOFF (the peer reads on meanwhile).
  ASSERT_TRUE(testwait::Until([&] {
    pump();
    return log.Seen([](const PortEvent& e) {
      return e.kind == Kind::FlowState && e.value == static_cast<int>(FlowControlState::fcXOutHold);
    });
  }));
  EXPECT_EQ(port.FlowState(), FlowControlState::fcXOutHold);
  // What was in flight when the XOFF went out still arrives (our last write
  // and what the pty pair holds in between); then nothing more.
  got += peer.ReadUntilQuiet();
  // The bound allows for the buffers on the way. It tells a short run-out from a port that simply
  // goes on sending.
  EXPECT_LE(got.size() - atXoff, 65536u) << "bytes that arrived after the XOFF";
  const size_t stalled = got.size();
  for (int i = 0; i < 50; ++i) pump();
  EXPECT_EQ(got.size(), stalled) << "output went on while held";
  // If all data had already gone out, the silence above would prove nothing.
  EXPECT_LT(stalled, data.size());

  peer.Write("\x11");
  // The result of the wait isn't used: if time runs out, the comparison below fails and tells what
  // is missing.
  testwait::Until([&] {
    pump();
    return got.size() >= data.size();
  });
  EXPECT_EQ(got, data);
  EXPECT_EQ(port.FlowState(), FlowControlState::fcOn);

  // The flow characters are data all the same.
  std::string in(port.InBuffUsed(), '\0');
  // The peer sent nothing but the two flow characters in this test, so they are all the input
  // there is.
  in.resize(port.GetBlock(reinterpret_cast<uint8_t*>(in.data()), in.size()));
  EXPECT_EQ(in, "\x13\x11");
}

TEST_F(PortOverPty, TransparentModeAndSwitchingFlowOffIgnoreXoff) {
  ASSERT_TRUE(OpenPort());
  PeerEnd peer(pair.B());
  port.SetSoftwareFlow(true);
  port.SetTransparent(true);
  peer.Write("\x13");
  // The port has read the XOFF by now, so "one" gets through because it was ignored, not because
  // it was still on its way.
  ASSERT_TRUE(log.WaitKind(Kind::DataAvailable));
  port.PutString("one");
  EXPECT_EQ(peer.Read(kPatience, 3), "one");
  port.SetTransparent(false);

  peer.Write("\x13");
  ASSERT_TRUE(log.WaitFor([](const PortEvent& e) {
    return e.kind == Kind::FlowState && e.value == static_cast<int>(FlowControlState::fcXOutHold);
  }));
  port.PutString("two");
  EXPECT_EQ(peer.Read(150), "") << "held";
  // No XON is sent in this test, so "two" can come out only through this call.
  port.SetSoftwareFlow(false);  // releases the hold
  EXPECT_EQ(peer.Read(kPatience, 3), "two");
}

TEST_F(PortOverPty, TriggersMatchAcrossReadsOnceAndIgnoringCase) {
  ASSERT_TRUE(OpenPort());
  PeerEnd peer(pair.B());
  const uint16_t split = port.AddDataTrigger("%\r", false);
  const uint16_t ok = port.AddDataTrigger("ok", true);
  const uint16_t gone = port.AddDataTrigger("zz", false);
  // A trigger number of 0 would mean that it wasn't added.
  ASSERT_TRUE(split && ok && gone);
  EXPECT_TRUE(port.RemoveTrigger(gone));
  EXPECT_FALSE(port.RemoveTrigger(gone));

  peer.Write("ab%");
  // The port has read the first half: the second half comes in a read of its own.
  ASSERT_TRUE(log.WaitKind(Kind::DataAvailable));
  // Together with the "%" before, this completes "%\r" across two reads, then brings it a second
  // time. "ok" also comes twice, first in capitals, and "zz" comes after its trigger was removed.
  peer.Write("\rOK zz %\r ok");
  ASSERT_TRUE(log.WaitFor([&](const PortEvent& e) { return e.kind == Kind::TriggerData && e.value == ok; }));
  usleep(50000);  // room for a trigger event that should not come
  int splitCount = 0, okCount = 0, goneCount = 0;
  for (const auto& e : log.All()) {
    if (e.event.kind != Kind::TriggerData) continue;
    splitCount += e.event.value == split;
    okCount += e.event.value == ok;
    goneCount += e.event.value == gone;
  }
  // Both patterns came twice but count once: a trigger fires for its first match and not again.
  EXPECT_EQ(splitCount, 1);
  EXPECT_EQ(okCount, 1);
  EXPECT_EQ(goneCount, 0);
}

TEST_F(PortOverPty, CloseLetsQueuedOutputDrainFirst) {
  ASSERT_TRUE(OpenPort());
  PeerEnd peer(pair.B());
  std::string data(3000, 'x');
  ASSERT_TRUE(port.PutString(data.substr(0, 2000)));
  // PutString only queues, and the peer has read nothing yet. A Close that threw the queue away
  // would show as missing bytes below.
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(peer.Read(kPatience, 2000).size(), 2000u);
  port.Close();  // a closed port: nothing happens
}

TEST_F(PortOverPty, KilledPeerClosesThePortWithALineError) {
  // The threads that exist before opening are taken out of the later list, which leaves those that
  // Open started.
  const std::set<int> before = testthreads::Ids();
  ASSERT_TRUE(OpenPort());
  const std::set<int> io = testthreads::StartedSince(before);
  EXPECT_EQ(io.size(), 1u) << "the port's I/O thread";
  port.PutString(std::string(1000, 'x'));
  pair.Kill();
  ASSERT_TRUE(log.WaitKind(Kind::DeviceLost));
  EXPECT_TRUE(log.Seen([](const PortEvent& e) {
    // The value is a set of bits, so other line errors may be reported together with the loss.
    return e.kind == Kind::LineError && (e.value & kLineErrorDeviceLost);
  }));
  EXPECT_FALSE(port.IsOpen());
  // The I/O thread ends: no CPU goes into the dead device.
  EXPECT_TRUE(testwait::Until([&] { return testthreads::AllGone(io); }));
  // The port has closed itself by now; closing it again has to be harmless.
  port.Close();
}

TEST_F(PortOverPty, OpeningErrorsNameTheDevice) {
  // Missing device.
  PortOpenError err;
  EXPECT_FALSE(port.Open(pair.Dir() + "/nothing", Line115200(), &err));
  EXPECT_EQ(err.kind, PortOpenError::Kind::NoDevice);
  EXPECT_EQ(PortErrorMessage(err), "Port does not exist: " + pair.Dir() + "/nothing (No such file or directory)");
  EXPECT_FALSE(port.IsOpen());

  // Not a serial device.
  EXPECT_FALSE(port.Open("/dev/null", Line115200(), &err));
  // /dev/null exists and can be opened, but it is no terminal, so it is reported like a missing
  // device.
  EXPECT_EQ(err.kind, PortOpenError::Kind::NoDevice);

  // Our own second opening, under another name of the same device.
  ASSERT_TRUE(OpenPort());
  SerialPort second;
  // Both ports use the same lock folder, as two ports of one program would.
  second.lockDir = locks.path;
  char real[PATH_MAX];
  ASSERT_TRUE(realpath(pair.A().c_str(), real));
  EXPECT_FALSE(second.Open(real, Line115200(), &err));
  EXPECT_EQ(err.kind, PortOpenError::Kind::AlreadyOpen);
  EXPECT_EQ(PortErrorMessage(err), std::string("Port is already in use: ") + real);
  // The lock file carries our pid as ten characters and LF.
  const std::string lockFile = locks.path + "/" + PortLock::LockFileName(real);
  std::ifstream in(lockFile);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  char expected[16];
  // The pid is padded on the left: 4242 becomes six blanks, the four digits and LF, 11 bytes in
  // all.
  snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(getpid()));
  EXPECT_EQ(content, expected);
  port.Close();
  EXPECT_NE(access(lockFile.c_str(), F_OK), 0) << "lock file left behind";
}

TEST_F(PortOverPty, AnotherProcessHoldingTheDeviceIsNamed) {
  // By flock.
  Child holder;
  HoldWithFlock(pair.A(), holder);
  ASSERT_GT(holder.pid, 0);
  const pid_t child = holder.pid;
  PortOpenError err;
  EXPECT_FALSE(OpenPort(&err));
  EXPECT_EQ(err.kind, PortOpenError::Kind::InUse);
  EXPECT_EQ(err.holderPid, child);
  // Compared up to the pid only; what the message says after it is left open.
  EXPECT_NE(PortErrorMessage(err).find("Port is in use by another application: " + pair.A() + " (pid " +
                                       std::to_string(child)),
            std::string::npos)
      << PortErrorMessage(err);
  // The kernel drops the flock when the process ends, so the device is free for the second half.
  holder.End();

  // By a lock file of a live process; a dead one's file is stale and replaced.
  char real[PATH_MAX];
  ASSERT_TRUE(realpath(pair.A().c_str(), real));
  const std::string lockFile = locks.path + "/" + PortLock::LockFileName(real);
  // This child only sleeps and never opens the device, so the lock file alone can give it away.
  const pid_t sleeper = fork();
  if (sleeper == 0) {
    pause();
    _exit(0);
  }
  Child sleeping(sleeper);
  auto writeLock = [&](int pid) {
    FILE* f = fopen(lockFile.c_str(), "w");
    fprintf(f, "%10d\n", pid);
    fclose(f);
  };
  writeLock(sleeper);
  EXPECT_FALSE(OpenPort(&err));
  EXPECT_EQ(err.kind, PortOpenError::Kind::InUse);
  EXPECT_EQ(err.holderPid, sleeper);
  sleeping.End();
  // The same pid is written again, but End() has reaped the process, so no live one stands behind
  // it.
  writeLock(sleeper);  // now dead
  EXPECT_TRUE(OpenPort(&err)) << PortErrorMessage(err);
  // The opening has replaced the dead process's entry with our own pid.
  EXPECT_EQ(PortLock::LockFilePid(lockFile), getpid());
}

TEST(PortErrors, ErrnoTableAndMessages) {
  struct Case {
    int error;
    PortOpenError::Kind kind;
    // The number under which a translated text is looked up. Permission and Other share 1129, so
    // it doesn't tell the two kinds apart.
    int textNumber;
  } cases[] = {
      {ENOENT, PortOpenError::Kind::NoDevice, 1127}, {ENXIO, PortOpenError::Kind::NoDevice, 1127},
      {ENODEV, PortOpenError::Kind::NoDevice, 1127}, {EIO, PortOpenError::Kind::NoDevice, 1127},
      {EBUSY, PortOpenError::Kind::InUse, 1128},     {EACCES, PortOpenError::Kind::Permission, 1129},
      {EPERM, PortOpenError::Kind::Permission, 1129}, {EINVAL, PortOpenError::Kind::Other, 1129},
  };
  for (const auto& c : cases) {
    // The error code is handed in directly, so no device has to fail and the result doesn't depend
    // on who runs the test.
    PortOpenError e = PortErrorFromErrno(c.error, "/dev/tty");
    EXPECT_EQ(e.kind, c.kind) << c.error;
    EXPECT_EQ(PortErrorTextNumber(e), c.textNumber) << c.error;
    EXPECT_NE(PortErrorMessage(e).find("/dev/tty"), std::string::npos) << c.error;
  }
  // The permission message names the device's group and the fix.
  PortOpenError perm = PortErrorFromErrno(EACCES, "/dev/tty");
  EXPECT_EQ(perm.detail, DeviceGroup("/dev/tty"));
  EXPECT_EQ(PortErrorMessage(perm), "Permission denied for /dev/tty: your user must be in the group " + perm.detail +
                                        " (sudo usermod -aG " + perm.detail + " $USER, then log in again)");
  // The group is named only where joining it gives access; else only the owner may use the device.
  char folder[] = "/tmp/tessik-perm-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string device = std::string(folder) + "/ttyP";
  // A plain file does for the device, since the message depends on just its owner, group and mode.
  std::ofstream(device).put('x');
  const std::string owner = DeviceOwner(device), group = DeviceGroup(device);
  ASSERT_FALSE(owner.empty());
  // Joining the group helps only if the group may both read and write: 0660 names the group, while
  // 0600 and also 0640, where it may only read, name the owner.
  struct Access {
    mode_t mode;
    std::string message;
  } access[] = {
      {0660, "Permission denied for " + device + ": your user must be in the group " + group + " (sudo usermod -aG " +
                 group + " $USER, then log in again)"},
      {0600, "Permission denied for " + device + ": only its owner " + owner +
                 " may use it (its group may not read and write it)"},
      {0640, "Permission denied for " + device + ": only its owner " + owner +
                 " may use it (its group may not read and write it)"},
  };
  for (const Access& a : access) {
    ASSERT_EQ(chmod(device.c_str(), a.mode), 0);
    EXPECT_EQ(PortErrorMessage(PortErrorFromErrno(EACCES, device)), a.message) << std::oct << a.mode;
  }
  unlink(device.c_str());
  rmdir(folder);
  // There is no file to take a group or owner from, so the message ends after the name.
  EXPECT_EQ(PortErrorMessage(PortErrorFromErrno(EPERM, "/no/such/device")), "Permission denied for /no/such/device");
  EXPECT_EQ(PortErrorMessage(PortErrorFromErrno(EINVAL, "/dev/x")),
            "Unknown error opening port: /dev/x (Invalid argument)");
  // A language file's text replaces the class's English text.
  EXPECT_EQ(PortErrorMessage(PortErrorFromErrno(ENOENT, "/dev/x"),
                             [](int n, const std::string&) { return "T" + std::to_string(n); }),
            "T1127: /dev/x (No such file or directory)");
}

TEST(PortErrors, RefusedSettingsLeaveThePortClosed) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  // The settings are speed, data bits, stop bits and parity, then a switch. Each row has one bad
  // value, and the message must name that one with its number, as in "Data bits 9".
  struct Case {
    LineSettings line;
    std::string message;
  } cases[] = {
      {{0, 8, 1, 0, false}, "Speed 0"},      {{-300, 8, 1, 0, false}, "Speed -300"},
      {{9600, 9, 1, 0, false}, "Data bits 9"}, {{9600, 4, 1, 0, false}, "Data bits 4"},
      {{9600, 8, 3, 0, false}, "Stop bits 3"}, {{9600, 8, 1, 3, false}, "Parity 3"},
  };
  for (const auto& c : cases) {
    // A new port for each row, so that nothing is carried over from the refusal before.
    SerialPort port;
    port.lockDir = "";
    PortOpenError err;
    EXPECT_FALSE(port.Open(pair.A(), c.line, &err)) << c.message;
    EXPECT_EQ(err.kind, PortOpenError::Kind::BadSetting);
    EXPECT_EQ(PortErrorMessage(err), c.message + " is not supported by " + pair.A());
    EXPECT_FALSE(port.IsOpen());
  }
  // Speeds Linux has no constant for go through BOTHER.
  SerialPort port;
  port.lockDir = "";
  // The same device was refused six times above, so this also shows that a refused opening lets go
  // of it.
  EXPECT_TRUE(port.Open(pair.A(), {14400, 7, 2, 2, false}));
}

TEST(PortErrors, PermissionDeniedForAnUnprivilegedUser) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens every device";
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  char real[PATH_MAX];
  ASSERT_TRUE(realpath(pair.A().c_str(), real));
  // Mode 0 shuts out the owner too, unless it is root, who passes over the mode bits.
  chmod(real, 0);
  SerialPort port;
  PortOpenError err;
  EXPECT_FALSE(port.Open(pair.A(), Line115200(), &err));
  EXPECT_EQ(err.kind, PortOpenError::Kind::Permission);
  // Both forms of the message contain this word: the one that tells the user to join the group and
  // the one that names the owner.
  EXPECT_NE(PortErrorMessage(err).find("group"), std::string::npos);
}

TEST(PortPresence, DevicesThatExistAndServeAsSerialPorts) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  EXPECT_TRUE(IsDevicePresent(pair.A()));
  Child holder;
  HoldWithFlock(pair.A(), holder);
  // Without a live holder the next check would only repeat the first one.
  ASSERT_GT(holder.pid, 0);
  EXPECT_TRUE(IsDevicePresent(pair.A())) << "held by another program is still present";
  holder.End();
  EXPECT_FALSE(IsDevicePresent(pair.Dir() + "/none"));
  EXPECT_FALSE(IsDevicePresent("/dev/null"));
  EXPECT_FALSE(IsDevicePresent("/etc/hostname"));
}

// ---------------------------------------------------------------- fake device

class PortOverFake : public ::testing::Test {
 protected:
  // The device goes to the port, but `shared` stays here, so the tests can change the modem lines
  // and counters under an open port.
  void SetUp() override {
    auto dev = std::make_unique<FakeSerialDevice>(shared);
    // Taken before the move below, which leaves `dev` empty. The test owns this descriptor and
    // closes it in TearDown.
    peer = dev->TakePeerFd();
    // Reads at this end return at once when nothing is there, so a test can poll with a time limit
    // instead of hanging.
    fcntl(peer, F_SETFL, O_NONBLOCK);
    LineSettings line;
    // Needed for the CTS test: output waits for CTS only with hardware flow on.
    line.hardwareFlow = true;
    port.SetEventSink(&log);
    ASSERT_TRUE(port.Open(std::move(dev), line));
  }
  void TearDown() override {
    port.Close();
    close(peer);
  }
  // Declared before the port, so it outlives the device that the port owns and that uses it.
  FakeSerialDevice::Shared shared;
  EventLog log;
  SerialPort port;
  int peer = -1;
};

TEST_F(PortOverFake, ModemLinesRtsCtsAndDsrLight) {
  port.SetRTS(true);
  EXPECT_TRUE(shared.rtsOn);
  port.SetRTS(false);
  EXPECT_FALSE(shared.rtsOn);
  EXPECT_TRUE(port.CTS());
  EXPECT_TRUE(port.DSR());

  port.SetMonitoring(true);  // tells the present state first
  ASSERT_TRUE(log.WaitFor(
      [](const PortEvent& e) { return e.kind == Kind::Lights && e.value == static_cast<int>(kLightDsr); }));
  // The assignment replaces all lines at once: DSR stays on and CTS goes off.
  shared.lines = kLineDsr;  // CTS drops
  ASSERT_TRUE(log.WaitFor([](const PortEvent& e) { return e.kind == Kind::ModemLines && !(e.value & kLineCts); }));
  EXPECT_FALSE(port.CTS());
  // The byte has to wait because CTS is off, and the port reports that as a hold.
  port.PutString("x");
  ASSERT_TRUE(log.WaitFor([](const PortEvent& e) {
    return e.kind == Kind::FlowState && e.value == static_cast<int>(FlowControlState::fcCtsHold);
  }));
  EXPECT_EQ(port.FlowState(), FlowControlState::fcCtsHold);

  shared.lines = kLineCts;  // CTS back (the byte goes), DSR drops (its light goes out)
  ASSERT_TRUE(log.WaitFor([](const PortEvent& e) { return e.kind == Kind::Lights && !(e.value & kLightDsr); }));
  EXPECT_FALSE(port.DSR());
  char c = 0;
  EXPECT_TRUE(testwait::Until([&] { return read(peer, &c, 1) == 1; }));
  EXPECT_EQ(c, 'x');
  // Data lights the RX light.
  ASSERT_EQ(write(peer, "abc", 3), 3);
  EXPECT_TRUE(log.WaitFor([](const PortEvent& e) { return e.kind == Kind::Lights && (e.value & kLightRx); }));
}

TEST_F(PortOverFake, LineErrorsComeFromTheDriverCounters) {
  struct Case {
    // Raises the counters of one case. They are never set back, so the port has to report the
    // change since its last reading: in the second case parity still stands at 1, yet only framing
    // is expected.
    void (*bump)(LineCounters&);
    unsigned bits;
    bool lineBreak;
  } cases[] = {
      {[](LineCounters& c) { ++c.parity; }, kLineErrorParity, false},
      {[](LineCounters& c) { ++c.frame; }, kLineErrorFraming, false},
      {[](LineCounters& c) { ++c.overrun; }, kLineErrorOverrun, false},
      {[](LineCounters& c) { ++c.brk; }, kLineErrorBreak, true},
      {[](LineCounters& c) { ++c.parity, ++c.frame; }, kLineErrorParity | kLineErrorFraming, false},
  };
  int seen = 0;
  for (const auto& c : cases) {
    {
      // The port's I/O thread reads the counters too. In the last case the lock also makes both
      // rise in one step, so they come as one event with both bits.
      std::lock_guard<std::mutex> g(shared.m);
      c.bump(shared.counters);
    }
    ASSERT_EQ(write(peer, "z", 1), 1);  // counters are read after each read, and on a timer
    ++seen;
    EventLog::Entry e;
    // The log keeps the events of the earlier cases, so the wait is for the total: the third case
    // waits for three line errors.
    ASSERT_TRUE(log.WaitCount(Kind::LineError, seen));
    auto all = log.All();
    int n = 0;
    // Picks the event of this case by its place: in the third case it passes over two line errors
    // and keeps the third.
    for (const auto& entry : all)
      if (entry.event.kind == Kind::LineError && ++n == seen) e = entry;
    ASSERT_EQ(n, seen);
    EXPECT_EQ(static_cast<unsigned>(e.event.value), c.bits);
    EXPECT_EQ(e.event.lineBreak, c.lineBreak);
  }
}
