#include "collab/StuCollabrativeWebView.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "participants/UserListWindow.h"
#include "platform/AudioDeviceMonitor.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/PostService.h"
#include "platform/StandardFolders.h"
#include "room/tests/RoomTestWorld.h"
#include "testsupport/TestHttpServer.h"
#include "tools/ClassBell.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/ToolBoxDataManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

class RoomMessagesTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
    }

    QString announcement(const QString &text) const
    {
        return Localized::string("user.broadcast.msg") + ":" + text;
    }
};

// A scripted sound system: one default device of each kind, or none.
struct ScriptedAudio : AudioDeviceBackend
{
    std::optional<double> volume;
    bool start(Changed) override { return true; }
    std::optional<AudioDeviceState> defaultDevice(int) override
    {
        if (!volume)
            return std::nullopt;
        return AudioDeviceState{"built-in", *volume, "speakers"};
    }
};

} // namespace

// Announcements are plain text of any length, after the localised prefix; an empty one still
// shows the prefix and ":".
TEST_F(RoomMessagesTest, AnnouncementsReachThePromptAndTheChat)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    const QString markup = "<b>下课</b> " + QString(2000, QChar(u'长'));
    teacher.client->RoomNotifyBroadcastMsg(markup.toStdString(), false);
    ASSERT_TRUE(waitFor([&] { return broadcasts.contains(announcement(markup)); }));
    EXPECT_TRUE(room->messageArray().contains(announcement(markup)));
    EXPECT_EQ(child->brocastMsgTF()->textFormat(), Qt::PlainText);

    broadcasts.clear();
    room->OnRoomBroadcastMsg("");
    EXPECT_EQ(broadcasts, QStringList{announcement("")});
}

// A second roll call while one runs is ignored; signing in ends it and tells the teacher.
TEST_F(RoomMessagesTest, ARollCallReachesTheStudentOnce)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->RoomRollcall(60);
    ASSERT_TRUE(waitFor([this] { return room->stuRollWindow(); }));
    RollCallStuWindowController *first = room->stuRollWindow();
    EXPECT_EQ(first->remaining(), 60);
    room->OnRoomRollcall(30);
    EXPECT_EQ(room->stuRollWindow(), first);
    EXPECT_EQ(first->remaining(), 60);

    QList<qlonglong> acknowledged;
    NotificationCenter::defaultCenter().addObserver(
        child, NotificationNames::receiveRollCallNotification, [&](const QVariantMap &info) {
            acknowledged.append(info.value("userId").toLongLong());
        });
    first->signInButton()->click();
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->stuRollCalling());
    EXPECT_TRUE(waitFor([&] { return teacher.events.has("OnRoomRollcallAck 12"); }));
    room->OnRoomRollcallAck(12);
    EXPECT_EQ(acknowledged, QList<qlonglong>{12});
}

// The student's lottery windows are replaced on each start and result, and closed at the end;
// types outside the table and lists that are not JSON lists change nothing.
TEST_F(RoomMessagesTest, AStudentFollowsALottery)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    openPeer(13, "小红", "student");
    teacher.client->LotteryBegin("1");
    ASSERT_TRUE(waitFor([this] { return room->lotteryStuWindow(); }));
    ASSERT_EQ(room->lotteryStuWindow()->model()->resultCount(), 1);

    for (uint8_t type : {uint8_t(0), uint8_t(4), uint8_t(255)})
        room->OnLottery(type, "[]");
    EXPECT_TRUE(room->lotteryStuWindow());

    teacher.client->LotteryEnd("");
    ASSERT_TRUE(waitFor([this] { return room->lotteryStuResultWindow(); }));
    EXPECT_FALSE(room->lotteryStuWindow());
    EXPECT_EQ(room->lotteryStuResultWindow()->model()->resultCount(), 1);

    teacher.client->LotteryCancel();
    ASSERT_TRUE(waitFor([this] { return !room->lotteryStuResultWindow(); }));

    for (const char *list : {"not json", "{\"name\":\"x\"}", "[1, \"a\", null]", ""}) {
        room->OnLottery(1, list);
        ASSERT_TRUE(room->lotteryStuWindow());
        EXPECT_EQ(room->lotteryStuWindow()->model()->resultCount(), 0) << list;
    }
}

// The students' browser follows the presenter only in interactive mode, and only to web pages.
TEST_F(RoomMessagesTest, NavigationFollowsTheModeAndOnlyWebAddresses)
{
    enter(12, "小明", "student");
    StuCollabrativeWebView *browser = room->stuCollabrativeWebView();
    room->setCollaborativeMode(1);
    room->OnRoomNavigate("https://lesson.example/page1");
    EXPECT_FALSE(browser->isHidden());
    EXPECT_EQ(browser->loadedUrl(), "https://lesson.example/page1");
    EXPECT_EQ(room->collaborativeStr(), "https://lesson.example/page1");

    for (const char *dropped :
         {"file:///etc/passwd", "javascript:alert(1)", "lesson.example", ""}) {
        room->OnRoomNavigate(dropped);
        EXPECT_EQ(browser->loadedUrl(), "https://lesson.example/page1") << dropped;
        EXPECT_EQ(room->collaborativeStr(), "https://lesson.example/page1") << dropped;
    }

    room->setCollaborativeMode(2);
    room->OnRoomNavigate("http://lesson.example/page2");
    EXPECT_TRUE(browser->isHidden());
    EXPECT_FALSE(browser->wkWebView());
}

