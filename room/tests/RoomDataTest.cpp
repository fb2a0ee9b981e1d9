/*
 * Feeds named numbers and texts into the room controller as the class or site would send them, and
 * checks where each one ends up: the controller's properties, the title bar and its settings
 * window, the user defaults, or the broadcasts and tips shown. The user defaults link one
 * controller to the next: a controller takes its settings from them when it is constructed, so
 * tests of restoring write the store first and then build another controller. The tests about
 * publishing go through a second client instead and compare what it heard. A test that needs a
 * user of its own lends the controller a local UserInfo and takes it back before that local goes.
 */
#include "DeviceDetection/VideoPreviewWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "chat/ChatDataManager.h"
#include "platform/AppVersion.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/PostService.h"
#include "platform/UserDefaults.h"
#include "room/tests/RoomTestWorld.h"
#include "roomstate/ClassSettings.h"
#include "stage/StageController.h"
#include "tools/StudentClassReport.h"

#include <QTimer>

namespace {

// The controller, the title view, the child view and the recorded broadcasts come from RoomTest;
// this class adds a reader for the user defaults and a maker of users.
class RoomDataTest : public RoomTest
{
protected:
    // Reads the store as text, so a test sees the exact form a value was saved in: "256" stays
    // distinct from "1", though both came from a flag.
    QString stored(const char *key) const
    {
        return UserDefaults::standardUserDefaults().stringForKey(QString::fromLatin1(key));
    }

    // Returned by value, while setMyUser takes a pointer: a test keeps the result in a local and
    // sets the pointer back to null before the local goes out of scope. The id 5 and the markup in
    // the name are what the class report test looks for.
    UserInfo me(int32_t role)
    {
        UserInfo user;
        user.m_userId = 5;
        user.m_name = "<i>小红</i>";
        user.m_role = role;
        user.m_status = UserStatus::HasMicrophone;
        return user;
    }
};

// The class settings are the room state's, which the controller derives from.
using Flag = bool (RoomState::*)() const;
using Shown = VideoSettingWindow::Flag;

} // namespace

// For each setting, a 1 must turn on the property, the open window's flag and its check box, and
// must be stored; a 0x100 must then turn all of them off again.
TEST_F(RoomDataTest, EachClassSettingReachesThePropertyTheTitleBarAndTheUserDefaults)
{
    const struct
    {
        const char *key;
        // Takes a getter that RoomState declares or inherits. A member pointer converts from base
        // to derived but not back, so a getter declared in RoomViewController itself would not
        // compile here.
        Flag property;
        Shown shown;
        const char *defaultsKey;
    } rows[] = {
        {"class.config.auto.record",
         &RoomViewController::autoRecoder,
         VideoSettingWindow::AutoRecoder,
         "autoRecoder"},
        {"class.config.auto.stoprecord",
         &RoomViewController::autoEndRecoder,
         VideoSettingWindow::AutoEndRecoder,
         "autoEndRecoder"},
        {"class.config.auto.endring",
         &RoomViewController::autoEndRinging,
         VideoSettingWindow::AutoEndRinging,
         "autoEndRinging"},
        {"class.config.auto.ring",
         &RoomViewController::autoRinging,
         VideoSettingWindow::AutoRinging,
         "autoRinging"},
        {"class.config.auto.report",
         &RoomViewController::popStuRepoder,
         VideoSettingWindow::PopStuRepoder,
         "popStuRepoder"},
        {"class.config.seat.with.race",
         &RoomViewController::responder,
         VideoSettingWindow::Responder,
         "responder"},
        {"class.config.anno.with.seat",
         &RoomViewController::anno,
         VideoSettingWindow::Anno,
         "anno"},
        {"class.config.seat.with.hand",
         &RoomViewController::handUp,
         VideoSettingWindow::HandUp,
         "handUp"},
        {"class.config.force.top",
         &RoomViewController::lockScreen,
         VideoSettingWindow::LockScreen,
         "lockScreen"},
        {"class.config.preview.doc",
         &RoomViewController::previewDoc,
         VideoSettingWindow::PreviewDoc,
         "previewDoc"},
        {"class.config.praise.enable",
         &RoomViewController::enablePraise,
         VideoSettingWindow::EnablePraise,
         "enablePraise"},
    };
    // The teacher's settings window shows each setting while it is open.
    auto *settings = new VideoSettingWindow;
    // The test hands the window to the title view and not to the controller, so a value sent to
    // the controller has to find the window by way of the title view.
    titleView->setVideoSettingWindow(settings);
    settings->show();
    // True needs both the window's flag and the picture of its check box to be on, so a true
    // result covers the two together; a false one says that at least one of them is off.
    const auto shown = [settings](Shown flag) {
        return settings->flag(flag) && DeviceSettingsWindow::checkShown(settings->checkBox(flag));
    };
    for (const auto &row : rows) {
        room->OnRoomData(row.key, 1);
        EXPECT_TRUE((room->*row.property)()) << row.key;
        EXPECT_TRUE(shown(row.shown)) << row.key;
        EXPECT_EQ(stored(row.defaultsKey), "1") << row.key;

        // A flag is the low byte of the value; the user default keeps the whole value.
        room->OnRoomData(row.key, 0x100);
        // 0x100 is 256, whose low byte is 0, so the flag reads off although the number is not
        // zero. A plain test against zero would turn it on here.
        EXPECT_FALSE((room->*row.property)()) << row.key;
        EXPECT_FALSE(shown(row.shown)) << row.key;
        EXPECT_EQ(stored(row.defaultsKey), "256") << row.key;
    }

    // Closed, the window is left as it was until it opens again.
    settings->hide();
    // The loop left this setting off with its last 0x100, so a window that still followed the room
    // while hidden would now show it on.
    room->OnRoomData("class.config.auto.record", 1);
    EXPECT_FALSE(shown(VideoSettingWindow::AutoRecoder));
}

