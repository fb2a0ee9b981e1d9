/*
 * Checks how a session kind is chosen and when a request for capture turns into a question to the
 * user. A scripted backend is put behind the static ScreenCapturePermission calls by a guard. The
 * request then goes through canRecord to that backend, and the answer comes back later from the
 * event loop. The tests therefore wait for the callback before they read the answer or the new
 * state.
 */
#include "platform/ScreenCapturePermission.h"
#include "testsupport/TestWait.h"

#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

using Session = ScreenCapturePermission::Session;

// Plays the desktop: whether capture is allowed now, and the user's answer to the question.
class ScriptedScreenCapture : public ScreenCaptureBackend
{
public:
    bool allowed = false;
    bool answer = false;
    int questions = 0;

    bool canRecordScreen() override { return allowed; }
    void requestPermission(std::function<void(bool)> done) override
    {
        ++questions;
        // The answer waits for the event loop, so canRecord returns before its callback runs.
        // allowed changes before done is called, so a callback that checks again sees the new
        // state. The lambda holds a bare pointer, so the backend must outlive the timer.
        QTimer::singleShot(0, [this, done] {
            allowed = answer;
            done(answer);
        });
    }
};

struct BackendGuard
{
    explicit BackendGuard(std::shared_ptr<ScreenCaptureBackend> backend)
    {
        ScreenCapturePermission::setBackend(std::move(backend));
    }
    // The backend is static state, so it is taken out here to keep it from reaching the next test.
    ~BackendGuard() { ScreenCapturePermission::setBackend(nullptr); }
};

} // namespace

TEST(ScreenCapturePermissionTest, SessionKindFromPlatformAndSessionType)
{
    // The platform counts first: offscreen gives None even when the session type says wayland. For
    // xcb the session type decides, and an empty one counts as X11.
    const struct
    {
        const char *platform;
        const char *sessionType;
        Session kind;
    } cases[] = {
        {"xcb", "x11", Session::X11},
        {"xcb", "", Session::X11},
        {"xcb", "wayland", Session::Wayland},
        {"wayland", "wayland", Session::Wayland},
        {"wayland-egl", "", Session::Wayland},
        {"offscreen", "wayland", Session::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenCapturePermission::sessionKind(c.platform, c.sessionType), c.kind)
            << c.platform << " " << c.sessionType;
}

TEST(ScreenCapturePermissionTest, X11AllowsWithoutAQuestion)
{
    SystemScreenCaptureBackend x11(Session::X11);
    EXPECT_TRUE(x11.canRecordScreen());
    SystemScreenCaptureBackend none(Session::None);
    EXPECT_TRUE(none.canRecordScreen());
    SystemScreenCaptureBackend wayland(Session::Wayland);
    EXPECT_FALSE(wayland.canRecordScreen());
}

TEST(ScreenCapturePermissionTest, AsksOnlyWhenNotAllowedAndKeepsTheAnswer)
{
    auto desktop = std::make_shared<ScriptedScreenCapture>();
    BackendGuard guard(desktop);
    desktop->answer = true;
    std::optional<bool> answer;
    EXPECT_FALSE(ScreenCapturePermission::canRecordScreen());
    EXPECT_TRUE(ScreenCapturePermission::canRecord([&](bool granted) { answer = granted; }));
    EXPECT_EQ(desktop->questions, 1);
    ASSERT_TRUE(TestWait::until([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(ScreenCapturePermission::canRecordScreen());

    // The first answer left allowed true, so this request must reach its callback while questions
    // stays at 1.
    answer.reset();
    ScreenCapturePermission::canRecord([&](bool granted) { answer = granted; });
    ASSERT_TRUE(TestWait::until([&] { return answer.has_value(); }));
    EXPECT_EQ(desktop->questions, 1);
}

TEST(ScreenCapturePermissionTest, ARefusalLeavesCaptureForbidden)
{
    auto desktop = std::make_shared<ScriptedScreenCapture>();
    BackendGuard guard(desktop);
    std::optional<bool> answer;
    ScreenCapturePermission::canRecord([&](bool granted) { answer = granted; });
    ASSERT_TRUE(TestWait::until([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(ScreenCapturePermission::canRecordScreen());
}
