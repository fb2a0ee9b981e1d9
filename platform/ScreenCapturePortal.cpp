/*
 * Leads the desktop's screen-cast portal through its D-Bus exchange, from start() to a list of
 * streams, and then fetches the media server's connection on request. start() asks for the cursor
 * modes, after which call() sends CreateSession, SelectSources and Start in turn; onResponse()
 * takes each outcome from a signal and launches the next step. m_step tells which answer is
 * awaited, m_requestPath which signal is subscribed and m_session which session is open. The
 * exchange ends in Step::Done, after success and failure alike, but a failure also closes the
 * session, so openPipeWireRemote() needs both the step and the session.
 */
#include "platform/ScreenCapturePortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QRandomGenerator>

#include <optional>
#include <utility>

#include <fcntl.h>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The cursor mode in which the portal draws the pointer into the pictures.
constexpr uint32_t EmbeddedCursor = 2;

// The token becomes the last element of an object path, so it keeps to letters and digits; the
// number 42 gives orvandale42. The random part keeps the paths of successive requests apart.
QString newToken()
{
    return QStringLiteral("orvandale%1").arg(QRandomGenerator::global()->generate());
}

// A structure or array inside a variant stays in its marshalled form until read; it is read only
// when its signature is the expected one, so an ill-typed answer is refused instead of misread.
// The reading calls are QDBusArgument's const ones: the others write.
std::optional<QDBusArgument> marshalled(const QVariant &value, QLatin1String signature)
{
    // Qt unpacks basic values such as strings and integers by itself, so a value of that kind
    // holds no QDBusArgument and is refused here.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != signature)
        return std::nullopt;
    return argument;
}

// Serves sizes as well as positions: for a size, x carries the width and y the height. Any
// signature but two signed 32-bit integers in a structure gives nullopt, (uu) included.
std::optional<QPoint> intPair(const QVariant &value)
{
    const auto argument = marshalled(value, QLatin1String("(ii)"));
    if (!argument)
        return std::nullopt;
    int first = 0;
    int second = 0;
    argument->beginStructure();
    *argument >> first >> second;
    argument->endStructure();
    return QPoint(first, second);
}

// Reads a stream's properties; a property that is there must have its type, one that is
// missing keeps its default.
bool readProperties(const QVariantMap &properties, ScreenCastStream &stream, QString &problem)
{
    if (properties.contains("size")) {
        auto size = intPair(properties.value("size"));
        // A size of 1920 by 0 is refused, since the picture is later scaled to it; a position
        // below has no such limit, as a monitor may lie left of or above the desktop's origin.
        if (!size || size->x() <= 0 || size->y() <= 0) {
            problem = QStringLiteral("a stream's size is not two positive integers");
            return false;
        }
        stream.size = QSize(size->x(), size->y());
    }
    if (properties.contains("position")) {
        auto position = intPair(properties.value("position"));
        if (!position) {
            problem = QStringLiteral("a stream's position is not two integers");
            return false;
        }
        stream.position = *position;
    }
    if (properties.contains("source_type")) {
        const QVariant type = properties.value("source_type");
        if (type.userType() != QMetaType::UInt) {
            problem = QStringLiteral("a stream's source type is not an unsigned integer");
            return false;
        }
        // The portal numbers source types as single bits: 1, 2 and 4. A value outside these, such
        // as 3 or 8, is kept as Unknown and does not fail the stream, unlike a value of the wrong
        // type.
        switch (type.toUInt()) {
        case 1:
            stream.sourceType = ScreenCastStream::SourceType::Monitor;
            break;
        case 2:
            stream.sourceType = ScreenCastStream::SourceType::Window;
            break;
        case 4:
            stream.sourceType = ScreenCastStream::SourceType::Virtual;
            break;
        default:
            stream.sourceType = ScreenCastStream::SourceType::Unknown;
            break;
        }
    }
    return true;
}

// The streams of a started session: an array of (node id, properties).
std::optional<std::vector<ScreenCastStream>> readStreams(const QVariantMap &results,
                                                         QString &problem)
{
    if (!results.contains("streams")) {
        problem = QStringLiteral("the answer names no streams");
        return std::nullopt;
    }
    // The signature check covers the whole nested shape, so the loop below can extract node ids
    // and dictionaries without testing each entry.
    const auto argument = marshalled(results.value("streams"), QLatin1String("a(ua{sv})"));
    if (!argument) {
        problem = QStringLiteral("the streams are not an array of (node, properties)");
        return std::nullopt;
    }
    // The array is read to its end before any check: leaving it open would leak its reader.
    std::vector<std::pair<uint32_t, QVariantMap>> entries;
    argument->beginArray();
    while (!argument->atEnd()) {
        std::pair<uint32_t, QVariantMap> entry;
        argument->beginStructure();
        *argument >> entry.first >> entry.second;
        argument->endStructure();
        entries.push_back(std::move(entry));
    }
    argument->endArray();

    std::vector<ScreenCastStream> streams;
    for (const auto &[node, properties] : entries) {
        ScreenCastStream stream;
        stream.nodeId = node;
        // One bad stream drops the whole answer; problem was already set by readProperties, and
        // the half-filled stream is discarded.
        if (!readProperties(properties, stream, problem))
            return std::nullopt;
        streams.push_back(stream);
    }
    // An empty array has the right signature and gets this far, so it is refused here. A returned
    // list therefore holds at least one stream.
    if (streams.empty()) {
        problem = QStringLiteral("the answer names no streams");
        return std::nullopt;
    }
    return streams;
}