// The number received may be an index or a rate in frames per second, and the property and the
// user defaults must both hold the index.
TEST_F(RoomDataTest, TheFrameRateIsKeptAsItsIndexEverywhere)
{
    // 0 and 2 pass through as indexes, while 15, 20, 25 and 30 become 0, 1, 2 and 2. As 25 and 30
    // share an index, the rate received cannot be read back from what is stored.
    const struct
    {
        int64_t received;
        int64_t index;
    } cases[] = {{0, 0}, {2, 2}, {15, 0}, {20, 1}, {25, 2}, {30, 2}};
    for (const auto &c : cases) {
        room->OnRoomData("video.fps.index", c.received);
        EXPECT_EQ(room->fps(), c.index) << c.received;
        EXPECT_EQ(stored("fps"), QString::number(c.index)) << c.received;
    }
    // The next start reads back the index it stored.
    room->OnRoomData("video.fps.index", 20);
    // The 20 was stored as "1". A controller that stored the rate itself, or converted the stored
    // index a second time as if it were a rate, could come up with another number here.
    RoomViewController next("RoomViewController");
    EXPECT_EQ(next.fps(), 1);
}

// Builds one controller on an empty store, one on a store full of values that differ from the
// defaults, and one for each odd text, since the values are read at construction.
TEST_F(RoomDataTest, SettingsAreRestoredFromTheUserDefaultsWithTheirDefaults)
{
    const struct
    {
        const char *key;
        Flag flag;
        bool byDefault;
    } flags[] = {
        {"handUp", &RoomViewController::handUp, false},
        {"responder", &RoomViewController::responder, true},
        {"anno", &RoomViewController::anno, true},
        {"autoRecoder", &RoomViewController::autoRecoder, true},
        {"autoRinging", &RoomViewController::autoRinging, false},
        {"autoEndRinging", &RoomViewController::autoEndRinging, false},
        {"autoEndRecoder", &RoomViewController::autoEndRecoder, true},
        {"popStuRepoder", &RoomViewController::popStuRepoder, true},
        {"autoEndClass", &RoomViewController::autoEndClass, true},
        {"lockScreen", &RoomViewController::lockScreen, false},
        {"enablePraise", &RoomViewController::enablePraise, true},
        {"automaticGain", &RoomViewController::automaticGain, false},
        {"enableFlipp", &RoomViewController::enableFlipp, false},
        {"enableMirror", &RoomViewController::enableMirror, false},
    };
    const auto numbers = [](const RoomViewController &c) {
        return std::vector<int64_t>{c.resolutionIndex(), c.fps(), int64_t(c.endClassTime())};
    };
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    {
        // First start: nothing stored.
        RoomViewController first("RoomViewController");
        // Holds as long as the store has none of these keys when the test begins; a value left
        // behind by another test would show up here as a wrong default.
        for (const auto &f : flags)
            EXPECT_EQ((first.*f.flag)(), f.byDefault) << f.key;
        // In the order of the helper above: resolution index 1, frame rate index 1, and 5 minutes
        // to the end of class.
        EXPECT_EQ(numbers(first), (std::vector<int64_t>{1, 1, 5}));
        EXPECT_FALSE(first.previewDoc());
        EXPECT_EQ(first.timeIndex(), 1);
    }
    // A stored value wins over the default, whichever way it goes.
    for (const auto &f : flags)
        defaults.setObject(QString::fromLatin1(f.key), f.byDefault ? "0" : "1");
    // Stored as on so that the later check means something: the next controller must come up with
    // the preview off although the store says otherwise.
    defaults.setObject("previewDoc", "1");
    defaults.setObject("resolutionIndex", "3");
    defaults.setObject("fps", "2");
    defaults.setObject("endClassTime", "45");
    {
        // Inside this block the name hides the fixture's stored() helper, so the user defaults
        // cannot be read through it here.
        RoomViewController stored("RoomViewController");
        for (const auto &f : flags)
            EXPECT_EQ((stored.*f.flag)(), !f.byDefault) << f.key;
        EXPECT_EQ(numbers(stored), (std::vector<int64_t>{3, 2, 45}));
        // Not restored: it follows the room.
        EXPECT_FALSE(stored.previewDoc());
    }
    // An empty text takes the default; a text that is no number reads as 0.
    const struct
    {
        const char *text;
        int64_t endClassTime;
    } minutes[] = {{"", 5}, {"abc", 0}, {"30min", 30}};
    // "30min" gives 30 because the leading digits count, and "abc" gives 0 because there are none.
    // The empty text gives 5, the same as a key that was not stored at all.
    for (const auto &m : minutes) {
        defaults.setObject("endClassTime", m.text);
        RoomViewController next("RoomViewController");
        EXPECT_EQ(int64_t(next.endClassTime()), m.endClassTime) << m.text;
    }
}

