/*
 * Opens a TCP server in the main thread, hands it to a listener thread and then connects a client
 * to it. Where the main loop's polls can be watched, the server's descriptor must be among them
 * before the hand-over and gone afterwards.
 */
#include "platform/ListenerThread.h"
#include "testsupport/MainLoopPolls.h"
#include "testsupport/TestWait.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

// A server given to the listener thread goes on taking connections, its signal reaches the main
// thread, the main loop's waits no longer poll its socket, and it goes with the thread.
TEST(ListenerThreadTest, AnAdoptedServerListensOffTheMainLoopAndGoesWithTheThread)
{
    auto listeners = std::make_unique<ListenerThread>();
    auto *server = new QTcpServer;
    ASSERT_TRUE(server->listen(QHostAddress::LocalHost));
    // Descriptor and port are read now, because after the hand-over the server belongs to another
    // thread.
    const int listening = int(server->socketDescriptor());
    const quint16 port = server->serverPort();
    QPointer<QTcpServer> alive(server);
    int connections = 0;
    std::optional<bool> onMainThread;
    QObject receiver;
    // The receiver lives in the main thread, so Qt queues the call there when the signal comes
    // from the listener thread. The plain variables therefore need no lock.
    QObject::connect(server, &QTcpServer::newConnection, &receiver, [&] {
        ++connections;
        onMainThread = QThread::currentThread() == receiver.thread();
    });

    std::optional<MainLoopPolls> polls;
    if (MainLoopPolls::available()) {
        polls.emplace();
        const std::vector<int> before = polls->nextWait();
        EXPECT_NE(std::find(before.begin(), before.end(), listening), before.end());
    }
    listeners->adopt(server);
    if (polls) {
        const std::vector<int> after = polls->nextWait();
        // An empty list would let the next check pass without showing anything.
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(std::find(after.begin(), after.end(), listening), after.end());
    }

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(TestWait::until([&] { return connections == 1; }));
    EXPECT_EQ(onMainThread, true);

    listeners.reset();
    // No wait comes before this, so the server must be destroyed by the time the thread's
    // destructor returns.
    EXPECT_TRUE(alive.isNull());
}
