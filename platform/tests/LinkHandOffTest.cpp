/*
 * Plays both sides of the hand-off between a running program and a second start of it. A
 * LinkHandOff in the test's thread listens on the local socket, while requests are sent from a
 * second thread and the event loop turns until the answer is in. Signal spies then show whether a
 * link or a raise request got through. Other tests leave a dead socket file behind, start a second
 * listener, or write raw bytes to the socket to see that bad requests are dropped without an
 * answer. The last one reads the desktop entry that ties the link scheme to the program.
 */
#include "platform/AppVersion.h"
#include "platform/LinkHandOff.h"
#include "testsupport/TestWait.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>

#include <chrono>
#include <functional>
#include <future>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Reply = LinkHandOff::Reply;

// The sender blocks until the running program answers, so it runs on its own thread while this
// one turns the event loop for the server.
Reply ask(std::function<Reply()> request)
{
    // The launch policy matters: a deferred task would not run until get, wait_for would keep
    // reporting it as deferred, and the wait below could not succeed.
    auto sent = std::async(std::launch::async, std::move(request));
    // A wait of zero seconds only looks at the state, so this thread stays free to serve the
    // request.
    EXPECT_TRUE(TestWait::until(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return sent.get();
}

Reply handOff(const QString &link)
{
    return ask([link] { return LinkHandOff::sendToRunning(link, TestWait::deadlineMs()); });
}

Reply raise()
{
    return ask([] { return LinkHandOff::raiseRunning(TestWait::deadlineMs()); });
}

// A socket file whose program is gone: bound once, then closed without removing it.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must be shorter than the field, which leaves room for the closing zero that the
    // zeroed structure supplies.
    ASSERT_LT(native.size(), static_cast<qsizetype>(sizeof address.sun_path));
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

// A link request as the wire carries it, with any length.
QByteArray framed(const QByteArray &payload, quint32 length)
{
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(length, message.data());
    return 'L' + message + payload;
}

} // namespace

TEST(LinkHandOffTest, SecondStartHandsItsLinkToTheRunningOne)
{
    LinkHandOff running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &LinkHandOff::linkReceived);
    // The scheme and its slashes take 10 bytes, so the whole link is exactly as long as the bound
    // allows.
    const QString longest(LinkHandOff::MaximumLinkBytes - 10, QLatin1Char('x'));
    const QString links[] = {
        "vantixt://abc",
        QString::fromUtf8("vantixt://课堂//code=7"),
        "vantixt://" + longest,
    };
    for (const QString &link : links)
        EXPECT_EQ(handOff(link), Reply::Taken) << qPrintable(link.left(40));
    ASSERT_EQ(received.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received.at(i).at(0).toString(), links[i]);
}

TEST(LinkHandOffTest, NothingIsSentWhenNobodyListens)
{
    ASSERT_FALSE(LinkHandOff::socketPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(LinkHandOff::socketPath()));
    // Called directly, without the helper thread: with no listener there is no server in this
    // thread that needs the event loop.
    EXPECT_EQ(LinkHandOff::sendToRunning("vantixt://abc", TestWait::deadlineMs()),
              Reply::NobodyRunning);
    EXPECT_EQ(LinkHandOff::raiseRunning(TestWait::deadlineMs()), Reply::NobodyRunning);
}

TEST(LinkHandOffTest, StaleSocketIsReplaced)
{
    const QString path = LinkHandOff::socketPath();
    leaveStaleSocket(path);
    // An ASSERT that fails inside the helper ends only the helper, so the test makes sure for
    // itself that the file is there.
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(LinkHandOff::sendToRunning("vantixt://abc", TestWait::deadlineMs()),
              Reply::NobodyRunning);
    {
        LinkHandOff running;
        ASSERT_TRUE(running.listen());
        QSignalSpy received(&running, &LinkHandOff::linkReceived);
        EXPECT_EQ(handOff("vantixt://after-crash"), Reply::Taken);
        EXPECT_EQ(received.size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(path)); // a clean exit leaves nothing behind
}

TEST(LinkHandOffTest, SecondListenerLeavesTheFirstInPlace)
{
    LinkHandOff first;
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &LinkHandOff::linkReceived);
    {
        // The second listener is gone before the next link is sent, so its destruction must not
        // take the first one's socket file along either.
        LinkHandOff second;
        EXPECT_FALSE(second.listen());
    }
    EXPECT_EQ(handOff("vantixt://still-first"), Reply::Taken);
    EXPECT_EQ(received.size(), 1);
}