// Switching the wall on must hide the floating video, clear the id it was showing and remember
// where it stood.
TEST_F(RoomDataTest, TheVideoWallDocksTheFloatingVideo)
{
    VideoPreviewWindow preview("VideoPreviewWindow", QRect(200, 150, 507, 350));
    room->setVideoPrewviewWindow(&preview);
    // An id other than 0 is needed first, or the check for 0 after the switch would pass without
    // anything having been cleared.
    preview.setPreviewId(7);
    preview.show();

    room->OnRoomData("video.layout.switch", 1);

    EXPECT_TRUE(room->isWallMode());
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.previewId(), 0);
    // Compared with the window's actual geometry and not with the numbers given above, since a
    // window system may place a shown window elsewhere.
    EXPECT_EQ(room->floatWindowRect(), QRectF(preview.geometry()));
    // The preview is a local of this test, so the controller must let go of its pointer before the
    // window is destroyed.
    room->setVideoPrewviewWindow(nullptr);
}

TEST_F(RoomDataTest, VideoAndEndOfClassNumbers)
{
    room->OnRoomData("video.resolution.index", 3);
    EXPECT_EQ(room->resolutionIndex(), 3);
    EXPECT_EQ(stored("resolutionIndex"), "3");

    // No settings window exists yet, so the minutes have to reach the property and the store
    // without one.
    room->OnRoomData("class.config.live.lapse.stop.mins", 45);
    EXPECT_EQ(room->endClassTime(), 45u);
    EXPECT_EQ(stored("endClassTime"), "45");
    EXPECT_EQ(titleView->videoSettingWindow(), nullptr);
    auto *settings = new VideoSettingWindow;
    titleView->setVideoSettingWindow(settings);
    // The same 45 again: the controller already holds it, yet the newly attached window must still
    // be told, so an unchanged value may not be skipped.
    room->OnRoomData("class.config.live.lapse.stop.mins", 45);
    EXPECT_EQ(settings->timeBtn()->text(), "45");

    // 0x101 is 257 with a low byte of 1, so the flag is on. Unlike the flags in the table test,
    // which store the whole number, this one is stored as "1".
    room->OnRoomData("class.config.live.lapse.stop", 0x101);
    EXPECT_TRUE(room->autoEndClass());
    EXPECT_EQ(stored("autoEndClass"), "1");
    EXPECT_TRUE(DeviceSettingsWindow::checkShown(settings->endClassBtn()));
    room->OnRoomData("class.config.live.lapse.stop", 0);
    EXPECT_FALSE(DeviceSettingsWindow::checkShown(settings->endClassBtn()));
    EXPECT_FALSE(settings->flag(VideoSettingWindow::AutoEndClass));
}

