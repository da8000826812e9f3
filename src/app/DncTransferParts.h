#pragma once
// The frame's state of a DNC transfer between the port's events, and the
// small helpers the transfer's files share (frmBaseTransfer.cpp,
// frmBaseSend.cpp and frmBaseReceive.cpp).
#include "app/frmBase.h"
#include "dnc/TransferState.h"
#include "editor/frmChild.h"
#include "platform/FileTextReader.h"

#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class DocWindow;
class QString;
class QTimer;

namespace dnc {
struct MEntry;
}

namespace dnctransfer {

// NULs sent before or after the data when the machine asks for them.
constexpr int kNulCount = 120;

QString Lang(int n, const char* english);
QString Lang(const dnc::StatusText& t);
// Machine names are kept in Windows-1252, as dnc.ini holds them.
QString MachineName(const dnc::MEntry& m);
std::string BaseName(const std::string& path);
TMDIChild* ChildOf(DocWindow* w);
// The question whether to store received data, and its closing once the
// receive has stored them itself (the question is moot then).
inline constexpr const char* kStoreQuestion = "Received data have not been stored. Store them?";
void WithdrawStoreQuestion();

} // namespace dnctransfer

// The receive file holds received bytes.
inline bool HasData(const std::string& path) { return FileSize(path) > 0; }

// The state of a transfer between the port's events.
struct TMainForm::DncTransferParts {
    enum class Stage { Idle, Cts, Ready, Leader, Data, Done, Trailer, Finished, ReceiveReady, ReceiveFirst, Receiving };
    explicit DncTransferParts(TMainForm& f) : frame(f) {}

    TMainForm& frame;
    Stage stage = Stage::Idle;
    int run = 0;                   // the own loop's run; reports of older runs are dropped
    // What the own loop's run had sent when it ended (-1 while it runs), for
    // Stop, which drops that run's queued reports.
    std::shared_ptr<std::atomic<int64_t>> loopSentAtEnd = std::make_shared<std::atomic<int64_t>>(-1);
    bool ownLoop = false;          // the data went by the own loop (else the protocol)
    bool protocolRunning = false;  // a protocol transfer's events are awaited
    bool softwareFlowWasOn = false;
    uint16_t waitHandle = 0;       // the response trigger a stage waits for
    int lastStatus = 0;            // the protocol's last status
    int nulsLeft = 0;
    QPointer<TMDIChild> tracked;
    dnc::BlockLineCursor cursor;
    QTimer* retry = nullptr;       // room for NULs, the output draining
    std::string readyResponse;     // the receive's ready response, dropped with what came before it
    int64_t lastBytes = 0;         // the protocol's last byte count
    bool lossTold = false;         // the status line has told that the device went away
    std::chrono::steady_clock::time_point startedAt; // Start of the transfer, for the machine's silence
};
