/*
 * Runs the screen-cast portal exchange against a scripted portal on a private message bus, and
 * then whole shares with a media server behind it. The client and the portal use separate
 * connections to one daemon, so calls, Response signals and descriptors really cross the bus. The
 * portal takes each call, notes it, and answers from a table that the tests change to cause one
 * failure at a time. Both sides live in the same thread, so progress needs a running event loop,
 * and checks that something did not happen first let all owed messages arrive.
 */
#include "platform/Localized.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCapturePipeWire.h"
#include "platform/ScreenCapturePortal.h"
#include "platform/tests/PipeWireServer.h"
#include "testsupport/TestWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
// CreateSession hands out this path and the ScriptedSession object is registered at it, so a Close
// sent to the handle is counted there.
const QString SessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/test/one");

// Two integers as one D-Bus structure, the form in which the portal gives a stream's size and
// position.
struct IntPair
{
    int first = 0;
    int second = 0;
};

// The structure marks make this one value of signature (ii). Without them two loose integers would
// be written, and the reader would not find a pair.
QDBusArgument &operator<<(QDBusArgument &argument, const IntPair &pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

// Must read the fields in the order in which they were written. Registering the type with QtDBus
// needs this operator as well as the writing one.
const QDBusArgument &operator>>(const QDBusArgument &argument, IntPair &pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

// One entry of a started session's "streams": (node id, properties).
struct StreamEntry
{
    uint node = 0;
    QVariantMap properties;
};

// Writes (ua{sv}), one element of the portal's streams array. The field order is part of the
// signature.
QDBusArgument &operator<<(QDBusArgument &argument, const StreamEntry &entry)
{
    argument.beginStructure();
    argument << entry.node << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StreamEntry &entry)
{
    argument.beginStructure();
    argument >> entry.node >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro has to stand at global scope, which is why the unnamed namespace is closed before it
// and opened again after it. It also has to come before the first QVariant::fromValue on these
// types.
Q_DECLARE_METATYPE(IntPair)
Q_DECLARE_METATYPE(StreamEntry)

namespace {

using Failure = ScreenCapturePortal::Failure;
using SourceType = ScreenCastStream::SourceType;

// What the portal answers one call with.
struct Answer
{
    // The Response code of the portal protocol: 0 is success, 1 means the user cancelled, 2 means
    // it ended some other way. The tests expect 1 to become Cancelled and 2 to become Refused.
    uint code = 0;
    QVariantMap results;
    // Sends text where the results dictionary belongs.
    bool resultsAsText = false;
};

// A good result of Start with one stream: node 44, 1920 by 1080, kind 1 for a monitor. The
// negative x places it left of the desktop's origin, so a reader that lost the sign would be
// noticed.
QVariantMap monitorStream()
{
    const StreamEntry entry{44,
                            {{"size", QVariant::fromValue(IntPair{1920, 1080})},
                             {"position", QVariant::fromValue(IntPair{-1920, 0})},
                             {"source_type", 1u}}};
    return {{"streams", QVariant::fromValue(QList<StreamEntry>{entry})}};
}

// The desktop's session object: counts how often the client closes it.
class ScriptedSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    int closed = 0;

public slots:
    // The object is registered with ExportScriptableSlots, so without Q_SCRIPTABLE this slot would
    // not be reachable over the bus.
    Q_SCRIPTABLE void Close() { ++closed; }
};

// Plays the desktop's screen-cast portal: each call is taken at once and answered afterwards by a
// Response signal on the request path that the caller's unique name and handle token give.
class ScriptedPortal
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableCursorModes MEMBER cursorModes)
public:
    explicit ScriptedPortal(const QDBusConnection &bus)
        : m_bus(bus)
    {}

    // Hidden (1) only, as a portal that cannot draw the pointer.
    uint cursorModes = 1;

    // One answer for each method that replies through a request. As it stands the whole exchange
    // succeeds with a single monitor; tests replace single entries to make one step fail.
    std::map<QString, Answer> answers{
        {"CreateSession", {0, {{"session_handle", SessionPath}}}},
        {"SelectSources", {0, {}}},
        {"Start", {0, monitorStream()}},
    };
    // Method names in the order the calls arrived, OpenPipeWireRemote included. Ping is left out,
    // so settle() does not disturb the counts.
    QStringList calls;
    QVariantMap selectOptions;
    QString startedSession;
    // What OpenPipeWireRemote hands over; without a descriptor it answers with an error.
    QDBusUnixFileDescriptor remote;
    QString remoteSession;

public slots:
    // Not the portal's: the test's marker. Answered by a Pong signal that leaves after every
    // answer owed to the calls that came before it.
    Q_SCRIPTABLE void Ping()
    {
        // Uses the same kind of zero timer as answer(), so Responses queued by earlier calls go
        // out first. A Pong sent directly from the slot would overtake them.
        QTimer::singleShot(0, this, [this] {
            m_bus.send(QDBusMessage::createSignal(PortalPath, ScreenCastInterface, "Pong"));
        });
    }

    // QtDBus fills in the trailing QDBusMessage itself, and it is not part of the method's D-Bus
    // signature. It is needed for the caller's unique name, from which the request path is built.
    Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap &options,
                                               const QDBusMessage &message)
    {
        return answer("CreateSession", options, message);
    }
    Q_SCRIPTABLE QDBusObjectPath SelectSources(const QDBusObjectPath &session,
                                               const QVariantMap &options,
                                               const QDBusMessage &message)
    {
        Q_UNUSED(session);
        // Kept for the tests, which read the requested source types and cursor mode from here
        // after the exchange.
        selectOptions = options;
        return answer("SelectSources", options, message);
    }
    Q_SCRIPTABLE QDBusObjectPath Start(const QDBusObjectPath &session,
                                       const QString &parentWindow,
                                       const QVariantMap &options,
                                       const QDBusMessage &message)
    {
        Q_UNUSED(parentWindow);
        startedSession = session.path();
        return answer("Start", options, message);
    }

    // Unlike the three calls above, this one has no request object: the descriptor or the error is
    // the method's own reply.
    Q_SCRIPTABLE QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath &session,
                                                            const QVariantMap &options)
    {
        Q_UNUSED(options);
        calls.append("OpenPipeWireRemote");
        remoteSession = session.path();
        // sendErrorReply comes from QDBusContext and marks the call as already answered, so the
        // invalid descriptor returned below is not sent as a second reply.
        if (!remote.isValid())
            sendErrorReply(QDBusError::AccessDenied, "no remote for this session");
        return remote;
    }

