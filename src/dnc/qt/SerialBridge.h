#pragma once
// Carries a serial port's events, and those of a file transfer on it, from
// the thread they happen on to the GUI thread: each event is queued and
// re-emitted there as a signal, in the order it happened.
// Events of an earlier opening of the port are dropped. The bridge sets
// itself as the port's event sink; close the port before the bridge goes.

#include "dnc/ProtocolEvents.h"
#include "dnc/SerialPort.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

class SerialBridge : public QObject, public dnc::PortEventSink, public dnc::ProtocolEvents {
  Q_OBJECT
 public:
  explicit SerialBridge(dnc::SerialPort& port, QObject* parent = nullptr);
  ~SerialBridge() override;

  // Any thread.
  void PortEventArrived(const dnc::PortEvent& event) override;
  void protocolStatus(int status, std::int64_t bytesTransferred, std::int64_t total) override;
  void protocolError(int code) override;
  void protocolFinish(int code) override;

  // Delivers at once what has queued up so far (a Stop or a closing that lets
  // the port deliver its pending events); later events come as usual.
  void DeliverPending();

  dnc::SerialPort& port() { return port_; }

 signals:
  void triggerData(int handle);
  void lineError(int error, bool lineBreak);
  void dataAvailable(int count);
  void flowState(int state);
  void lights(int bits);
  void modemLines(int bits);
  void deviceLost(const QString& reason);
  void protocolStatusChanged(int status, qint64 bytesTransferred, qint64 total);
  void protocolFailed(int code);
  void protocolFinished(int code);

 protected:
  // Queues `emitter` to run on the GUI thread while the port is still in
  // opening `generation`.
  void Enqueue(uint32_t generation, std::function<void()> emitter);

 private:
  struct Item {
    uint32_t generation;
    std::function<void()> deliver;
  };
  dnc::SerialPort& port_;
  std::mutex m_;
  std::deque<Item> queue_;
  bool posted_ = false;
};
