/*
 * Decides whether the screen may be captured and, on Wayland, carries the question from the portal
 * to a running stream. ScreenCapturePermission passes its calls to the backend in place. In the
 * system backend a question goes from requestPermission through openStream and awaitFirstPicture
 * to finish, where the failed paths end too and all who wait are answered. Questions and portals
 * belong to the main thread and are not locked; the source and the refusal key are guarded by
 * m_mutex, as other threads may read them.
 */
#include "platform/ScreenCapturePermission.h"

#include "platform/Localized.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenCapturePipeWire.h"
#include "platform/ScreenCapturePortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex g_permissionMutex;
std::shared_ptr<ScreenCaptureBackend> g_backend;

} // namespace

// For example, "wayland-egl" gives Wayland, "xcb" with an empty session type gives X11, and
// "offscreen" gives None.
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
    // Made on first use under the lock, so that callers arriving together share one backend. They
    // get a shared pointer of their own and use it after the lock is released.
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

QString ScreenCapturePermission::refusalMessage()
{
    const QString key = backend()->refusalKey();
    return key.isEmpty() ? QString() : Localized::string(key);
}

bool ScreenCapturePermission::canRecord(std::function<void(bool granted)> handler)
{
    auto source = backend();
    if (source->canRecordScreen()) {
        // Goes through the event loop, so the handler does not run inside this call, just as when
        // the user has to be asked.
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
    : SystemScreenCaptureBackend(session, QString(), FirstPictureMs)
{}

SystemScreenCaptureBackend::SystemScreenCaptureBackend(ScreenCapturePermission::Session session,
                                                       const QString &busName,
                                                       int firstPictureMs)
    : m_session(session)
    , m_busName(busName)
    , m_firstPictureMs(firstPictureMs)
{}

SystemScreenCaptureBackend::~SystemScreenCaptureBackend()
{
    // The portals belong to the application once it exists and go with it; while it lives they
    // go with the backend, closing their sessions.
    delete m_asking.data();
    // Either pointer may be null, since a QPointer clears itself when the application has deleted
    // the portal first. Deleting a portal also ends its connections and its poll timer, whose
    // lambdas hold a bare this.
    delete m_sharing.data();
}

bool SystemScreenCaptureBackend::canRecordScreen()
{
    if (m_session != ScreenCapturePermission::Session::Wayland)
        return true;
    std::lock_guard lock(m_mutex);
    // Looked up afresh at each call: once the stream has failed this is false again, and the next
    // requestPermission starts a new question.
    return m_source && m_source->state() == ScreenCapturePipeWire::State::Streaming;
}

QString SystemScreenCaptureBackend::refusalKey()
{
    std::lock_guard lock(m_mutex);
    return m_refusalKey;
}

void SystemScreenCaptureBackend::requestPermission(std::function<void(bool granted)> done)
{
    if (canRecordScreen()) {
        QTimer::singleShot(0, [done] { done(true); });
        return;
    }
    // Queued before the check below, so that the first question and those joining it are answered
    // by the same finish.
    m_waiting.push_back(std::move(done));
    // A second question while one is under way waits for the same answer.
    if (m_asking)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_refusalKey.clear();
    }
    // The session bus is reached only once a question is put.
    auto *portal = m_busName.isEmpty() ? new ScreenCapturePortal(QCoreApplication::instance())
                                       : new ScreenCapturePortal(QDBusConnection(m_busName),
                                                                 QCoreApplication::instance());
    m_asking = portal;
    // m_asking is set and both signals are connected before start(), so that an answer arriving
    // during start() finds everything in place.
    QObject::connect(portal,
                     &ScreenCapturePortal::streamsChosen,
                     portal,
                     [this, portal](const std::vector<ScreenCastStream> &streams) {
                         // The monitor the user picked; with several, the first.
                         auto chosen = std::find_if(
                             streams.begin(), streams.end(), [](const ScreenCastStream &stream) {
                                 return stream.sourceType == ScreenCastStream::SourceType::Monitor;
                             });
                         // Of a window and two monitors the first monitor is taken; without any
                         // monitor it is the first stream, so the list must not be empty.
                         openStream(portal, chosen != streams.end() ? *chosen : streams.front());
                     });
    QObject::connect(portal,
                     &ScreenCapturePortal::failed,
                     portal,
                     [this, portal](ScreenCapturePortal::Failure failure, const QString &detail) {
                         // The user's own NO needs no message; anything else does.
                         finish(portal,
                                nullptr,
                                failure == ScreenCapturePortal::Failure::Cancelled
                                    ? QString()
                                    : QStringLiteral("the portal: ") + detail);
                     });
    portal->start(ScreenCapturePortal::Monitors);
}

void SystemScreenCaptureBackend::openStream(ScreenCapturePortal *portal,
                                            const ScreenCastStream &stream)
{
    // The stream is copied into the callback, as the list it came from may be gone by then.
    portal->openPipeWireRemote([this, portal, stream](int fd, const QString &problem) {
        if (fd < 0) {
            finish(
                portal, nullptr, QStringLiteral("no connection to the media server: ") + problem);
            return;
        }
        // open() takes over fd and does not return null: a failed start shows as State::Failed at
        // the first look.
        awaitFirstPicture(portal, ScreenCapturePipeWire::open(fd, stream));
    });
}

void SystemScreenCaptureBackend::awaitFirstPicture(ScreenCapturePortal *portal,
                                                   std::shared_ptr<ScreenCapturePipeWire> source)
{
    // The stream's thread touches nothing of this thread: its state is looked at from here, on a
    // timer that goes with the portal.
    auto *poll = new QTimer(portal);
    // With the default deadline of 5000 ms this makes about 250 looks.
    poll->setInterval(20);
    QElapsedTimer waited;
    waited.start();
    // The lambda shares ownership of the source, which therefore lives at least as long as the
    // timer, a child of the portal. waited is copied after its start and keeps the starting time.
    QObject::connect(poll, &QTimer::timeout, portal, [this, portal, poll, source, waited] {
        switch (source->state()) {
        case ScreenCapturePipeWire::State::Streaming:
            // Stopped before finish, so that no further tick can finish the same question twice.
            poll->stop();
            finish(portal, source, QString());
            return;
        case ScreenCapturePipeWire::State::Failed:
            poll->stop();
            finish(portal, nullptr, source->failure());
            return;
        case ScreenCapturePipeWire::State::Starting:
            break;
        }
        // Checked after the state, so a picture found on a late tick still counts.
        if (waited.hasExpired(m_firstPictureMs)) {
            poll->stop();
            finish(portal,
                   nullptr,
                   QStringLiteral("the stream %1 within %2 ms")
                       .arg(source->formatAgreed() ? QStringLiteral("showed no picture")
                                                   : QStringLiteral("agreed on no format"))
                       .arg(m_firstPictureMs));
        }
    });
    poll->start();
}

void SystemScreenCaptureBackend::finish(ScreenCapturePortal *portal,
                                        std::shared_ptr<ScreenCapturePipeWire> source,
                                        const QString &problem)
{
    const bool granted = source != nullptr;
    m_asking.clear();
    if (granted) {
        // The new stream replaces the one in use, whose session ends with its portal.
        if (m_sharing)
            m_sharing->deleteLater();
        m_sharing = portal;
        {
            std::lock_guard lock(m_mutex);
            m_source = source;
        }
        // Called after m_mutex is released, so that it and the lock inside ScreenCapture are not
        // held together.
        ScreenCapture::setSource(source);
    } else {
        // Not a plain delete: finish is called from a signal of this portal or of its timer, and
        // both must outlive that call.
        portal->deleteLater();
        // An empty problem means the user declined; the key then stays empty, as requestPermission
        // left it.
        if (!problem.isEmpty()) {
            std::fprintf(stderr,
                         "[ScreenCapture] no desktop pictures for the share: %s\n",
                         qPrintable(problem));
            std::lock_guard lock(m_mutex);
            m_refusalKey = QStringLiteral("as.unavailable.info");
        }
    }
    // The answer leaves after this returns, whoever called.
    const auto waiting = std::exchange(m_waiting, {});
    // m_waiting is already empty when the handlers run, so one that asks again starts a new
    // question instead of joining the answered one. The lambda holds no this and may outlive the
    // backend.
    QTimer::singleShot(0, [waiting, granted] {
        for (const auto &done : waiting)
            if (done)
                done(granted);
    });
}