// Status 0 is taken silently, 1 starts the class and 2 ends it, the last two with one broadcast
// each.
TEST_F(RoomDataTest, TheClassStatusIsAnnouncedOnlyWhenItStartsOrEnds)
{
    UserInfo teacher = me(UserRole::Teacher);
    room->setMyUser(&teacher);

    room->OnRoomData("quorvel_status", 0);
    EXPECT_EQ(room->isStart(), 0);
    EXPECT_TRUE(broadcasts.isEmpty());

    room->OnRoomData("quorvel_status", 1);
    EXPECT_EQ(room->isStart(), 1);
    EXPECT_EQ(titleView->classBtn()->text(), "下课");
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->recordBtn()), "录制-未开始");
    // The whole list is compared, so a second announcement, or one left over from status 0, would
    // fail here.
    EXPECT_EQ(broadcasts, QStringList{"上课啦，请认真听讲哦"});
    EXPECT_EQ(room->messageArray().value(0), "上课啦，请认真听讲哦");
    EXPECT_EQ(child->brocastMsgTF()->text(), "上课啦，请认真听讲哦");

    // The teacher side gets only the text at the end; no class report.
    room->OnRoomData("quorvel_status", 2);
    EXPECT_EQ(room->isStart(), 2);
    EXPECT_EQ(broadcasts.value(1), "下课啦，下次再见哦～");
    EXPECT_FALSE(room->studentReport());
    // The user is a local of this test; the controller must not keep its address after the return.
    room->setMyUser(nullptr);
}

TEST_F(RoomDataTest, AStudentGetsTheClassReportAtTheEnd)
{
    UserInfo student = me(0);
    room->setMyUser(&student);
    // Set outright, so the test does not lean on the default or on a value in the store.
    room->setPopStuRepoder(true);

    // The end arrives without a start before it, so the report may not depend on the controller
    // having seen the class begin.
    room->OnRoomData("quorvel_status", 2);

    ASSERT_TRUE(room->studentReport());
    EXPECT_TRUE(room->studentReport()->isVisible());
    ASSERT_TRUE(room->studentReport()->userInfo());
    EXPECT_EQ(room->studentReport()->userInfo()->m_userId, 5);
    // The name is shown as the text it is.
    EXPECT_EQ(room->studentReport()->nameLabel()->text(), "<i>小红</i>");
    // The text of a label reads back the same whether or not its markup is rendered, so the format
    // has to be checked as well.
    EXPECT_EQ(room->studentReport()->nameLabel()->textFormat(), Qt::PlainText);
    room->setMyUser(nullptr);
}

