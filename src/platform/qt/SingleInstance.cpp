/*
 * Passes a byte payload from a newly started process to one already running, over a local socket,
 * and reports whether it was accepted. The sender connects, writes one framed message and blocks
 * for the reply. The receiver is driven by the event loop: each accepted socket carries its own
 * state in the dynamic properties "buf" (bytes so far) and "done" (message complete), so several
 * senders can be served side by side. Both ends check the other's user id before any payload is
 * exchanged.
 */
#include "platform/qt/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
const QByteArray kMagic("TSKH");
constexpr int kHeader = 8;
constexpr int kIncompleteTimeoutMs = 10000;

// Works from either end of a connected socket; a failed credentials query counts as a different
// user.
bool peerIsThisUser(qintptr fd)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}
} // namespace

QString singleInstanceChannelName()
{
    QString base = QStringLiteral("Zolttessik%1").arg(::getuid());
    QByteArray rt = qgetenv("XDG_RUNTIME_DIR");
    // The folder must be absolute, owned by this user and closed to group and others: mode 0700
    // passes, 0750 does not. User 1000 with /run/user/1000 gets /run/user/1000/Zolttessik1000.
    if (!rt.isEmpty() && rt.startsWith('/')) {
        struct stat st;
        if (::stat(rt.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
            (st.st_mode & 077) == 0)
            return QDir(QString::fromLocal8Bit(rt)).filePath(base);
    }
    return base;
}

SingleInstanceServer::SingleInstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceServer::onNewConnection);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString& name)
{
    // Someone answering there is a running editor (Qt would replace its
    // socket); a socket nobody answers is left over and goes.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool SingleInstanceServer::isListening() const
{
    return server_->isListening();
}

void SingleInstanceServer::close()
{
    server_->close();
}

void SingleInstanceServer::onNewConnection()
{
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (!peerIsThisUser(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // Drops a peer that has not sent a whole message in 10 seconds. With the socket as
        // context, the timer cannot fire after the socket is destroyed.
        QTimer::singleShot(kIncompleteTimeoutMs, s, [s] {
            if (!s->property("done").toBool())
                s->abort();
        });
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read here.
        if (s->bytesAvailable() > 0)
            onReadyRead(s);
    }
}

void SingleInstanceServer::onReadyRead(QLocalSocket* s)
{
    if (s->property("done").toBool())
        return;
    QByteArray buf = s->property("buf").toByteArray() + s->readAll();
    if (buf.size() < kHeader) {
        // A partial header is kept only while it can still become valid: "TS" waits for more, "TX"
        // is dropped at once.
        if (!kMagic.startsWith(buf.left(4))) {
            s->abort();
            return;
        }
        s->setProperty("buf", buf);
        return;
    }
    quint32 len = qFromLittleEndian<quint32>(buf.constData() + 4);
    if (!buf.startsWith(kMagic) || len > kMaxPayload || buf.size() > kHeader + qint64(len)) {
        s->abort();
        return;
    }
    if (buf.size() < kHeader + qint64(len)) {
        s->setProperty("buf", buf);
        return;
    }
    // Set before the signal, since a handler that opens a dialog runs the event loop: later data
    // is then ignored and the timeout leaves the socket alone.
    s->setProperty("done", true);
    s->setProperty("buf", QVariant());
    emit handOver(buf.mid(kHeader));
    if (s->state() == QLocalSocket::ConnectedState) {
        s->write("K");
        s->flush();
        s->disconnectFromServer();
    }
}

HandOverResult sendHandOver(const QByteArray& payload, const QString& name, int connectTimeoutMs,
                            int replyTimeoutMs)
{
    if (payload.size() > qsizetype(SingleInstanceServer::kMaxPayload))
        return HandOverResult::Failed;
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(connectTimeoutMs))
        return HandOverResult::NoInstance;
    if (!peerIsThisUser(s.socketDescriptor())) {
        s.abort();
        return HandOverResult::NoInstance;
    }
    QByteArray msg = kMagic;
    char len[4];
    qToLittleEndian<quint32>(quint32(payload.size()), len);
    msg.append(len, 4);
    msg.append(payload);
    s.write(msg);
    // The timeout applies to each wait, not to the whole message.
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(connectTimeoutMs))
            return HandOverResult::Failed;
    while (s.bytesAvailable() == 0) {
        if (!s.waitForReadyRead(replyTimeoutMs))
            return HandOverResult::Failed;
    }
    // Failed does not prove the payload was ignored: a handler may still be busy when the reply
    // wait runs out.
    return s.read(1) == "K" ? HandOverResult::Delivered : HandOverResult::Failed;
}

} // namespace platform
