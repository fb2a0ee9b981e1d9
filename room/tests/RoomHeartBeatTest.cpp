#include "DeviceDetection/DeviceTestWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/tests/RoomTestWorld.h"
#include "ui/LoopBeat.h"

#include <QEventLoop>
#include <QTimer>

namespace {

class RoomHeartBeatTest : public RoomTest
{
protected:
    // Lets a student into the class without running the event loop, so that what the room hears
    // of it waits in the room's queue.
    std::unique_ptr<pramox::Peer> joinQuietly(int64_t userId, const std::string &name)
    {
        std::unique_ptr<pramox::Peer> peer = pramox::openPeer();
        EXPECT_TRUE(peer->Init(launchCode(userId, name, "student")));
        peer->HeartBeat();
        EXPECT_TRUE(peer->Join()) << name;
        return peer;
    }
};

} // namespace

// The pump is made once and runs on by itself, its beats straight from the loop (no timer event
// for the application's filters): nothing makes it again on a beat. A second pump runs only
// inside an event loop opened from a beat (below).
TEST_F(RoomHeartBeatTest, ThePumpStartsOnceAndRunsOn)
{
    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
    LoopBeat *pump = room->freshTimer();
    ASSERT_TRUE(pump);
    EXPECT_TRUE(pump->onGlib());

    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    // A student comes in: more events, more beats.
    openPeer(7, "小明", "student");
    ASSERT_TRUE(waitFor([this] { return broadcasts.contains(QStringLiteral("小明进入课堂")); }));

    EXPECT_EQ(room->freshTimer(), pump);
    ASSERT_TRUE(room->nestedPump());
    EXPECT_FALSE(room->nestedPump()->isActive());
}

// Something down the line of a room event runs an event loop of its own: a modal dialog opened
// from the prompt of the first student entering. The room's heart beat keeps delivering inside
// that loop: the entry queued behind the first, and one made while the dialog is open, arrive
// there, in order, each once.
TEST_F(RoomHeartBeatTest, EventsKeepComingWhileAModalDialogOpenedFromAnEventIsOpen)
{
    enter(1, "王老师", "teacher");
    const QString lastEntry = QStringLiteral("丙进入课堂");
    std::vector<std::unique_ptr<pramox::Peer>> students;
    QStringList promptsInDialog;
    bool dialogOpened = false;
    QObject dialogOwner;
    NotificationCenter::defaultCenter().addObserver(
        &dialogOwner, NotificationNames::AddBroadcastMsg, [&](const QVariantMap &) {
            if (dialogOpened)
                return;
            dialogOpened = true;
            QEventLoop dialog;
            students.push_back(joinQuietly(4, "丙"));
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
                if (broadcasts.contains(lastEntry))
                    dialog.quit();
            });
            watch.start(5);
            QTimer::singleShot(TestWait::deadlineMs(), &dialog, &QEventLoop::quit);
            dialog.exec();
            promptsInDialog = broadcasts;
        });
    broadcasts.clear();
    students.push_back(joinQuietly(2, "甲"));
    students.push_back(joinQuietly(3, "乙"));

    ASSERT_TRUE(waitFor([&] { return dialogOpened && !promptsInDialog.isEmpty(); }));
    const QStringList expected
        = {QStringLiteral("甲进入课堂"), QStringLiteral("乙进入课堂"), lastEntry};
    EXPECT_EQ(promptsInDialog.join(' ').toStdString(), expected.join(' ').toStdString());
    settle();
    EXPECT_EQ(broadcasts.join(' ').toStdString(), expected.join(' ').toStdString());
    // Out of the dialog, the pump of the nested loop has stopped.
    EXPECT_FALSE(room->nestedPump()->isActive());
    EXPECT_TRUE(room->freshTimer());
}
