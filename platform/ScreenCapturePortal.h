#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

class QDBusMessage;
class QDBusConnection;

// One picture stream the desktop's screen-cast portal opened for a share.
struct ScreenCastStream
{
    enum class SourceType : uint32_t {
        Unknown = 0,
        Monitor = 1,
        Window = 2,
        Virtual = 4,
    };

    // The stream's node on the desktop's media server.
    uint32_t nodeId = 0;
    // The picture's size; invalid when the portal does not tell.
    QSize size;
    // Where a monitor sits on the desktop; (0, 0) when the portal does not tell.
    QPoint position;
    SourceType sourceType = SourceType::Unknown;
};

// The screen-cast exchange with the desktop's portal (org.freedesktop.portal.ScreenCast on
// org.freedesktop.portal.Desktop): a session, the kinds of source the user may pick from, then
// start, which shows the desktop's own chooser. Each call is answered later by a Response signal
// on the call's request object, whose path follows from our unique bus name and a token we pick,
// so the signal is watched before the call goes out. Everything runs on the object's thread from
// its event loop; exactly one of streamsChosen() and failed() is emitted per start(). The session
// stays open while the object lives, since the streams end with it. Where the portal can draw the
// pointer into the pictures, it is asked to, since a share shows where the sharer points.
class ScreenCapturePortal : public QObject
{
    Q_OBJECT
public:
    enum SourceTypes : uint32_t {
        Monitors = 1,
        Windows = 2,
    };
    enum class Failure {
        // No session bus, or nobody answers for the portal on it.
        NoPortal,
        // The user closed the desktop's chooser.
        Cancelled,
        // The portal ended the exchange for a reason of its own.
        Refused,
        // An answer lacked a field, carried one of the wrong type, or named no stream.
        BadAnswer,
    };
    Q_ENUM(Failure)

    // Talks to the portal on the session bus, or on the given connection.
    explicit ScreenCapturePortal(QObject *parent = nullptr);
    ScreenCapturePortal(const QDBusConnection &bus, QObject *parent = nullptr);
    ~ScreenCapturePortal() override;

    // Starts the exchange; its outcome arrives as one of the signals below. Once only per object.
    void start(uint32_t types = Monitors | Windows);

    // After streamsChosen(): asks the portal for a connection to the desktop's media server that
    // reaches the session's streams. done is called once, later, on the object's thread, unless
    // the object is gone by then: with a socket descriptor the caller owns from then on, or with
    // -1 and what went wrong.
    void openPipeWireRemote(std::function<void(int fd, const QString &problem)> done);

    // The request path the portal answers a call with the given handle token on, for a sender
    // with the given unique bus name (":1.42" → "1_42").
    static QString requestPath(const QString &uniqueName, const QString &handleToken);

signals:
    void streamsChosen(const std::vector<ScreenCastStream> &streams);
    void failed(ScreenCapturePortal::Failure failure, const QString &detail);

private slots:
    void onResponse(const QDBusMessage &message);

private:
    enum class Step {
        Idle,
        // Reading which ways of showing the pointer the portal offers.
        CursorModes,
        CreateSession,
        SelectSources,
        Start,
        Done,
    };

    void call(Step step, const QString &method, QList<QVariant> arguments, QVariantMap options);
    void stopWatching();
    void closeSession();
    void fail(Failure failure, const QString &detail);

    QString m_busName;
    QString m_requestPath;
    QString m_session;
    uint32_t m_types = Monitors | Windows;
    // The portal's AvailableCursorModes; 0 when it does not tell.
    uint32_t m_cursorModes = 0;
    Step m_step = Step::Idle;
};
