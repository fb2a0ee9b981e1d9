#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ScreenCapturePipeWire;
class ScreenCapturePortal;
struct ScreenCastStream;

// Where the answer about capturing the screen comes from. The default asks the desktop; tests put
// in one that answers what they script.
class ScreenCaptureBackend
{
public:
    virtual ~ScreenCaptureBackend() = default;
    // Whether the screen may be captured now, without asking anybody.
    virtual bool canRecordScreen() = 0;
    // Asks the user for the permission. done is called once with the answer, on the main thread,
    // after this call has returned.
    virtual void requestPermission(std::function<void(bool granted)> done) = 0;
    // The string key of the message that tells the user why the last question ended without a
    // share although nobody declined; empty when the user declined, or nothing went wrong.
    virtual QString refusalKey() { return {}; }
};

// Whether the program may capture the screen for a share. On an X11 desktop every client may; a
// Wayland desktop asks the user through its screen-cast portal, and the answer holds for the rest
// of the process.
class ScreenCapturePermission
{
public:
    enum class Session {
        X11,
        Wayland,
        // No desktop at all (the offscreen platform): nothing to ask.
        None,
    };

    static bool canRecordScreen();
    // Starts the question when the screen may not be captured yet; answers whether the question
    // could be put (always YES where no question is needed). The handler, if any, gets the user's
    // answer later on the main thread.
    static bool canRecord(std::function<void(bool granted)> handler = {});

    // What to tell the user when the last question ended with NO although nobody declined (the
    // desktop gave no pictures): a localised text; empty when there is nothing to tell.
    static QString refusalMessage();

    // The source of the answers; nullptr puts the desktop's back.
    static void setBackend(std::shared_ptr<ScreenCaptureBackend> backend);
    static std::shared_ptr<ScreenCaptureBackend> backend();

    // Which kind of desktop a session is, from Qt's platform name and XDG_SESSION_TYPE.
    static Session sessionKind(const QString &platformName, const QString &sessionType);
};

// The desktop's answer: X11 and no desktop allow at once. Wayland asks the portal
// (org.freedesktop.portal.ScreenCast: a session, its sources, then start, which shows the
// desktop's own dialog), opens the chosen monitor's stream on the desktop's media server and
// allows capture once its first picture has arrived: the stream becomes the program's screen
// source (ScreenCapture::setSource), and the portal's session stays open while it is in use. A
// stream that cannot be opened, agrees on no format or shows no picture within the deadline
// refuses the share with a message (refusalKey); a stream that ends later forbids capture again,
// so the next share asks anew.
class SystemScreenCaptureBackend : public ScreenCaptureBackend
{
public:
    // How long a new stream may take to show its first picture.
    static constexpr int FirstPictureMs = 5000;

    explicit SystemScreenCaptureBackend(ScreenCapturePermission::Session session);
    // Asks the portal on the given bus (by its connection name; empty: the session bus), waiting
    // firstPictureMs for the first picture.
    SystemScreenCaptureBackend(ScreenCapturePermission::Session session,
                               const QString &busName,
                               int firstPictureMs);
    ~SystemScreenCaptureBackend() override;

    bool canRecordScreen() override;
    void requestPermission(std::function<void(bool granted)> done) override;
    QString refusalKey() override;

private:
    void openStream(ScreenCapturePortal *portal, const ScreenCastStream &stream);
    void awaitFirstPicture(ScreenCapturePortal *portal,
                           std::shared_ptr<ScreenCapturePipeWire> source);
    void finish(ScreenCapturePortal *portal,
                std::shared_ptr<ScreenCapturePipeWire> source,
                const QString &problem);

    ScreenCapturePermission::Session m_session;
    QString m_busName;
    int m_firstPictureMs = FirstPictureMs;

    // Main thread: the question under way and those waiting for its answer; the portal whose
    // session carries the stream in use.
    QPointer<ScreenCapturePortal> m_asking;
    std::vector<std::function<void(bool granted)>> m_waiting;
    QPointer<ScreenCapturePortal> m_sharing;

    // Any thread.
    mutable std::mutex m_mutex;
    std::shared_ptr<ScreenCapturePipeWire> m_source;
    QString m_refusalKey;
};
