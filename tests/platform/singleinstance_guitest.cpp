/*
 * Tests the hand-over of file names from one program instance to another through a local socket. A
 * SingleInstanceServer lives in the main thread, while a second thread plays the sender, either
 * with sendHandOver or with raw bytes. The main thread runs events until the sender sets its
 * atomic flag, then joins it and only afterwards reads what it stored.
 */
#include "platform/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <QFile>

#include "support/QtWait.h"

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {
// The process id keeps test programs that run at the same time off each other's sockets; the tag
// separates the tests within one program.
QString testName(const char* tag)
{
    return QStringLiteral("/tmp/tsktest-%1-%2").arg(::getpid()).arg(QLatin1String(tag));
}

// Runs the event loop until done is set.
void spin(const std::atomic<bool>& done)
{
    testwait::UntilEvents([&] { return done.load(); });
}

using testwait::kPatienceMs;

// Builds the bytes TSKH, a little-endian 32-bit length and the payload. The length is a separate
// argument so that it can disagree: frame("abc", 2) claims two bytes and carries three.
QByteArray frame(const QByteArray& payload, quint32 claimed)
{
    QByteArray m("TSKH");
    char len[4];
    qToLittleEndian<quint32>(claimed, len);
    m.append(len, 4);
    return m + payload;
}
} // namespace

TEST(SingleInstance, ChannelNameCarriesTheUserId)
{
    EXPECT_TRUE(singleInstanceChannelName().endsWith(QStringLiteral("Zolttessik%1").arg(::getuid())));
}

TEST(SingleInstance, HandsNamesWithCommasOverWhole)
{
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(testName("a")));
    QList<QByteArray> got;
    QObject::connect(&server, &SingleInstanceServer::handOver, [&](const QByteArray& p) { got << p; });

    // The explicit size is needed because the text contains NUL bytes; without it the array would
    // end after the first name.
    const QByteArray payload("/tmp/a,1.nc\0/tmp/b c.nc\0", 25);
    std::atomic<bool> done{false};
    HandOverResult result = HandOverResult::Failed;
    std::thread sender([&] {
        result = sendHandOver(payload, testName("a"), kPatienceMs, kPatienceMs);
        done = true;
    });
    // Joining straight away would block the thread whose event loop serves the server's socket.
    spin(done);
    sender.join();
    EXPECT_EQ(result, HandOverResult::Delivered);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], payload);
}

TEST(SingleInstance, NobodyListeningMeansNoInstance)
{
    EXPECT_EQ(sendHandOver("x", testName("none"), 500, 500), HandOverResult::NoInstance);
}

TEST(SingleInstance, AStaleSocketIsReplacedButALiveOneIsNot)
{
    const QString name = testName("stale");
    // A socket file that nobody listens on, as a crashed editor leaves it.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, name.toLocal8Bit().constData());
    // bind creates the socket file and close does not remove it, so the path stays behind without
    // a listener.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));

    SingleInstanceServer first;
    EXPECT_TRUE(first.listen(name));
    SingleInstanceServer second;
    EXPECT_FALSE(second.listen(name));
    EXPECT_TRUE(first.isListening());
}

TEST(SingleInstance, ALengthThatDoesNotMatchIsRejected)
{
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(testName("len")));
    int handed = 0;
    QObject::connect(&server, &SingleInstanceServer::handOver, [&](const QByteArray&) { ++handed; });

    for (const QByteArray& bad : {frame("abc", 2), frame("abc", SingleInstanceServer::kMaxPayload + 1),
                                  QByteArray("XXXXXXXXabc")}) {
        std::atomic<bool> done{false};
        // Starts non-empty, so a client that never got a connection fails the check below instead
        // of passing as an empty reply.
        QByteArray reply = "unset";
        std::thread sender([&] {
            QLocalSocket s;
            s.connectToServer(testName("len"));
            if (s.waitForConnected(kPatienceMs)) {
                s.write(bad);
                s.waitForBytesWritten(kPatienceMs);
                s.waitForReadyRead(1500);  // room for a reply that must not come (the server drops the line)
                reply = s.readAll();
            }
            done = true;
        });
        spin(done);
        sender.join();
        EXPECT_TRUE(reply.isEmpty()) << bad.toHex().constData();
    }
    EXPECT_EQ(handed, 0);
}