TEST_F(RoomDataTest, ChatModeOpensAndClosesTheStudentsChat)
{
    room->OnRoomData("chat.mode", 0);
    EXPECT_FALSE(ChatDataManager::sharedInstanced()->isAllowAllStuChat());
    room->OnRoomData("chat.mode", 1);
    EXPECT_TRUE(ChatDataManager::sharedInstanced()->isAllowAllStuChat());
    // One broadcast for closing the chat and one for opening it; the change is announced in both
    // directions.
    EXPECT_EQ(broadcasts.size(), 2);
}

TEST_F(RoomDataTest, ThePreviewSettingTellsAStudent)
{
    UserInfo student = me(0);
    room->setMyUser(&student);
    room->OnRoomData("class.config.preview.doc", 1);
    EXPECT_EQ(room->tipsArray().value(0), "文档预览功能已开启，您可以查看黑板和文档啦");
    EXPECT_EQ(child->tipsLabel()->text(), "文档预览功能已开启，您可以查看黑板和文档啦");
    // The first tip is still in the list when this one comes, so the new tip lands at index 1.
    room->OnRoomData("class.config.preview.doc", 0);
    EXPECT_EQ(room->tipsArray().value(1), "文档预览功能已关闭，您暂时不能查看黑板和文档啦");
    room->setMyUser(nullptr);
}

// The status is matched with its exact case: "End" gives a tip while "end" gives none.
TEST_F(RoomDataTest, TheFaultReportResultIsATip)
{
    const struct
    {
        const char *status;
        const char *tip; // none when empty
    } cases[]
        = {{"Play", ""}, {"End", "故障报告发送成功"}, {"Fail", "故障报告发送失败"}, {"end", ""}};
    for (const auto &c : cases) {
        // Tips pile up from case to case, so each case is measured by how far the list grows and
        // not by its length.
        const qsizetype before = room->tipsArray().size();
        room->postLogStatus(c.status);
        if (*c.tip) {
            // Stops the test when no tip was added, because taking the last element of an empty
            // list is undefined.
            ASSERT_EQ(room->tipsArray().size(), before + 1) << c.status;
            EXPECT_EQ(room->tipsArray().constLast(), QString::fromUtf8(c.tip));
        } else {
            EXPECT_EQ(room->tipsArray().size(), before) << c.status;
        }
    }
    // "End" came before "Fail" in the table, so its tip is the one on show while the other waits.
    EXPECT_EQ(child->tipsLabel()->text(), "故障报告发送成功") << "the first tip shows first";
}

TEST_F(RoomDataTest, KnownAndUnknownKeysThatNeedNothingChangeNothing)
{
    // Read before the keys are sent and compared afterwards, so the check holds whatever the store
    // contained at the start.
    const QString before = stored("handUp");
    for (const char *key : {"class.mode",
                            "user.rostrum",
                            "asker.anno",
                            "qa.mode",
                            "user.asker",
                            "user.asker.12",
                            "no.such.key",
                            "class.config.unknown"})
        room->OnRoomData(key, 1);
    EXPECT_EQ(room->isStart(), 0);
    EXPECT_FALSE(room->handUp());
    EXPECT_EQ(stored("handUp"), before);
    EXPECT_TRUE(broadcasts.isEmpty());
}

