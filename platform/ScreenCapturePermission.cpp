#include "platform/ScreenCapturePermission.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <mutex>

namespace {

std::mutex g_mutex;
std::shared_ptr<ScreenCaptureBackend> g_backend;

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One screen-cast question to the portal: create a session, select a monitor source, start. Each
// step answers through a Response signal on its own request object; the dialog belongs to the
// desktop. The session is closed again at the end: only the answer is wanted here.
class PortalQuestion : public QObject
{
    Q_OBJECT
public:
    explicit PortalQuestion(std::function<void(bool)> done)
        : m_done(std::move(done))
        , m_bus(QDBusConnection::sessionBus())
    {}

    void start()
    {
        if (!m_bus.isConnected()) {
            finish(false);
            return;
        }
        call("CreateSession", {}, {{"session_handle_token", token()}});
    }

public slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        m_bus.disconnect(PortalService,
                         m_requestPath,
                         RequestInterface,
                         "Response",
                         this,
                         SLOT(onResponse(uint, QVariantMap)));
        if (response != 0) {
            finish(false);
            return;
        }
        switch (m_step++) {
        case 0:
            m_session = results.value("session_handle").toString();
            // 1: monitors.
            call("SelectSources",
                 {QVariant::fromValue(QDBusObjectPath(m_session))},
                 {{"types", 1u}});
            break;
        case 1:
            call("Start", {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {});
            break;
        default:
            finish(true);
            break;
        }
    }

private:
    static QString token()
    {
        return QStringLiteral("orvandale%1").arg(QRandomGenerator::global()->generate());
    }

    void call(const QString &method, QVariantList arguments, QVariantMap options)
    {
        const QString handle = token();
        options.insert("handle_token", handle);
        QString sender = m_bus.baseService().mid(1);
        sender.replace('.', '_');
        // The request's path is known before the call, so the answer cannot slip past.
        m_requestPath
            = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, handle);
        m_bus.connect(PortalService,
                      m_requestPath,
                      RequestInterface,
                      "Response",
                      this,
                      SLOT(onResponse(uint, QVariantMap)));
        QDBusMessage message = QDBusMessage::createMethodCall(
            PortalService, PortalPath, ScreenCastInterface, method);
        arguments.append(options);
        message.setArguments(arguments);
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(
            watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                if (w->isError())
                    finish(false);
            });
    }

    void finish(bool granted)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (!m_session.isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(
                PortalService, m_session, "org.freedesktop.portal.Session", "Close"));
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(granted);
    }

    std::function<void(bool)> m_done;
    QDBusConnection m_bus;
    QString m_requestPath;
    QString m_session;
    int m_step = 0;
    bool m_finished = false;
};

} // namespace

ScreenCapturePermission::Session ScreenCapturePermission::sessionKind(const QString &platformName,
                                                                      const QString &sessionType)
{
    if (platformName.startsWith(QLatin1String("wayland")))
        return Session::Wayland;
    if (platformName == QLatin1String("xcb"))
        // An X11 client on a Wayland desktop (Xwayland) still goes through the desktop's portal.
        return sessionType == QLatin1String("wayland") ? Session::Wayland : Session::X11;
    return Session::None;
}

std::shared_ptr<ScreenCaptureBackend> ScreenCapturePermission::backend()
{
    std::lock_guard lock(g_mutex);
    if (!g_backend)
        g_backend = std::make_shared<SystemScreenCaptureBackend>(
            sessionKind(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE")));
    return g_backend;
}

void ScreenCapturePermission::setBackend(std::shared_ptr<ScreenCaptureBackend> backend)
{
    std::lock_guard lock(g_mutex);
    g_backend = std::move(backend);
}

bool ScreenCapturePermission::canRecordScreen()
{
    return backend()->canRecordScreen();
}

bool ScreenCapturePermission::canRecord(std::function<void(bool granted)> handler)
{
    auto source = backend();
    if (source->canRecordScreen()) {
        if (handler)
            QTimer::singleShot(0, [handler] { handler(true); });
        return true;
    }
    source->requestPermission([handler](bool granted) {
        if (handler)
            handler(granted);
    });
    return true;
}

SystemScreenCaptureBackend::SystemScreenCaptureBackend(ScreenCapturePermission::Session session)
    : m_session(session)
{}

bool SystemScreenCaptureBackend::canRecordScreen()
{
    return m_session != ScreenCapturePermission::Session::Wayland || m_granted;
}

void SystemScreenCaptureBackend::requestPermission(std::function<void(bool granted)> done)
{
    if (canRecordScreen()) {
        QTimer::singleShot(0, [done] { done(true); });
        return;
    }
    auto *question = new PortalQuestion([this, done](bool granted) {
        if (granted)
            m_granted = true;
        done(granted);
    });
    QTimer::singleShot(0, question, [question] { question->start(); });
}

#include "ScreenCapturePermission.moc"
