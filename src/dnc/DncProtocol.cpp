/*
 * Runs one file transfer at a time over the port, by two routes: ASCII is handed over as a port
 * job, an Xmodem variant gets a channel, a session and a worker thread. The worker clears
 * xmodemRunning_ as its last act, but the thread and its objects stay until JoinWorker collects
 * them.
 */
#include "dnc/DncProtocol.h"

#include "dnc/SerialPort.h"
#include "dnc/SerialPortChannel.h"
#include "dnc/XmodemReceiver.h"
#include "dnc/XmodemSender.h"

namespace dnc {

DncProtocol::DncProtocol(SerialPort& port) : port_(port) {}

DncProtocol::~DncProtocol() {
  // A worker that finished by itself is passed over by the cancel but is still joinable, so it is
  // joined separately.
  CancelProtocol();
  JoinWorker();
}

AsciiSettings DncProtocol::Ascii() const {
  AsciiSettings s;
  s.lineDelayMs = asciiLineDelay;
  s.charDelayMs = asciiCharDelay;
  s.eolChar = asciiEolChar;
  s.statusInterval = statusInterval;
  s.eofTimeout = asciiEofTimeout;
  return s;
}

bool DncProtocol::StartTransmit() {
  if (xmodemRunning_) return false;
  // Drops the flag of an earlier receive, so that EndOfData does nothing during a send.
  asciiEnded_.reset();
  if (protocolType == ptAscii) return port_.StartJob(std::make_unique<AsciiSendJob>(fileMask, Ascii(), events_));
  return StartXmodem(true);
}

bool DncProtocol::StartReceive() {
  if (xmodemRunning_) return false;
  asciiEnded_.reset();
  if (protocolType == ptAscii) {
    asciiEnded_ = std::make_shared<std::atomic<bool>>(false);
    return port_.StartJob(std::make_unique<AsciiReceiveJob>(fileMask, Ascii(), events_, asciiEnded_));
  }
  return StartXmodem(false);
}

bool DncProtocol::StartXmodem(bool send) {
  if (protocolType < ptXmodem || protocolType > ptXmodem1K || !port_.IsOpen() || port_.JobRunning()) return false;
  // Assigning to a thread that is still joinable would terminate the program, so a finished worker
  // is collected first.
  JoinWorker();
  XmodemSettings settings = xmodem;
  settings.statusInterval = statusInterval;
  const auto type = static_cast<XmodemType>(protocolType);
  channel_ = std::make_unique<SerialPortChannel>(port_);
  XmodemSession* session;
  if (send) session = new XmodemSender(*channel_, type, settings, events_);
  else session = new XmodemReceiver(*channel_, type, settings, events_);
  session_.reset(session);
  // Set before the thread starts; set afterwards, it could overwrite the false of a run that ended
  // quickly.
  xmodemRunning_ = true;
  worker_ = std::thread([this, session, path = fileMask] {
    session->run(path);
    xmodemRunning_ = false;
  });
  return true;
}

void DncProtocol::JoinWorker() {
  // The thread uses the session and the session uses the channel, so they must go in this order.
  if (worker_.joinable()) worker_.join();
  session_.reset();
  channel_.reset();
}

void DncProtocol::CancelProtocol() {
  if (xmodemRunning_ && session_) {
    session_->cancel();  // wakes the session's read
    JoinWorker();
  }
  port_.CancelJob();
}

void DncProtocol::EndOfData() {
  if (!asciiEnded_) return;
  // Stored before the wake, so that the woken job finds the flag set.
  asciiEnded_->store(true);
  port_.WakeJob();
}

bool DncProtocol::InProgress() const { return xmodemRunning_ || port_.JobRunning(); }

std::string DncProtocol::ErrorMessage(int code) { return XmodemErrorText(code); }

}  // namespace dnc