TEST(LinkHandOffTest, LinksTooLongOrEmptyAreRefusedNotTakenForNobodyRunning)
{
    LinkHandOff running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &LinkHandOff::linkReceived);
    // One byte over the bound, next to the longest link accepted above.
    EXPECT_EQ(handOff(QString(LinkHandOff::MaximumLinkBytes + 1, QLatin1Char('x'))),
              Reply::Refused);
    EXPECT_EQ(handOff(QString()), Reply::Refused);
    EXPECT_EQ(received.size(), 0);
}

TEST(LinkHandOffTest, ASecondStartWithoutALinkAsksTheRunningOneToShowItself)
{
    LinkHandOff running;
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &LinkHandOff::raiseRequested);
    QSignalSpy received(&running, &LinkHandOff::linkReceived);
    EXPECT_EQ(raise(), Reply::Taken);
    EXPECT_EQ(raise(), Reply::Taken);
    EXPECT_EQ(raised.size(), 2);
    EXPECT_EQ(received.size(), 0);
    // Links still go their own way.
    EXPECT_EQ(handOff("vantixt://abc"), Reply::Taken);
    EXPECT_EQ(raised.size(), 2);
    EXPECT_EQ(received.size(), 1);
}

TEST(LinkHandOffTest, RunningOneDropsGarbageAndKeepsServing)
{
    LinkHandOff running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &LinkHandOff::linkReceived);
    QSignalSpy raised(&running, &LinkHandOff::raiseRequested);
    // Each case must be cut off on its own. The control character case has a true length, 10 bytes
    // of scheme and 3 more, so only its content is at fault; in the last case the first byte is
    // the zero that opens the length.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty link", framed({}, 0)},
        {"length over the bound", framed("abc", LinkHandOff::MaximumLinkBytes + 1)},
        {"huge length", framed("abc", 0xFFFFFFFFu)},
        {"not UTF-8", framed("\xff\xfe\xfd", 3)},
        {"control character", framed("vantixt://a\nb", 13)},
        {"unknown request", QByteArray("X")},
        {"link without its request byte", framed("vantixt://abc", 13).mid(1)},
    };
    for (const auto &c : cases) {
        QLocalSocket peer;
        peer.connectToServer(LinkHandOff::socketPath());
        ASSERT_TRUE(peer.waitForConnected(TestWait::deadlineMs())) << c.what;
        peer.write(c.bytes);
        peer.flush();
        // The test does not close the connection itself, so reaching this state means that the
        // server did.
        EXPECT_TRUE(TestWait::until([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
            << c.what;
        EXPECT_EQ(peer.bytesAvailable(), 0) << c.what; // no acceptance
    }
    EXPECT_EQ(received.size(), 0);
    EXPECT_EQ(raised.size(), 0);
    // A good link after all the bad requests shows that the listener still accepts connections.
    EXPECT_EQ(handOff("vantixt://fine"), Reply::Taken);
    EXPECT_EQ(received.size(), 1);
}

TEST(LinkHandOffTest, DesktopEntryRegistersTheScheme)
{
    QFile file(AppVersion::resourcesFolder() + "/orvandale.desktop");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    // The %u stands for the one link the desktop passes on; without it the program would start but
    // not learn which link was opened.
    EXPECT_TRUE(lines.contains("Exec=orvandale %u"));
    EXPECT_TRUE(lines.contains("MimeType=x-scheme-handler/vantixt;"));
    EXPECT_TRUE(lines.contains("Type=Application"));
}