TEST_F(RoomDataTest, AnEmptySeatListStillTellsTheCoordinatorOnce)
{
    int seatUpdates = 0;
    NotificationCenter::defaultCenter().addObserver(
        room, NotificationNames::TeacherSeatUpdate, [&](const QVariantMap &) { ++seatUpdates; });

    // An empty list is still news: the seat may just have been vacated, so it must be recorded and
    // announced like any other.
    room->OnRoomDataKey("attende_video_seat", "");

    EXPECT_EQ(room->askerIdStr(), "");
    // A null QString also compares equal to "", so the check above cannot tell the two apart and
    // this one is needed.
    EXPECT_FALSE(room->askerIdStr().isNull());
    EXPECT_EQ(room->oneKeyAskIdStr(), "");
    // The empty list is kept as "0" in the stage controller's dictionary, not as an empty text.
    EXPECT_EQ(room->stageController()->askerUserDic().value("attende_video_seat"), "0");
    EXPECT_EQ(seatUpdates, 1);

    room->OnRoomDataKey("teacher_video_seat", "11,22");
    EXPECT_EQ(room->rostrumIdStr(), "11,22");
    // The controller keeps the full list "11,22", while the stage controller's dictionary holds
    // the single id 22 for the same key.
    EXPECT_EQ(room->stageController()->stageUserDic().value("teacher_video_seat"), "22");
    EXPECT_EQ(seatUpdates, 2);

    // Without its start the count-down is no count-down.
    room->OnRoomDataKey("class_end_countdown", "{\"duration\":300}");
    // Asks whether the label would show if the title view did, so the result does not depend on
    // the title view being on screen.
    EXPECT_FALSE(titleView->endRemindLabel()->isVisibleTo(titleView));
}

