/*
 * Moves port and transfer events to the thread this object lives in by queueing closures that emit
 * the matching signals. Producers go through Enqueue, which posts one DeliverPending call per
 * batch. DeliverPending takes the whole queue and runs the closures whose generation is still the
 * port's current one.
 */
#include "dnc/qt/SerialBridge.h"

#include <QMetaObject>

SerialBridge::SerialBridge(dnc::SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
  port_.SetEventSink(this);
}

SerialBridge::~SerialBridge() { port_.SetEventSink(nullptr); }

void SerialBridge::PortEventArrived(const dnc::PortEvent& e) {
  using Kind = dnc::PortEvent::Kind;
  // The closures copy what they need from the event, because they run after this call has
  // returned.
  std::function<void()> emitter;
  switch (e.kind) {
    case Kind::TriggerData: emitter = [this, v = e.value] { emit triggerData(v); }; break;
    case Kind::LineError: emitter = [this, v = e.value, b = e.lineBreak] { emit lineError(v, b); }; break;
    case Kind::DataAvailable:
      emitter = [this] {
        port_.DataAvailableDelivered();
        // The count is read at delivery, so it covers bytes that came in after the event.
        emit dataAvailable(static_cast<int>(port_.InBuffUsed()));
      };
      break;
    case Kind::FlowState: emitter = [this, v = e.value] { emit flowState(v); }; break;
    case Kind::Lights: emitter = [this, v = e.value] { emit lights(v); }; break;
    case Kind::ModemLines: emitter = [this, v = e.value] { emit modemLines(v); }; break;
    case Kind::DeviceLost:
      emitter = [this, t = QString::fromLocal8Bit(e.text.c_str())] { emit deviceLost(t); };
      break;
  }
  Enqueue(e.generation, std::move(emitter));
}

void SerialBridge::protocolStatus(int status, std::int64_t bytes, std::int64_t total) {
  Enqueue(port_.Generation(), [this, status, bytes, total] { emit protocolStatusChanged(status, bytes, total); });
}

void SerialBridge::protocolError(int code) {
  Enqueue(port_.Generation(), [this, code] { emit protocolFailed(code); });
}

void SerialBridge::protocolFinish(int code) {
  Enqueue(port_.Generation(), [this, code] { emit protocolFinished(code); });
}

void SerialBridge::Enqueue(uint32_t generation, std::function<void()> emitter) {
  std::lock_guard<std::mutex> g(m_);
  queue_.push_back({generation, std::move(emitter)});
  if (!posted_) {
    posted_ = true;
    QMetaObject::invokeMethod(this, &SerialBridge::DeliverPending, Qt::QueuedConnection);
  }
}

void SerialBridge::DeliverPending() {
  std::deque<Item> items;
  {
    std::lock_guard<std::mutex> g(m_);
    items.swap(queue_);
    // Cleared under the same lock as the swap, so an event queued after it posts a new call.
    posted_ = false;
  }
  // Runs unlocked, so a slot may cause further events to be queued.
  for (auto& item : items)
    if (item.generation == port_.Generation()) item.deliver();
}
