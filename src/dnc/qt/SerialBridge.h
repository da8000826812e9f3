#pragma once
// Carries a serial port's events from its I/O thread to the GUI thread: each
// event is queued and re-emitted there as a signal, in the order it happened.
// Events of an earlier opening of the port are dropped. The bridge sets
// itself as the port's event sink; close the port before the bridge goes.

#include "dnc/SerialPort.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

class SerialBridge : public QObject, public dnc::PortEventSink {
  Q_OBJECT
 public:
  explicit SerialBridge(dnc::SerialPort& port, QObject* parent = nullptr);
  ~SerialBridge() override;

  void PortEventArrived(const dnc::PortEvent& event) override;  // any thread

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