// The same call takes numbers and texts, and some keys come in either form: the user's id arrives
// below first as the number 1234 and later as the text "4321", and both end up as a number.
TEST_F(RoomDataTest, SiteSettingsAreTakenAndAlwaysAnsweredYes)
{
    EXPECT_TRUE(room->OnSettingSet("site.id", 7));
    EXPECT_EQ(room->postService()->userSiteId(), 7);
    EXPECT_TRUE(room->OnSettingSet("training.user.my.id", 1234));
    EXPECT_EQ(room->postService()->myUsrId(), 1234);
    EXPECT_TRUE(room->OnSettingSet("chat.disable.attendee.private", 1));
    // The key says what is forbidden and the property what is allowed, so a 1 gives false and a 0
    // gives true.
    EXPECT_FALSE(room->attendeePrivate());
    EXPECT_TRUE(room->OnSettingSet("chat.disable.attendee.private", 0));
    EXPECT_TRUE(room->attendeePrivate());
    EXPECT_TRUE(room->OnSettingSet("record.remind.interval", 9));
    EXPECT_EQ(room->recordRemindTime(), 9);
    EXPECT_TRUE(room->OnSettingSet("def.lock.scr.config", 1));
    EXPECT_TRUE(room->lockScreen());
    // The site's lock setting ends in the same property and the same stored key as
    // class.config.force.top, so whichever comes later wins.
    EXPECT_EQ(stored("lockScreen"), "1");
    EXPECT_TRUE(room->OnSettingSet("orvandale.auto.upseat", 1));
    EXPECT_TRUE(room->isAutoGoState());
    EXPECT_TRUE(room->OnSettingSet("vote.enable", 1));

    EXPECT_TRUE(room->OnSettingSet("diagnose.upload.url", std::string("https://diag.example/up")));
    EXPECT_EQ(room->postService()->postUrl().toString(), "https://diag.example/up");
    // An address that is not a web address is not taken.
    EXPECT_TRUE(room->OnSettingSet("diagnose.upload.url", std::string("file:///etc/passwd")));
    // The rejected address must leave the earlier one in place, which is why a valid one is set
    // first. The answer is still yes, so the caller learns nothing of the refusal.
    EXPECT_EQ(room->postService()->postUrl().toString(), "https://diag.example/up");
    EXPECT_TRUE(room->OnSettingSet("web.api.url", std::string("https://api.example")));
    EXPECT_EQ(room->postService()->webApiUrl(), "https://api.example");
    EXPECT_TRUE(room->OnSettingSet("training.user.my.name", std::string("王老师")));
    EXPECT_EQ(room->postService()->myName(), "王老师");
    EXPECT_TRUE(room->OnSettingSet("training.class.id", std::string("1001")));
    EXPECT_EQ(room->postService()->confId(), "1001");
    EXPECT_TRUE(room->OnSettingSet("training.user.my.id", std::string("4321")));
    EXPECT_EQ(room->postService()->myUsrId(), 4321);
    EXPECT_TRUE(room->OnSettingSet("training.class.name", std::string("<b>物理</b>")));
    EXPECT_EQ(room->postService()->confName(), "<b>物理</b>");
    EXPECT_EQ(titleView->classNameField()->text(), "<b>物理</b>");
    EXPECT_EQ(titleView->classNameField()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(room->OnSettingSet("url.popup.before.leaving", std::string("https://bye.example")));
    EXPECT_EQ(room->leavePopUrl(), "https://bye.example");
    EXPECT_TRUE(room->OnSettingSet("pic.server.address", std::string("https://pic.example")));
    EXPECT_EQ(room->baseURL(), "https://pic.example");
    EXPECT_TRUE(room->OnSettingSet("pic.upload.url", std::string("https://up.example/u")));
    // A question mark is added to the address received, so that query parameters can follow it
    // directly.
    EXPECT_EQ(room->scanURL(), "https://up.example/u?");
    EXPECT_TRUE(room->OnSettingSet("host.password", std::string("secret")));
}

TEST_F(RoomDataTest, SettingQueries)
{
    // A query for a number is answered no, even for a key that the text form below does answer.
    EXPECT_FALSE(room->OnSettingQuery("app.version", 3));
    std::string version;
    EXPECT_TRUE(room->OnSettingQuery("app.version", version));
    EXPECT_EQ(version, AppVersion::bundleVersion().toStdString());
    std::string other = "untouched";
    // An unknown key is answered yes with the text untouched, so a caller has to give the text a
    // meaningful value beforehand.
    EXPECT_TRUE(room->OnSettingQuery("something.else", other));
    EXPECT_EQ(other, "untouched");
}

// The teacher's entry must send each setting once and in a fixed order, then mark the class so
// that the sending is not repeated.
TEST_F(RoomDataTest, TheFirstTeacherPublishesTheClassSettingsOnceAndStudentsNever)
{
    // These two must be stored before the controller is rebuilt below. They differ from the
    // defaults of 0 and 1, so the list heard shows that the stored values go out and not the
    // built-in ones.
    UserDefaults::standardUserDefaults().setObject("handUp", "1");
    UserDefaults::standardUserDefaults().setObject("resolutionIndex", "2");
    RoomPeer &student = openPeer(7, "小明", "student");
    RoomViewController *oldRoom = room;
    // A controller made now reads the stored settings.
    room = new RoomViewController("RoomViewController", window->contentView());
    // The old controller goes only once the new one exists, and the new one is then given the
    // title view, which it does not receive through its constructor.
    delete oldRoom;
    room->setTitleView(titleView);
    enter(1, "王老师", "teacher");
    // Waits for at least 15 messages so that a half-received list is not compared; the exact
    // comparison after it catches a surplus, a wrong value or a changed order.
    ASSERT_TRUE(waitFor([&] { return student.heard("OnRoomData").size() >= 15; }));

    EXPECT_EQ(student.heard("OnRoomData"),
              (std::vector<std::string>{"OnRoomData class.config.auto.record=1",
                                        "OnRoomData class.config.auto.ring=0",
                                        "OnRoomData class.config.auto.stoprecord=1",
                                        "OnRoomData class.config.auto.endring=0",
                                        "OnRoomData class.config.auto.report=1",
                                        "OnRoomData class.config.seat.with.race=1",
                                        "OnRoomData class.config.anno.with.seat=1",
                                        "OnRoomData class.config.seat.with.hand=1",
                                        "OnRoomData class.config.force.top=0",
                                        "OnRoomData class.config.preview.doc=0",
                                        "OnRoomData class.config.praise.enable=1",
                                        "OnRoomData video.resolution.index=2",
                                        "OnRoomData video.fps.index=1",
                                        "OnRoomData class.config.live.lapse.stop.mins=5",
                                        "OnRoomData class.config.live.lapse.stop=1"}));
    // Bit 0 of the entrance bits marks the settings as published, and here it is read from the
    // student's side.
    EXPECT_TRUE(student.client->RoomNewEntranceBitGet(0));

    // With bit 0 set, nothing is published again.
    student.events.clear();
    room->OnRoomNewEntranceBitData(1);
    // Gives a repeated publication time to arrive; without it the empty check could pass too
    // early.
    settle();
    EXPECT_TRUE(student.heard("OnRoomData").empty());
}

// Every row of the settings table goes the whole way: from the user defaults into the controller,
// out to the class as room data, and back from the room data into the controller and the user
// defaults, from which the next start takes it.
TEST_F(RoomDataTest, EveryClassSettingGoesFromTheUserDefaultsToTheRoomAndBack)
{
    // For each setting a value other than its default: a flag turned over, a number one more.
    const auto otherThanDefault = [](const ClassSettingRow &row) -> int64_t {
        // Both flag forms turn over by subtraction, 0 to 1 and 1 to 0. A number moves up by one,
        // so the 5 minutes to the end of class become 6.
        const bool flag = row.form == SettingForm::Flag || row.form == SettingForm::ByteFlag;
        return flag ? 1 - row.byDefault : row.byDefault + 1;
    };
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        if (row.restored)
            defaults.setObject(row.defaultsKey, QString::number(otherThanDefault(row)));
    }
    RoomPeer &assistant = openPeer(2, "李助教", "assistant");
    RoomViewController *oldRoom = room;
    room = new RoomViewController("RoomViewController", window->contentView());
    delete oldRoom;
    room->setTitleView(titleView);

    // The expected messages are built in the order of the table's rows, so the comparison below
    // checks the order of publishing as well as the values.
    std::vector<std::string> published;
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        // A setting that is not restored follows the room alone and starts at its default.
        const int64_t restored = row.restored ? otherThanDefault(row) : row.byDefault;
        EXPECT_EQ(room->classSetting(row.setting), restored) << row.defaultsKey;
        if (row.roomDataKey)
            published.push_back(std::string("OnRoomData ") + row.roomDataKey + "="
                                + std::to_string(restored));
    }

    enter(1, "王老师", "teacher");
    ASSERT_TRUE(waitFor([&] { return assistant.heard("OnRoomData").size() >= published.size(); }));
    EXPECT_EQ(assistant.heard("OnRoomData"), published);

    // The room says the defaults again.
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        // The restored settings now differ from their defaults, so seeing a default in the
        // controller again proves that the value came back from the room. Rows without a room data
        // key are not sent.
        if (row.roomDataKey) {
            EXPECT_TRUE(assistant.client->RoomSetData(row.roomDataKey, row.byDefault))
                << row.roomDataKey;
        }
    }
    // The values arrive one by one, so the wait ends only when every row with a room data key is
    // back at its default.
    const auto echoed = [&] {
        for (const ClassSettingRow &row : ClassSettings::rows()) {
            if (row.roomDataKey && room->classSetting(row.setting) != row.byDefault)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitFor(echoed));
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        // A row with a key was overwritten by the default the room sent; a row without one was out
        // of the room's reach and keeps the value stored at the start.
        const int64_t kept = row.roomDataKey ? row.byDefault : otherThanDefault(row);
        EXPECT_EQ(stored(row.defaultsKey), QString::number(kept)) << row.defaultsKey;
    }

    // Built from the store as it now stands, so it shows that what the room said last is what the
    // next start uses.
    RoomViewController next("RoomViewController");
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        if (row.restored) {
            const int64_t kept = row.roomDataKey ? row.byDefault : otherThanDefault(row);
            EXPECT_EQ(next.classSetting(row.setting), kept) << row.defaultsKey;
        }
    }
}

TEST_F(RoomDataTest, AStudentEnteringFirstPublishesNothing)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    // Drops what the teacher heard on opening, so that the check below covers the time from the
    // student's entry on.
    teacher.events.clear();
    enter(7, "小明", "student");
    settle();
    EXPECT_TRUE(teacher.heard("OnRoomData").empty());
    // The bit must stay clear as well: setting it without publishing would mark the settings as
    // sent when nobody had received them.
    EXPECT_FALSE(teacher.client->RoomNewEntranceBitGet(0));
}
