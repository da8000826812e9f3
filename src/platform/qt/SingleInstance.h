#pragma once
// The per-user single-instance channel: a local socket named "Zolttessik" +
// the user id, open to this user only. A running editor listens on it; a
// second start connects and hands its file arguments over.
//
// Wire format of one hand-over (sender -> receiver):
//   "TSKH", payload length (4 bytes, little-endian), payload
// The payload is the hand-over text: every file name followed by a NUL (a
// character no path can hold, so names with "," arrive whole); an empty
// payload only brings the running editor to the front. The receiver checks
// the length against what arrives and against kMaxPayload, checks that the
// peer runs as the same user, and answers one byte "K" after handling it.
#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

constexpr char kHandOverSeparator = '\0';

// The channel name (a full socket path in $XDG_RUNTIME_DIR when that folder
// is usable, else the plain name that Qt places in the temp folder).
QString singleInstanceChannelName();

class SingleInstanceServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kMaxPayload = 4u * 1024u * 1024u;

    explicit SingleInstanceServer(QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening; a socket left behind by an editor that ended without
    // closing it is removed first. False when another editor listens already
    // or the socket cannot be made.
    bool listen(const QString& name = singleInstanceChannelName());
    bool isListening() const;
    void close();

signals:
    // One complete hand-over; handlers may show dialogs. The sender waits
    // until every handler has returned.
    void handOver(const QByteArray& payload);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* s);
    QLocalServer* server_;
};

enum class HandOverResult { NoInstance, Delivered, Failed };

// Hands payload to the editor listening on name. NoInstance when none
// listens (or the listener runs as another user). Waits for the receiver's
// answer up to replyTimeoutMs (-1: no limit).
HandOverResult sendHandOver(const QByteArray& payload, const QString& name = singleInstanceChannelName(),
                            int connectTimeoutMs = 3000, int replyTimeoutMs = 120000);

} // namespace platform
