#include "platform/ScreenCapturePermission.h"

#include "platform/ScreenCapturePortal.h"

#include <QGuiApplication>
#include <QTimer>

#include <mutex>

namespace {

std::mutex g_permissionMutex;
std::shared_ptr<ScreenCaptureBackend> g_backend;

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
    std::lock_guard lock(g_permissionMutex);
    if (!g_backend)
        g_backend = std::make_shared<SystemScreenCaptureBackend>(
            sessionKind(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE")));
    return g_backend;
}

void ScreenCapturePermission::setBackend(std::shared_ptr<ScreenCaptureBackend> backend)
{
    std::lock_guard lock(g_permissionMutex);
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
    // Only the answer is wanted here: the exchange, and with it the portal's session, ends as soon
    // as it has one.
    auto *question = new ScreenCapturePortal;
    auto answer = [this, question, done](bool granted) {
        question->deleteLater();
        if (granted)
            m_granted = true;
        done(granted);
    };
    QObject::connect(
        question, &ScreenCapturePortal::streamsChosen, question, [answer] { answer(true); });
    QObject::connect(question, &ScreenCapturePortal::failed, question, [answer] { answer(false); });
    question->start(ScreenCapturePortal::Monitors);
}