// The class service asks for the logs: they go to the upload site, and no tip shows.
TEST_F(RoomMessagesTest, TheServiceAsksForTheLogs)
{
    TestHttpServer site;
    site.setResponse("/traupload", {200, "http://site/traces/1.zip", {}, {}});
    QTemporaryDir logs;
    PostService *service = PostService::sharePostService();
    service->setSendDelayMs(10);
    service->setLogFolder(logs.path());
    service->setUploadUrl(site.url("/traupload").toString());
    enter(12, "小明", "student");
    child->tipsLabel()->clear();

    // Each upload works in a folder of its own, which goes when the site has answered, just
    // before the upload reports its status.
    const QString temporaryBase = StandardFolders::privateTemporaryFolder();
    ASSERT_FALSE(temporaryBase.isEmpty());
    const QDir temporary(temporaryBase);
    const QStringList before = temporary.entryList({"upload-*"}, QDir::Dirs);
    const auto uploadRuns = [&] {
        for (const QString &folder : temporary.entryList({"upload-*"}, QDir::Dirs)) {
            if (!before.contains(folder))
                return true;
        }
        return false;
    };

    ASSERT_TRUE(pramox::requestLogs(ClassId, 12));
    ASSERT_TRUE(waitFor([&] { return site.requestCount() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !uploadRuns(); }));
    EXPECT_TRUE(child->tipsLabel()->text().isEmpty());
}

// Medals play in arrival order, each after the one before has finished.
TEST_F(RoomMessagesTest, MedalsPlayOneAfterAnother)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotificationName(NotificationNames::GetCurrentThumsView);
    EXPECT_TRUE(room->medalArray().isEmpty());
    for (const char *name : {"小明", "小红", "小刚"})
        center.postNotificationName(NotificationNames::GetMadelNotify,
                                    {{"toUserID", 12}, {"toUserName", name}});
    EXPECT_EQ(child->medalView()->receiverName(), "小明");
    EXPECT_EQ(room->medalArray().size(), 3);
    center.postNotificationName(NotificationNames::GetCurrentThumsView);
    EXPECT_EQ(child->medalView()->receiverName(), "小红");
    center.postNotificationName(NotificationNames::GetCurrentThumsView);
    EXPECT_EQ(child->medalView()->receiverName(), "小刚");
    center.postNotificationName(NotificationNames::GetCurrentThumsView);
    EXPECT_TRUE(room->medalArray().isEmpty());

    EXPECT_FALSE(child->emitterView()->isVisibleTo(child));
    for (int i = 0; i < 3; ++i)
        center.postNotificationName(NotificationNames::GetPraiseNotify);
    EXPECT_EQ(child->emitterView()->heartCount(), 3);
    // The hearts are seen over the room while they rise.
    EXPECT_TRUE(child->emitterView()->isVisibleTo(child));
}

TEST_F(RoomMessagesTest, TheBellRingsOncePerAlarm)
{
    int rings = 0;
    QByteArray sound;
    ClassBell::setPlayer([&](const QByteArray &wav) {
        ++rings;
        sound = wav;
    });
    room->OnRoomClassAlarm(0);
    room->OnRoomClassAlarm(0);
    ClassBell::setPlayer(nullptr);
    EXPECT_EQ(rings, 2);
    EXPECT_TRUE(sound.startsWith("RIFF"));
    EXPECT_GT(sound.size(), 22050);
}

// The settings windows read the default device's volume by the device monitor's rule: a boosted
// device (more than 1), a value below zero or none at all read as 0, and so does no device.
TEST_F(RoomMessagesTest, VolumesOfTheDefaultDevices)
{
    auto audio = std::make_shared<ScriptedAudio>();
    AudioDeviceMonitor::shared().setBackend(audio);
    const struct
    {
        std::optional<double> reported;
        float expected;
    } cases[] = {
        {1.0, 1.0f},
        {0.35, 0.35f},
        {1.5, 0.0f},
        {-0.2, 0.0f},
        {std::numeric_limits<double>::quiet_NaN(), 0.0f},
        {std::nullopt, 0.0f},
    };
    for (const auto &c : cases) {
        audio->volume = c.reported;
        EXPECT_FLOAT_EQ(room->getVolume(1), c.expected);
        EXPECT_FLOAT_EQ(room->getVolume(0), c.expected);
        EXPECT_EQ(room->getDefaultOutputDeviceID(1) != 0, c.reported.has_value());
    }
    AudioDeviceMonitor::shared().setBackend(nullptr);
}

// Statistics replies go to the teacher's participant list.
TEST_F(RoomMessagesTest, BehaviourRepliesReachTheParticipantList)
{
    enter(1, "王老师", "teacher");
    child->tabbarView()->showUserListWindow();
    UserListWindow *list = child->tabbarView()->userListWindow();
    ASSERT_TRUE(list);
    room->OnRequestResultString("12", R"({"code":200,"data":{"duration":300,"podium":2}})");
    room->OnRequestResultString("13", "not json");
    EXPECT_EQ(list->statisticsOf("12").value("podium").toInt(), 2);
    EXPECT_TRUE(list->statisticsOf("13").isEmpty());
}
