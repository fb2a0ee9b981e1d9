#include "DeviceDetection/DeviceTestWindowController.h"
#include "bridge/tests/RecordingWorld.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Completing and skipping end the check alike: the window closes, the camera preview ends, the
// microphone and speaker tests stop, and then the end is announced once.
TEST(DeviceTestWindowControllerTest, BothWaysOutEndThePreviewBeforeTheSoundTests)
{
    for (const char *button : {"completeButton", "skipButton"}) {
        RecordingWorld world;
        // The check runs with the multimedia manager made.
        world.manager.InitMultimediaManagerSink(nullptr);
        world.library.clear();
        DeviceTestWindowController check;
        check.setFacade(&world.manager);
        check.showWindow();
        ASSERT_TRUE(check.isVisible());

        auto *way = check.findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(way) << button;
        std::vector<std::string> callsAtTheEnd;
        QObject::connect(&check, &DeviceTestWindowController::checkEnded, &check, [&] {
            callsAtTheEnd = world.library.calls;
        });
        QSignalSpy ended(&check, &DeviceTestWindowController::checkEnded);
        QTest::mouseClick(way, Qt::LeftButton);

        EXPECT_EQ(ended.count(), 1) << button;
        EXPECT_EQ(callsAtTheEnd, world.library.calls) << button;
        EXPECT_FALSE(check.isVisible()) << button;
        EXPECT_EQ(
            world.library.calls,
            (std::vector<std::string>{"TermVideoPreview()", "StopTestMic()", "StopTestSpeaker()"}))
            << button;
    }
}

// Closing the window from its title bar skips the check: the preview and tests end and the room
// is told once, so it joins.
TEST(DeviceTestWindowControllerTest, AnyOtherCloseCountsAsSkip)
{
    RecordingWorld world;
    world.manager.InitMultimediaManagerSink(nullptr);
    world.library.clear();
    DeviceTestWindowController check;
    check.setFacade(&world.manager);
    check.showWindow();
    QSignalSpy ended(&check, &DeviceTestWindowController::checkEnded);
    check.close();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(check.isVisible());
    EXPECT_EQ(
        world.library.calls,
        (std::vector<std::string>{"TermVideoPreview()", "StopTestMic()", "StopTestSpeaker()"}));
    // A later click on a way out does not end it again.
    check.completeButtonClick();
    EXPECT_EQ(ended.count(), 1);
}