// Separates errors saying that the service, object, interface or method does not exist from those
// where something else went wrong: UnknownMethod counts as no portal, while AccessDenied or a
// timeout makes call() report a refusal.
bool meansNoPortal(QDBusError::ErrorType type)
{
    switch (type) {
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

ScreenCapturePortal::ScreenCapturePortal(QObject *parent)
    : ScreenCapturePortal(QDBusConnection::sessionBus(), parent)
{}

// Keeps the connection's name, not the connection; the methods look it up again by that name, so
// it must stay registered with Qt under it.
ScreenCapturePortal::ScreenCapturePortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_busName(bus.name())
{}

// The session stays open after streamsChosen until this object goes, so the object has to outlive
// the share. Neither call emits a signal.
ScreenCapturePortal::~ScreenCapturePortal()
{
    stopWatching();
    closeSession();
}

// Builds the path the portal will give a request, from the caller's unique name and token: ":1.42"
// and "orvandale7" end in request/1_42/orvandale7. The colon and dots must go because an object
// path does not allow them.
QString ScreenCapturePortal::requestPath(const QString &uniqueName, const QString &handleToken)
{
    QString sender = uniqueName.startsWith(':') ? uniqueName.mid(1) : uniqueName;
    sender.replace('.', '_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, handleToken);
}

void ScreenCapturePortal::start(uint32_t types)
{
    // An object runs one exchange: a second start() does nothing, whether the first is still under
    // way or has ended.
    if (m_step != Step::Idle)
        return;
    m_types = types;
    if (!QDBusConnection(m_busName).isConnected()) {
        // Leaving Idle at once makes another start() a no-op while the queued failure is pending.
        m_step = Step::CreateSession;
        // Queued, so that failed is emitted after start() has returned, as with failures that come
        // over the bus; if this object is destroyed first, the call is dropped.
        QMetaObject::invokeMethod(
            this,
            [this] { fail(Failure::NoPortal, QStringLiteral("not connected to the message bus")); },
            Qt::QueuedConnection);
        return;
    }
    // The property is read first: the sources' options depend on it. A portal that cannot tell
    // (an older one) shows no pointer; one that is not there fails at the next call.
    m_step = Step::CursorModes;
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), "Get");
    get.setArguments({ScreenCastInterface, QStringLiteral("AvailableCursorModes")});
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(m_busName).asyncCall(get), this);
    connect(
        watcher,
        &QDBusPendingCallWatcher::finished,
        this,
        [this](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            if (m_step != Step::CursorModes)
                return;
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            if (!reply.isError() && reply.value().variant().userType() == QMetaType::UInt)
                m_cursorModes = reply.value().variant().toUInt();
            // The two tokens differ in purpose: this one names the session, while the handle_token
            // added by call() names the request.
            call(Step::CreateSession, "CreateSession", {}, {{"session_handle_token", newToken()}});
        });
}

// Calls done later, not from within this call, with either a descriptor and an empty problem or -1
// and a reason. The receiver owns the descriptor and must close it. If this object is destroyed
// before the answer, done is not called.
void ScreenCapturePortal::openPipeWireRemote(
    std::function<void(int fd, const QString &problem)> done)
{
    QDBusConnection bus(m_busName);
    if (m_step != Step::Done || m_session.isEmpty() || !bus.isConnected()) {
        QMetaObject::invokeMethod(
            this,
            [done] { done(-1, QStringLiteral("no started session to open a connection for")); },
            Qt::QueuedConnection);
        return;
    }
    // This method answers in its own reply, without a request object or a Response signal, so it
    // bypasses call() and leaves m_step alone.
    QDBusMessage message = QDBusMessage::createMethodCall(
        PortalService, PortalPath, ScreenCastInterface, "OpenPipeWireRemote");
    message.setArguments({QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()});
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [done](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                if (reply.isError()) {
                    done(-1, reply.error().message());
                    return;
                }
                if (!reply.value().isValid()) {
                    done(-1, QStringLiteral("the answer carries no descriptor"));
                    return;
                }
                // The reply closes its own copy: the caller gets one of its own.
                const int fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
                // The duplicate is numbered 3 or higher, clear of the standard streams, and closes
                // on exec, so child programs do not inherit it.
                if (fd < 0)
                    done(-1, QStringLiteral("the descriptor could not be kept"));
                else
                    done(fd, QString());
            });
}