private:
    // Notes the call, returns the request path at once and queues the Response for that path. A
    // caller named :1.42 with the token t1 loses the colon, giving 1.42, then the dot, giving
    // 1_42, so the path ends in request/1_42/t1. The client must work out the same path, or it
    // would never hear its answer.
    QDBusObjectPath
    answer(const QString &method, const QVariantMap &options, const QDBusMessage &message)
    {
        calls.append(method);
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/"
                             + options.value("handle_token").toString();
        // A copy, so a test that changes the table before the timer fires does not alter an answer
        // already owed. A method without an entry would get code 0 and empty results.
        const Answer reply = answers[method];
        // The delay lets the method's reply, which carries the path, leave before the Response.
        // With this as the context, the timer is dropped if the portal is destroyed first.
        QTimer::singleShot(0, this, [this, path, reply] {
            QDBusMessage signal
                = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            // The second argument then has the signature s instead of a{sv}, so the whole signal
            // has the wrong shape, not just one entry in it.
            if (reply.resultsAsText)
                signal << reply.code << QStringLiteral("streams");
            else
                signal << reply.code << reply.results;
            m_bus.send(signal);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

// Counts the portal's Pong signals.
class Pongs : public QObject
{
    Q_OBJECT
public:
    int count = 0;

public slots:
    void pong() { ++count; }
};

// What one exchange ended in. At most one of the two is expected to be set; run() reports a
// failure if an outcome arrives when one is already there.
struct Outcome
{
    std::optional<std::vector<ScreenCastStream>> streams;
    std::optional<Failure> failure;
    bool done() const { return streams || failure; }
};

// A private message bus of our own, so no desktop's portal takes part.
class ScreenCapturePortalTest : public ::testing::Test
{
protected:
    // A failed assertion or a skip ends only this function. A derived SetUp has to check for both
    // before it goes on, and TearDown has to cope with members that were never filled.
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed: the portal exchange needs a message "
                            "bus to run against";
        // QtDBus has to know these types before a value of them is put into a message. The list is
        // registered separately, because the streams entry holds a list and not a single stream.
        qDBusRegisterMetaType<IntPair>();
        qDBusRegisterMetaType<StreamEntry>();
        qDBusRegisterMetaType<QList<StreamEntry>>();

        ASSERT_TRUE(m_folder.isValid());
        QFile config(m_folder.filePath("bus.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The daemon picks a socket name of its own inside the temporary folder, so parallel runs
        // do not collide. The open policy lets the test own the portal's service name and lets
        // both connections talk freely.
        config.write(QStringLiteral("<busconfig><type>session</type>"
                                    "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                                    "</busconfig>")
                         .arg(m_folder.path())
                         .toUtf8());
        // Closing writes out the buffered text; the daemon started next has to find the complete
        // configuration.
        config.close();
        // With --nofork the daemon stays this process's child, so TearDown can end it.
        // --print-address writes the chosen address to standard output, the only place the test
        // learns it from.
        m_daemon.start(daemon,
                       {"--config-file=" + config.fileName(), "--print-address", "--nofork"});
        ASSERT_TRUE(m_daemon.waitForStarted(TestWait::deadlineMs()));
        // Waits for a whole line, since a part of one would give a cut-off address.
        ASSERT_TRUE(TestWait::until([this] { return m_daemon.canReadLine(); }))
            << m_daemon.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();

        // Two named connections give client and portal different unique names, as two programs
        // would have. The client's name matters beyond this fixture: WaylandShareTest passes it to
        // the backend as text.
        m_clientBus = QDBusConnection::connectToBus(address, "portal-test-client");
        m_portalBus = QDBusConnection::connectToBus(address, "portal-test-desktop");
        ASSERT_TRUE(m_clientBus->isConnected());
        ASSERT_TRUE(m_portalBus->isConnected());
        m_portal = std::make_unique<ScriptedPortal>(*m_portalBus);
    }

    // Runs after a skip or a failed SetUp too, hence the checks. The scripted objects go first,
    // then the connections they were registered on, and last the daemon that serves both.
    void TearDown() override
    {
        m_portal.reset();
        m_session.reset();
        if (m_clientBus)
            QDBusConnection::disconnectFromBus("portal-test-client");
        if (m_portalBus)
            QDBusConnection::disconnectFromBus("portal-test-desktop");
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(TestWait::deadlineMs());
        }
    }

    // Puts the portal on the bus. The objects are registered before the service name, so whoever
    // sees the name also finds them. ExportAllProperties is needed for AvailableCursorModes, which
    // is a property and not a slot. Tests that want a bus without a portal leave this call out.
    void offerPortal()
    {
        ASSERT_TRUE(m_portalBus->registerObject("/org/freedesktop/portal/desktop",
                                                m_portal.get(),
                                                QDBusConnection::ExportScriptableSlots
                                                    | QDBusConnection::ExportAllProperties));
        // Besides counting Close calls, a set m_session tells run() that there is a portal to
        // settle with.
        m_session = std::make_unique<ScriptedSession>();
        ASSERT_TRUE(m_portalBus->registerObject(
            SessionPath, m_session.get(), QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(m_portalBus->registerService(PortalService));
        ASSERT_TRUE(m_clientBus->connect(
            PortalService, PortalPath, ScreenCastInterface, "Pong", &m_pongs, SLOT(pong())));
    }

    // Lets everything the client is still owed arrive: a Ping goes out after the client's own
    // calls, the portal takes it after them and sends its Pong after what it owed them, and the
    // client takes the Pong after those answers.
    bool settle()
    {
        // Compares with the count from before the call, so a Pong from an earlier settle() is not
        // taken for this one.
        const int before = m_pongs.count;
        m_clientBus->asyncCall(
            QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, "Ping"));
        return TestWait::until([&] { return m_pongs.count > before; });
    }

    // Drives one exchange from start to outcome and returns what it reported. If nothing comes
    // before the wait ends, both fields stay empty, which the callers' checks then show.
    Outcome run(ScreenCapturePortal &exchange)
    {
        Outcome outcome;
        // Outcomes that come after this returns are not ours to record.
        QObject receiver;
        // The lambdas refer to the local outcome, so they are tied to receiver. It is declared
        // later and so destroyed earlier, which cuts the connections while outcome still exists.
        QObject::connect(&exchange,
                         &ScreenCapturePortal::streamsChosen,
                         &receiver,
                         [&](const std::vector<ScreenCastStream> &streams) {
                             EXPECT_FALSE(outcome.done());
                             outcome.streams = streams;
                         });
        QObject::connect(&exchange, &ScreenCapturePortal::failed, &receiver, [&](Failure failure) {
            EXPECT_FALSE(outcome.done());
            outcome.failure = failure;
        });
        // Started only after both signals are connected, so even an outcome reported during
        // start() would be recorded.
        exchange.start();
        EXPECT_TRUE(TestWait::until([&] { return outcome.done(); }));
        // A second outcome would show up by the time everything owed has arrived. Without a
        // portal nothing more is owed than what the exchange has queued for itself.
        if (m_session) {
            EXPECT_TRUE(settle());
        } else {
            // Shared, because the queued call may still be waiting if the check below times out
            // and this function returns. The call is posted behind the events already queued for
            // the exchange, so once it runs those have been delivered.
            auto reached = std::make_shared<bool>(false);
            QMetaObject::invokeMethod(
                &exchange, [reached] { *reached = true; }, Qt::QueuedConnection);
            EXPECT_TRUE(TestWait::until([&] { return *reached; }));
        }
        return outcome;
    }

    QTemporaryDir m_folder;
    QProcess m_daemon;
    // Optional because a QDBusConnection cannot be made without a name, and the address is known
    // only once the daemon runs. An empty one also tells TearDown that there is nothing to
    // disconnect.
    std::optional<QDBusConnection> m_clientBus;
    std::optional<QDBusConnection> m_portalBus;
    std::unique_ptr<ScriptedPortal> m_portal;
    std::unique_ptr<ScriptedSession> m_session;
    Pongs m_pongs;
};

} // namespace

TEST(ScreenCapturePortalRequestPathTest, SenderNameLosesItsColonAndDotsBecomeUnderscores)
{
    const struct
    {
        const char *sender;
        const char *token;
        const char *path;
    } cases[] = {
        {":1.42", "t1", "/org/freedesktop/portal/desktop/request/1_42/t1"},
        {":1.2.3", "abc", "/org/freedesktop/portal/desktop/request/1_2_3/abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenCapturePortal::requestPath(c.sender, c.token), QString(c.path)) << c.sender;
}

TEST_F(ScreenCapturePortalTest, ChosenMonitorArrivesWithItsNodeSizePositionAndKind)
{
    offerPortal();
    {
        // The inner scope ends the exchange before the last check: its destruction must close the
        // session exactly once.
        ScreenCapturePortal exchange(*m_clientBus);
        const Outcome outcome = run(exchange);

        ASSERT_TRUE(outcome.streams.has_value());
        ASSERT_EQ(outcome.streams->size(), 1u);
        const ScreenCastStream &stream = outcome.streams->front();
        EXPECT_EQ(stream.nodeId, 44u);
        EXPECT_EQ(stream.size, QSize(1920, 1080));
        EXPECT_EQ(stream.position, QPoint(-1920, 0));
        EXPECT_EQ(stream.sourceType, SourceType::Monitor);
        EXPECT_EQ(m_portal->calls, QStringList({"CreateSession", "SelectSources", "Start"}));
        // Source types are bits in the portal protocol, 1 for monitors and 2 for windows, so 3
        // asks for both. The backend in WaylandShareTest is expected to ask for 1 only.
        EXPECT_EQ(m_portal->selectOptions.value("types").toUInt(), 3u);
        EXPECT_EQ(m_portal->startedSession, SessionPath);
        // The streams live as long as the session: it stays open while the exchange lives.
        ASSERT_TRUE(settle());
        // Proves something only because settle() came first: a Close already sent would have been
        // counted by now.
        EXPECT_EQ(m_session->closed, 0);
    }
    EXPECT_TRUE(TestWait::until([this] { return m_session->closed == 1; }));
}

TEST_F(ScreenCapturePortalTest, ThePointerIsDrawnIntoThePicturesWhereThePortalCan)
{
    offerPortal();
    // Cursor modes are bits: 1 hidden, 2 embedded, 4 metadata. The pointer is asked for only where
    // bit 2 is offered, so 7 gives 2 while 4 gives nothing.
    const struct
    {
        uint offered;
        // The cursor_mode asked for; 0 for none.
        uint asked;
    } cases[] = {
        {1, 0}, // hidden only
        {3, 2}, // hidden or embedded
        {7, 2}, // hidden, embedded or as metadata
        {4, 0}, // as metadata only
        {0, 0}, // an older portal
    };
    for (const auto &c : cases) {
        m_portal->cursorModes = c.offered;
        // Otherwise the options of the previous case could satisfy the checks of this one.
        m_portal->selectOptions.clear();
        ScreenCapturePortal exchange(*m_clientBus);
        EXPECT_TRUE(run(exchange).streams.has_value()) << c.offered;
        EXPECT_EQ(m_portal->selectOptions.value("cursor_mode").toUInt(), c.asked) << c.offered;
        // A missing cursor_mode also reads as 0, so this shows that the options arrived at all.
        EXPECT_EQ(m_portal->selectOptions.value("types").toUInt(), 3u) << c.offered;
    }
}

TEST_F(ScreenCapturePortalTest, RefusalsAndBadAnswersEndInOneFailure)
{
    offerPortal();
    const QVariantMap noStreams = {{"streams", QVariant::fromValue(QList<StreamEntry>{})}};
    const QVariantMap streamsAsText = {{"streams", QStringLiteral("44")}};
    // An array of bare numbers (au) where an array of structures is due. The key is right and the
    // node number is there, but the element type does not fit.
    const QVariantMap streamsOfWrongShape = {{"streams", QVariant::fromValue(QList<uint>{44})}};
    const QVariantMap sizeAsText = {
        {"streams",
         QVariant::fromValue(QList<StreamEntry>{{44, {{"size", QStringLiteral("1920x1080")}}}})}};
    const QVariantMap emptySize = {{"streams",
                                    QVariant::fromValue(QList<StreamEntry>{
                                        {44, {{"size", QVariant::fromValue(IntPair{0, 1080})}}}})}};
    const QVariantMap typeAsText = {{"streams",
                                     QVariant::fromValue(QList<StreamEntry>{
                                         {44, {{"source_type", QStringLiteral("monitor")}}}})}};

    // Each case spoils one answer. The number of calls follows from the step: a bad CreateSession
    // stops after 1, SelectSources after 2, Start after 3, so a higher count means the exchange
    // went on after failing.
    const struct
    {
        const char *name;
        const char *method;
        Answer answer;
        Failure failure;
        // How many calls reached the portal.
        int calls;
    } cases[] = {
        {"user closes the chooser", "Start", {1, {}}, Failure::Cancelled, 3},
        {"portal ends the selection", "SelectSources", {2, {}}, Failure::Refused, 2},
        {"no session handle", "CreateSession", {0, {}}, Failure::BadAnswer, 1},
        {"session handle as a number",
         "CreateSession",
         {0, {{"session_handle", 7}}},
         Failure::BadAnswer,
         1},
        {"results not a dictionary", "SelectSources", {0, {}, true}, Failure::BadAnswer, 2},
        {"no streams", "Start", {0, {}}, Failure::BadAnswer, 3},
        {"empty streams", "Start", {0, noStreams}, Failure::BadAnswer, 3},
        {"streams as text", "Start", {0, streamsAsText}, Failure::BadAnswer, 3},
        {"streams of the wrong shape", "Start", {0, streamsOfWrongShape}, Failure::BadAnswer, 3},
        {"size as text", "Start", {0, sizeAsText}, Failure::BadAnswer, 3},
        {"size of zero width", "Start", {0, emptySize}, Failure::BadAnswer, 3},
        {"source type as text", "Start", {0, typeAsText}, Failure::BadAnswer, 3},
    };
    const std::map<QString, Answer> script = m_portal->answers;
    for (const auto &c : cases) {
        // Starts from the good script again, so the answer spoiled by the previous case does not
        // spoil this one too.
        m_portal->answers = script;
        m_portal->answers[c.method] = c.answer;
        m_portal->calls.clear();
        m_session->closed = 0;

        ScreenCapturePortal exchange(*m_clientBus);
        const Outcome outcome = run(exchange);

        EXPECT_FALSE(outcome.streams.has_value()) << c.name;
        EXPECT_EQ(outcome.failure, c.failure) << c.name;
        EXPECT_EQ(m_portal->calls.size(), c.calls) << c.name;
        // A session the portal opened is closed again at once.
        if (c.calls > 1) {
            EXPECT_TRUE(TestWait::until([this] { return m_session->closed == 1; })) << c.name;
        }
    }
}

TEST_F(ScreenCapturePortalTest, NobodyOnTheBusAnswersForThePortal)
{
    // offerPortal() was not called, so m_session is empty and run() waits only for what the
    // exchange has queued for itself.
    ScreenCapturePortal exchange(*m_clientBus);
    EXPECT_EQ(run(exchange).failure, Failure::NoPortal);
}

TEST_F(ScreenCapturePortalTest, NoBusAtAll)
{
    QDBusConnection::disconnectFromBus("portal-test-client");
    m_clientBus.reset();
    // The name was just removed, so this handle refers to no connection. Emptying m_clientBus
    // above keeps TearDown from disconnecting the name again.
    const QDBusConnection gone("portal-test-client");
    ASSERT_FALSE(gone.isConnected());

    ScreenCapturePortal exchange(gone);
    EXPECT_EQ(run(exchange).failure, Failure::NoPortal);
}

TEST_F(ScreenCapturePortalTest, TheStartedSessionsRemoteComesAsADescriptorOfTheCallersOwn)
{
    offerPortal();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the test can close its own
    // one at once and the portal still has a working socket.
    m_portal->remote = QDBusUnixFileDescriptor(pair[0]);
    ::close(pair[0]);

    ScreenCapturePortal exchange(*m_clientBus);
    ASSERT_TRUE(run(exchange).streams.has_value());
    // Shared with the callback, which might still run after a failed wait has ended the test.
    auto opened = std::make_shared<std::optional<std::pair<int, QString>>>();
    exchange.openPipeWireRemote(
        [opened](int fd, const QString &problem) { opened->emplace(fd, problem); });
    ASSERT_TRUE(TestWait::until([&] { return opened->has_value(); }));
    const int fd = (*opened)->first;
    ASSERT_GE(fd, 0) << (*opened)->second.toStdString();
    EXPECT_EQ(m_portal->remoteSession, SessionPath);
    // It is the portal's socket, and the caller's to close: what the peer writes arrives on it.
    m_portal->remote = QDBusUnixFileDescriptor();
    // The portal's copy has been dropped, so this write succeeds only if the client's side still
    // holds the socket open. Writing before the read also means that the read finds its bytes
    // waiting.
    ASSERT_EQ(::write(pair[1], "pw", 2), 2);
    char got[2] = {};
    EXPECT_EQ(::read(fd, got, 2), 2);
    EXPECT_EQ(std::string(got, 2), "pw");
    ::close(fd);
    ::close(pair[1]);
}

TEST_F(ScreenCapturePortalTest, NoRemoteBeforeTheStartOrWhenThePortalRefusesOne)
{
    offerPortal();
    // Before the start there is no session to ask about, so the refusal comes without a call to
    // the portal. After it the count is the exchange's 3 calls plus OpenPipeWireRemote, which
    // answers with an error because remote was never set.
    const struct
    {
        const char *name;
        bool started;
        // How many calls reached the portal.
        int calls;
    } cases[] = {
        {"asked before the start", false, 0},
        {"the portal has none for the session", true, 4},
    };
    for (const auto &c : cases) {
        m_portal->calls.clear();
        ScreenCapturePortal exchange(*m_clientBus);
        if (c.started) {
            ASSERT_TRUE(run(exchange).streams.has_value()) << c.name;
        }
        auto opened = std::make_shared<std::optional<std::pair<int, QString>>>();
        exchange.openPipeWireRemote(
            [opened](int fd, const QString &problem) { opened->emplace(fd, problem); });
        ASSERT_TRUE(TestWait::until([&] { return opened->has_value(); })) << c.name;
        // A failure is told by -1 together with a text; the next check makes sure the text is
        // there.
        EXPECT_EQ((*opened)->first, -1) << c.name;
        EXPECT_FALSE((*opened)->second.isEmpty()) << c.name;
        EXPECT_EQ(m_portal->calls.size(), c.calls) << c.name;
    }
}

namespace {

// Used both for the producer's pictures and for the monitor size the portal reports. While they
// agree, one desktop point is one pixel and the pictures can be compared exactly.
const QSize SharedMonitorSize(64, 48);

// A share on a Wayland desktop from the question to the pictures: the scripted portal hands over
// a connection to a media server of the test's own, on which the test's producer plays the
// monitor the user picked.
class WaylandShareTest : public ScreenCapturePortalTest
{
protected:
    void SetUp() override
    {
        ScreenCapturePortalTest::SetUp();
        // A skip or failure in the base SetUp returns only from that call. Going on would use a
        // bus that does not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString missing = PipeWireServer::missingProgram();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed: the share's pictures come from a real media "
                            "server (Debian's pipewire)";
        server.emplace();
        ASSERT_TRUE(server->start());
        offerPortal();
        const StreamEntry monitor{
            44,
            {{"size",
              QVariant::fromValue(IntPair{SharedMonitorSize.width(), SharedMonitorSize.height()})},
             {"position", QVariant::fromValue(IntPair{0, 0})},
             {"source_type", 1u}}};
        // Replaces the default 1920 by 1080 monitor with one at the origin in the producer's size.
        m_portal->answers["Start"]
            = {0, {{"streams", QVariant::fromValue(QList<StreamEntry>{monitor})}}};
    }

    void TearDown() override
    {
        // The permission's backend and the capture source are static state. They are let go before
        // the members, so that resetting backend can end its sessions and nothing leaks into the
        // next test.
        ScreenCapturePermission::setBackend(nullptr);
        ScreenCapture::setSource(nullptr);
        // The backend closes its portal sessions while the bus is still there.
        backend.reset();
        producer.reset();
        server.reset();
        ScreenCapturePortalTest::TearDown();
    }

    // Hands the portal a connection to the test's server, as the desktop's portal would.
    bool offerRemote()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = server->socketPath().toLocal8Bit();
        // The path has to fit with its closing zero, so a path as long as sun_path is already
        // refused: with room for 108 bytes, 107 is the longest that passes. The zeroed structure
        // supplies the closing byte.
        if (fd < 0 || path.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const bool connected
            = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        // The portal keeps a duplicate, so the local descriptor is closed below whether or not the
        // connection was made.
        if (connected)
            m_portal->remote = QDBusUnixFileDescriptor(fd);
        ::close(fd);
        return connected;
    }

    // Asks for the permission the way the side tab bar does; the answer, or nullopt when none
    // came.
    std::optional<bool> ask(int firstPictureMs)
    {
        // The backend is given the bus connection by name and looks it up there, so SetUp must
        // have made that connection first.
        backend = std::make_shared<SystemScreenCaptureBackend>(
            ScreenCapturePermission::Session::Wayland, "portal-test-client", firstPictureMs);
        ScreenCapturePermission::setBackend(backend);
        auto answer = std::make_shared<std::optional<bool>>();
        ScreenCapturePermission::canRecord([answer](bool granted) { *answer = granted; });
        // The result of the wait is not needed: an answer that never came is returned as nullopt.
        // The callback shares ownership of the answer, so it may even run after this function has
        // returned.
        TestWait::until([&] { return answer->has_value(); });
        return *answer;
    }

    std::optional<PipeWireServer> server;
    std::unique_ptr<PipeWireProducer> producer;
    std::shared_ptr<SystemScreenCaptureBackend> backend;
};

} // namespace

TEST_F(WaylandShareTest, AGrantedShareReadsTheChosenMonitorsPicturesUntilTheStreamEnds)
{
    ASSERT_TRUE(offerRemote());
    // Must be running before the question is asked, because a share is granted only when pictures
    // come, as the refusals below show.
    producer = std::make_unique<PipeWireProducer>(
        server->socketPath(), SPA_VIDEO_FORMAT_BGRx, SharedMonitorSize);
    // Compared as an optional, so an answer that never came fails here just as a refusal does.
    ASSERT_EQ(ask(TestWait::deadlineMs()), std::optional<bool>(true));
    EXPECT_TRUE(ScreenCapturePermission::canRecordScreen());
    EXPECT_TRUE(ScreenCapturePermission::refusalMessage().isEmpty());
    EXPECT_EQ(m_portal->calls,
              QStringList({"CreateSession", "SelectSources", "Start", "OpenPipeWireRemote"}));
    EXPECT_EQ(m_portal->selectOptions.value("types").toUInt(), 1u);

    // What a desktop share grabs: the screen below its tool window, the monitor's picture.
    const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->screenSize(), SharedMonitorSize);
    const QImage desktop = source->imageBelowWindow(0, QRect(QPoint(0, 0), SharedMonitorSize));
    ASSERT_EQ(desktop.size(), SharedMonitorSize);
    // The differing pixels are counted, so a broken picture gives one failure with a number
    // instead of up to 3072 of them.
    int wrong = 0;
    for (int y = 0; y < desktop.height(); ++y)
        for (int x = 0; x < desktop.width(); ++x)
            wrong += desktop.pixel(x, y) != producedColour(x, y);
    EXPECT_EQ(wrong, 0);
    // Pictures keep coming for the frames that follow.
    const auto stream = std::dynamic_pointer_cast<ScreenCapturePipeWire>(source);
    ASSERT_TRUE(stream);
    // A count above this one means a new picture; a source that kept showing its first picture
    // would fail here.
    const uint64_t seen = stream->pictureCount();
    EXPECT_TRUE(TestWait::until([&] { return stream->pictureCount() > seen; }));

    // The stream lives as long as the portal's session, which stays open while it is in use.
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_session->closed, 0);

    // The desktop's media server goes: capture is forbidden again, so the next share asks anew.
    producer.reset();
    server->stop();
    // The loss of the server is noticed from the event loop and not inside stop(), so the state is
    // polled.
    EXPECT_TRUE(TestWait::until([] { return !ScreenCapturePermission::canRecordScreen(); }));
    EXPECT_EQ(ScreenCapture::source(), nullptr);
}

TEST_F(WaylandShareTest, AStreamWithoutPicturesRefusesTheShareWithAMessage)
{
    // The cases break the share at successive points: no connection to the media server, a
    // connection but no common format, a running stream that stays silent. The user has agreed in
    // each of them, so each must end with a message.
    const struct
    {
        const char *name;
        bool remote;
        spa_video_format format;
        bool sending;
    } cases[] = {
        {"the portal gives no connection", false, SPA_VIDEO_FORMAT_BGRx, true},
        {"no format both sides take", true, SPA_VIDEO_FORMAT_RGB, true},
        {"no picture comes", true, SPA_VIDEO_FORMAT_BGRx, false},
    };
    const QString message = Localized::string("as.unavailable.info");
    // Makes sure that the text was found. If the lookup only gave back its key, the comparison
    // below could pass without a real message.
    ASSERT_NE(message, QStringLiteral("as.unavailable.info"));
    for (const auto &c : cases) {
        m_portal->calls.clear();
        // Drops the connection of the previous case; the first case depends on the portal having
        // none.
        m_portal->remote = QDBusUnixFileDescriptor();
        m_session->closed = 0;
        if (c.remote) {
            ASSERT_TRUE(offerRemote()) << c.name;
        }
        producer
            = std::make_unique<PipeWireProducer>(server->socketPath(), c.format, SharedMonitorSize);
        producer->setSending(c.sending);

        // The 1500 milliseconds have to run out before ask() stops waiting. Otherwise the silent
        // stream would give nullopt, which is not equal to false.
        EXPECT_EQ(ask(1500), std::optional<bool>(false)) << c.name;
        EXPECT_FALSE(ScreenCapturePermission::canRecordScreen()) << c.name;
        EXPECT_EQ(ScreenCapture::source(), nullptr) << c.name;
        EXPECT_EQ(ScreenCapturePermission::refusalMessage(), message) << c.name;
        // Holds in the first case too: the portal was asked for its connection and had none to
        // give.
        EXPECT_TRUE(m_portal->calls.contains("OpenPipeWireRemote")) << c.name;
        // The session of a stream that is not used is closed at once.
        EXPECT_TRUE(TestWait::until([this] { return m_session->closed == 1; })) << c.name;
        producer.reset();
    }

    // The user's own NO needs no message, and opens nothing.
    m_portal->calls.clear();
    m_portal->answers["Start"] = {1, {}};
    EXPECT_EQ(ask(1500), std::optional<bool>(false));
    // The cases before this one left a message, so this also shows that a new request does not
    // keep the old text.
    EXPECT_TRUE(ScreenCapturePermission::refusalMessage().isEmpty());
    EXPECT_FALSE(m_portal->calls.contains("OpenPipeWireRemote"));
}

#include "ScreenCapturePortalTest.moc"
