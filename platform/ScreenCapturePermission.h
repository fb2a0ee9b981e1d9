#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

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

    // The source of the answers; nullptr puts the desktop's back.
    static void setBackend(std::shared_ptr<ScreenCaptureBackend> backend);
    static std::shared_ptr<ScreenCaptureBackend> backend();

    // Which kind of desktop a session is, from Qt's platform name and XDG_SESSION_TYPE.
    static Session sessionKind(const QString &platformName, const QString &sessionType);
};

// The desktop's answer: X11 and no desktop allow at once; Wayland asks the portal
// (org.freedesktop.portal.ScreenCast: a session, its sources, then start, which shows the
// desktop's own dialog) and keeps a YES for the process.
class SystemScreenCaptureBackend : public ScreenCaptureBackend
{
public:
    explicit SystemScreenCaptureBackend(ScreenCapturePermission::Session session);

    bool canRecordScreen() override;
    void requestPermission(std::function<void(bool granted)> done) override;

private:
    ScreenCapturePermission::Session m_session;
    std::atomic<bool> m_granted = false;
};