// Sends one request and splits its outcome over two ways: the result arrives in onResponse()
// through the signal, an error of the call itself through the watcher. The options dictionary goes
// last, after the given arguments.
void ScreenCapturePortal::call(Step step,
                               const QString &method,
                               QList<QVariant> arguments,
                               QVariantMap options)
{
    QDBusConnection bus(m_busName);
    const QString token = newToken();
    options.insert("handle_token", token);
    m_step = step;
    // The answer may come as soon as the call is taken, so its signal is watched first.
    m_requestPath = requestPath(bus.baseService(), token);
    bus.connect(PortalService,
                m_requestPath,
                RequestInterface,
                "Response",
                this,
                SLOT(onResponse(QDBusMessage)));

    QDBusMessage message
        = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, method);
    arguments.append(options);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [this, step](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                // A successful reply says merely that the request was taken, so it is ignored. The
                // step comparison drops an error that arrives after the exchange has moved on or
                // ended.
                if (!finished->isError() || m_step != step)
                    return;
                const QDBusError error = finished->error();
                fail(meansNoPortal(error.type()) ? Failure::NoPortal : Failure::Refused,
                     error.message());
            });
}

void ScreenCapturePortal::onResponse(const QDBusMessage &message)
{
    // Must come before the next call(), which overwrites m_requestPath: the old subscription could
    // then no longer be removed.
    stopWatching();
    // With this signature confirmed, both arguments exist and the at() calls below stay in range.
    if (message.signature() != QLatin1String("ua{sv}")) {
        fail(Failure::BadAnswer, QStringLiteral("the answer is not a code and a dictionary"));
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    const uint code = arguments.at(0).toUInt();
    // The portal answers 0 for success, 1 when the user cancelled and 2 when the exchange ended
    // some other way.
    if (code == 1) {
        fail(Failure::Cancelled, QStringLiteral("the user closed the chooser"));
        return;
    }
    if (code != 0) {
        fail(Failure::Refused, QStringLiteral("the portal ended the exchange (%1)").arg(code));
        return;
    }
    const auto results = qdbus_cast<QVariantMap>(arguments.at(1));

    switch (m_step) {
    case Step::CreateSession: {
        // The handle is accepted as an object path or as a plain string. Any other type leaves
        // m_session empty, which the check for a leading slash then catches.
        const QVariant handle = results.value("session_handle");
        if (handle.userType() == qMetaTypeId<QDBusObjectPath>())
            m_session = handle.value<QDBusObjectPath>().path();
        else if (handle.userType() == QMetaType::QString)
            m_session = handle.toString();
        if (!m_session.startsWith('/')) {
            // Cleared before fail(), whose closeSession() would otherwise send Close to something
            // that is not an object path.
            m_session.clear();
            fail(Failure::BadAnswer, QStringLiteral("the answer names no session"));
            return;
        }
        QVariantMap options{{"types", m_types}};
        // The modes are a bit mask: 7 & 2 is nonzero and asks for the embedded pointer, 1 & 2 is
        // zero and leaves the choice to the portal's default.
        if (m_cursorModes & EmbeddedCursor)
            options.insert("cursor_mode", EmbeddedCursor);
        call(Step::SelectSources,
             "SelectSources",
             {QVariant::fromValue(QDBusObjectPath(m_session))},
             options);
        break;
    }
    // The success code is all that matters here; the results of this step are not read.
    case Step::SelectSources:
        call(
            Step::Start, "Start", {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {});
        break;
    case Step::Start: {
        QString problem;
        auto streams = readStreams(results, problem);
        if (!streams) {
            fail(Failure::BadAnswer, problem);
            return;
        }
        // Set before the signal, so that a slot connected to streamsChosen can call
        // openPipeWireRemote() right away.
        m_step = Step::Done;
        emit streamsChosen(*streams);
        break;
    }
    case Step::Idle:
    case Step::CursorModes:
    case Step::Done:
        break;
    }
}

// The arguments must match those of the connect in call() for the subscription to be found.
// Clearing the path makes a repeated call harmless.
void ScreenCapturePortal::stopWatching()
{
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection(m_busName).disconnect(PortalService,
                                          m_requestPath,
                                          RequestInterface,
                                          "Response",
                                          this,
                                          SLOT(onResponse(QDBusMessage)));
    m_requestPath.clear();
}

void ScreenCapturePortal::closeSession()
{
    if (m_session.isEmpty())
        return;
    // Sent without waiting for a reply, so neither the destructor nor fail() stalls on a slow
    // portal.
    QDBusConnection(m_busName).call(
        QDBusMessage::createMethodCall(PortalService, m_session, SessionInterface, "Close"),
        QDBus::NoBlock);
    m_session.clear();
}

// The first outcome stands: once the step is Done, whether by streams or by an earlier failure,
// later errors are dropped. The signal comes last, so a slot finds the subscription and session
// already gone.
void ScreenCapturePortal::fail(Failure failure, const QString &detail)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    stopWatching();
    closeSession();
    emit failed(failure, detail);
}
