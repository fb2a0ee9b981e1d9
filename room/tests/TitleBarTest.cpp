/*
 * Checks the title bar in two ways. The rule tests call its static functions or build a bare
 * CustomTitleView, so they need no room. The fixture tests join a RoomTest room, often with a peer
 * client, then drive the bar by clicks or direct calls and wait for the change to show in the room
 * state and in the peer's recorded events. Time comes from replaceable clocks and reports go to a
 * temporary folder, so lesson time, count-downs and filed reports can be compared exactly. The
 * clocks and the folder are process-wide settings, so the fixture sets them back after each test.
 */
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "bridge/RoomManager.h"
#include "room/ClockFieldPictures.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/AsView.h"
#include "tools/OverClsRmdWindowController.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Adds a private report folder and the clock clean-up to the room fixture. GoogleTest builds a new
// fixture object for each test, so the folder starts empty and classReports() sees just the
// reports of the running test.
class TitleBarTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
        // usable report folder.
        ASSERT_TRUE(tasks.isValid());
        pramox::setCacheFolder(tasks.path().toStdString());
    }

    void TearDown() override
    {
        // Undo the process-wide settings before the base class takes the room down. The clocks
        // matter most: a test may install a lambda that refers to its own local variable, and that
        // variable is already gone when TearDown runs.
        pramox::setCacheFolder({});
        pramox::setServiceClock(nullptr);
        pramox::setLessonClock(RoutineInstance(0), nullptr);
        RoomTest::TearDown();
    }

    // The class reports this client filed, with the status each carried ("class" tasks).
    QList<int> classReports() const
    {
        QFile file(tasks.filePath("behaviour-tasks.jsonl"));
        QList<int> statuses;
        // The file need not exist: when it cannot be opened the answer is an empty list, which
        // reads as no reports.
        if (!file.open(QIODevice::ReadOnly))
            return statuses;
        // The file holds one JSON object per line. The empty piece after the last line break
        // parses to an empty object, whose kind is not "class", so it is passed over like tasks of
        // another kind. The statuses keep the order of the file, which is why tests can compare
        // whole lists such as 1, 2.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject task = QJsonDocument::fromJson(line).object();
            if (task.value("kind").toString() == "class")
                statuses.append(task.value("action").toInt());
        }
        return statuses;
    }

    // One timeout of the timer, as when its interval has passed.
    static void tick(QTimer *timer) { ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout")); }

    // Asks the service for the presenter role and waits until the room itself reports it. Buttons
    // that depend on the role are to be checked after this, with setMyUserInfo called again.
    void becomePresenter()
    {
        RoomManager::shareRoomManager()->RoomSetPresentor(room->myUserId());
        ASSERT_TRUE(waitFor([this] { return room->isPresentor(); }));
    }

    // The folder is deleted with the fixture object, which happens after TearDown has pointed the
    // cache folder elsewhere.
    QTemporaryDir tasks;
};

} // namespace

// The cap applies to the hours alone: 3725 s is 1 h, 2 min and 5 s, while 360000 s is 100 h and
// shows 99 with the minutes and seconds still true. The largest 32-bit value is 1193046 h and 1695
// s over, so it ends in 28 15.
TEST(TitleBarRulesTest, TheClockShowsHoursMinutesAndSecondsAndNinetyNineAbove)
{
    const struct
    {
        uint32_t seconds;
        const char *shown;
    } cases[] = {
        {0, "00 00 00"},
        {3725, "01 02 05"},
        {359999, "99 59 59"},
        {360000, "99 00 00"},
        {4294967295u, "99 28 15"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomTitleView::clockGroups(c.seconds).join(' '), c.shown) << c.seconds;
}

// The start time is in milliseconds and the duration in seconds. With now at 1000000, a start at
// 970000 lies 30 s back and leaves 270 of 300. A start at 700000 leaves nothing, and one at
// 1005000 has not come yet; both give no value, as do text, fractions and numbers outside the
// 32-bit ranges.
TEST(TitleBarRulesTest, AnEndOfClassCountdownNeedsAnObjectWithWholeNumbers)
{
    // For the wrap row, the start is 10001 ms before the 32-bit counter returns to zero and now is
    // 20000 ms after it. That makes 30001 ms, counted as 30 whole seconds, so 270 are left.
    const uint32_t now = 1'000'000;
    const struct
    {
        const char *json;
        uint32_t now;
        std::optional<int32_t> left;
    } cases[] = {
        {R"({"currenttimer":970000,"duration":300})", now, 270},
        // Across the wrap of the 32-bit service time.
        {R"({"currenttimer":4294957295,"duration":300})", 20000, 270},
        {R"({"currenttimer":700000,"duration":300})", now, std::nullopt},
        {R"({"currenttimer":1005000,"duration":300})", now, std::nullopt},
        {R"({"duration":300})", now, std::nullopt},
        {R"({"currenttimer":"970000","duration":"300"})", now, std::nullopt},
        {R"({"currenttimer":970000.5,"duration":300})", now, std::nullopt},
        {R"({"currenttimer":-1,"duration":300})", now, std::nullopt},
        {R"({"currenttimer":4294967296,"duration":300})", now, std::nullopt},
        {R"({"currenttimer":970000,"duration":2147483648})", now, std::nullopt},
        {R"({"currenttimer":970000,"duration":2147483647})", now, 2147483617},
        {"[970000,300]", now, std::nullopt},
        {"300", now, std::nullopt},
        {"{", now, std::nullopt},
        {"", now, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomTitleView::endCountdownLeft(QString::fromUtf8(c.json), c.now), c.left)
            << c.json;
}

// The rows sit on both sides of each border: up to 40, from 41 to 70, and from 71 up. A higher
// level gives a lower picture number.
TEST(TitleBarRulesTest, NetworkLevelsPickThreePictures)
{
    const struct
    {
        uint8_t level;
        const char *picture;
    } cases[] = {
        {0, "网络3"}, {40, "网络3"}, {41, "网络2"}, {70, "网络2"}, {71, "网络1"}, {255, "网络1"}};
    // The level is cast for the failure message because a uint8_t would be streamed as a
    // character.
    for (const auto &c : cases)
        EXPECT_EQ(CustomTitleView::netImageName(c.level), c.picture) << int(c.level);
}

// The class button needs the teacher side and a class status other than 2; the presenter role does
// not matter for it. The record button stays after the class. The layout buttons need the
// presenter role too, and sharing hides them except in collaborative mode 2.
TEST(TitleBarRulesTest, TheControlsFollowTheRoleTheShareAndTheClass)
{
    const struct
    {
        const char *who;
        bool teacherSide, sharing;
        int64_t collaborativeMode, classStatus;
        bool presenter;
        bool classBtn, recordBtn, layoutBtns;
    } cases[] = {
        {"student presenter", false, false, 0, 1, true, false, false, false},
        {"teacher presenter", true, false, 0, 0, true, true, true, true},
        {"teacher not presenter", true, false, 0, 1, false, true, true, false},
        {"teacher after the class", true, false, 0, 2, true, false, true, true},
        {"teacher sharing", true, true, 0, 1, true, true, true, false},
        {"teacher sharing, class ended", true, true, 1, 2, true, false, true, false},
        {"teacher sharing the browser", true, true, 2, 1, true, true, true, true},
    };
    for (const auto &c : cases) {
        const auto shown = CustomTitleView::controlsFor(
            c.teacherSide, c.sharing, c.collaborativeMode, c.classStatus, c.presenter);
        EXPECT_EQ(shown.classBtn, c.classBtn) << c.who;
        EXPECT_EQ(shown.recordBtn, c.recordBtn) << c.who;
        EXPECT_EQ(shown.layoutBtns, c.layoutBtns) << c.who;
    }
}

TEST(TitleBarRulesTest, TheClassNameIsPlainElidedAndTheNetworkPictureFollows)
{
    CustomTitleView title(QRect(0, 0, 1280, 30));
    // The cap is not a plain minimum: 600 is cut to 500, but 500 still gets 10 added and gives
    // 510.
    EXPECT_EQ(CustomTitleView::classNameWidth(600), 500);
    EXPECT_EQ(CustomTitleView::classNameWidth(500), 510);

    // A name with markup in it must appear letter for letter, which the plain text format ensures.
    // The network picture starts where the field ends, so it moves with the length of the name.
    title.getClassName("<b>物理</b>");
    EXPECT_EQ(title.classNameField()->textFormat(), Qt::PlainText);
    EXPECT_LT(title.classNameField()->width(), 500);
    EXPECT_EQ(title.netImage()->x(), title.classNameField()->x() + title.classNameField()->width());

    // A name far too long for the field keeps its full text; the ellipsis (U+2026) exists just in
    // what is displayed. Code that reads text() therefore still gets the whole name.
    const QString longName(2000, QChar(u'课'));
    title.getClassName(longName);
    EXPECT_EQ(title.classNameField()->width(), 500);
    EXPECT_EQ(title.classNameField()->text(), longName);
    EXPECT_TRUE(title.classNameField()->displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(title.netImage()->x(), title.classNameField()->x() + 500);
}

// A clock tick shows a picture of its field drawn once for that text: it must be what the label
// itself paints, in the clock's colours and in the count-down's.
TEST(TitleBarRulesTest, AClockFieldsPictureIsWhatTheLabelPaints)
{
    CustomTitleView title(QRect(0, 0, 1280, 30));
    title.resize(1280, 30);
    QLabel *seconds = title.secField();
    // With an empty label both pictures would be empty and would compare equal, so the test would
    // prove nothing.
    ASSERT_FALSE(seconds->size().isEmpty());
    for (const char *text : {"07", "59"}) {
        seconds->setText(QString::fromLatin1(text));
        // QImage compares equal only when the formats agree, so the grabbed picture is converted
        // to the format of the drawn one.
        const QImage painted
            = seconds->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(ClockFieldPictures::drawnAsLabel(seconds), painted) << text;
    }
    // The same label is drawn again with a changed palette, so a picture that ignored the label's
    // text colour would fail here.
    QPalette red = seconds->palette();
    red.setColor(QPalette::WindowText, QColor("#EA494B"));
    seconds->setPalette(red);
    EXPECT_EQ(ClockFieldPictures::drawnAsLabel(seconds),
              seconds->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The tick's pictures are put together from digits drawn once: each is the one the label would
// paint, for every text a clock field shows, in both colours; a text that is not two digits is
// drawn whole.
TEST(TitleBarRulesTest, AClockFieldsPicturePutTogetherFromDigitsIsTheOneDrawn)
{
    CustomTitleView title(QRect(0, 0, 1280, 30));
    title.resize(1280, 30);
    QLabel *seconds = title.secField();
    ClockFieldPictures pictures;
    // Asks whether this label's pictures can be composed from single digits. If they could not,
    // the comparisons below would hold without testing the composed pictures at all.
    ASSERT_TRUE(pictures.fromDigits(seconds));
    QPalette red = seconds->palette();
    red.setColor(QPalette::WindowText, QColor("#EA494B"));
    // The list copies both palettes before the loop changes the label, so the first round uses the
    // original colours and the second the red ones. The same pictures object serves both rounds,
    // so digits kept from the first colour must not turn up in the second.
    for (const QPalette &palette : {seconds->palette(), red}) {
        seconds->setPalette(palette);
        ASSERT_TRUE(pictures.fromDigits(seconds));
        for (int value = 0; value < 100; ++value) {
            seconds->setText(QString::asprintf("%02d", value));
            EXPECT_EQ(pictures.picture(seconds), ClockFieldPictures::drawnAsLabel(seconds))
                << value;
        }
        // Every digit kept to its side: all the pictures above were put together.
        EXPECT_TRUE(pictures.fromDigits(seconds));
    }
    seconds->setText(QStringLiteral("--"));
    EXPECT_EQ(pictures.picture(seconds), ClockFieldPictures::drawnAsLabel(seconds));
}

// Covers the pop-over's life: entering the network picture shows it, leaving takes it away, and
// the content made by the factory outlives it. The made counter and the list of rates record what
// the title bar asks of that content.
TEST(TitleBarRulesTest, NetworkLevelsAndOnePopoverPerEntry)
{
    CustomTitleView title(QRect(0, 0, 1280, 30));
    title.show();
    for (auto [level, picture] : {std::pair{40, "网络3"},
                                  std::pair{41, "网络2"},
                                  std::pair{70, "网络2"},
                                  std::pair{71, "网络1"}}) {
        title.setCurrentNetWorkImage(level);
        EXPECT_EQ(CustomTitleView::imageNameOf(title.netImage()), picture) << level;
    }

    int made = 0;
    QList<std::pair<float, float>> rates;
    title.setNetDetailFactory([&] {
        ++made;
        return CustomTitleView::NetDetail{new QWidget, [&](float sent, float received) {
                                              rates.append({sent, received});
                                          }};
    });
    // The rates are set before any content exists. They must be remembered and handed over once,
    // as sent 2048 and received 512, when the first entry makes the content.
    title.setBpsSend(2048);
    title.setBpsRecv(512);
    title.mouseEnteredNetImage();
    QPointer<CustomPopOver> first = title.netPopover();
    // A second entry without an exit between must keep the open pop-over: the factory count stays
    // 1 and the pointer is the same.
    title.mouseEnteredNetImage();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(title.netPopover(), first.data());
    EXPECT_EQ(rates, (QList<std::pair<float, float>>{{2048.f, 512.f}}));

    title.mouseExitedNetImage();
    EXPECT_FALSE(title.netPopover());
    // The content stays and keeps taking the rates while no pop-over shows.
    title.setnetWorkData(100, 200);
    EXPECT_EQ(rates.size(), 2);
    // The new pop-over takes over the existing content widget, so the factory is not called again
    // and the content has to be visible once more.
    title.mouseEnteredNetImage();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(title.netPopover());
    EXPECT_EQ(title.netPopover()->contentViewController(), title.netDetailVC());
    EXPECT_TRUE(title.netDetailVC()->isVisible());
}

TEST_F(TitleBarTest, TheRoleDecidesTheButtonsAndOnlyThePresenterSwitchesLayouts)
{
    // The teacher is not yet the presenter here, so the class and record buttons show while the
    // layout button does not.
    enter(1, "王老师", "teacher");
    titleView->setMyUserInfo(1);
    EXPECT_TRUE(titleView->classBtn()->isVisibleTo(titleView));
    EXPECT_TRUE(titleView->recordBtn()->isVisibleTo(titleView));
    EXPECT_FALSE(titleView->mainBtn()->isVisibleTo(titleView));
    EXPECT_EQ(titleView->classBtn()->text(), "上课");

    becomePresenter();
    // The user info is set again so that the bar works out its buttons with the new presenter role
    // before they are checked.
    titleView->setMyUserInfo(1);
    EXPECT_TRUE(titleView->mainBtn()->isVisibleTo(titleView));
    EXPECT_TRUE(titleView->videoWallBtn()->isVisibleTo(titleView));
    EXPECT_EQ(titleView->mainBtn()->toolTip(), "演示模式");
    EXPECT_EQ(titleView->setBtn()->toolTip(), "音视频设置");
}

TEST_F(TitleBarTest, AStudentSeesNoClassRecordOrLayoutButtons)
{
    openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    titleView->setMyUserInfo(7);
    EXPECT_FALSE(titleView->classBtn()->isVisibleTo(titleView));
    EXPECT_FALSE(titleView->recordBtn()->isVisibleTo(titleView));
    EXPECT_FALSE(titleView->mainBtn()->isVisibleTo(titleView));
    EXPECT_TRUE(titleView->setBtn()->isVisibleTo(titleView));

    // Its settings button opens the student's window, once.
    titleView->setBtnClick();
    // The guarded pointer turns null if the window is deleted, so the later comparison proves that
    // the hidden window itself was shown again and not a new one.
    QPointer<StuVideoSettingWindow> settings = titleView->stuVideoSettingWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(settings->receivesDeviceEvents());
    EXPECT_EQ(titleView->videoSettingWindow(), nullptr);
    settings->hide();
    titleView->setBtnClick();
    EXPECT_EQ(titleView->stuVideoSettingWindow(), settings.data());
    EXPECT_TRUE(settings->isVisible());
}

// The teacher starts the class from the title bar; a student on another client sees it start
// and end. The class-ended report is filed once, when the end is confirmed.
TEST_F(TitleBarTest, TheTeacherStartsAndEndsTheClassAndTheStudentSeesIt)
{
    // The service time in milliseconds stands still unless the test moves it. Both clocks read
    // this one variable, so lesson time and count-down can be checked to the second.
    int64_t serviceNow = 1'765'000'000'000;
    pramox::setServiceClock([&serviceNow] { return serviceNow; });
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    // The client counts the lesson on from the service's word on the same clock.
    ASSERT_TRUE(pramox::setLessonClock(RoutineInstance(0), [&serviceNow] { return serviceNow; }));
    titleView->setMyUserInfo(1);
    // No automatic recording here: the start asks whether to record.
    RoomManager::shareRoomManager()->RoomSetData("class.config.auto.record", 0);
    RoomManager::shareRoomManager()->RoomSetData("class.config.auto.stoprecord", 0);
    // The two settings travel through the service, so the test waits until the room has taken them
    // before it starts the class.
    ASSERT_TRUE(waitFor([this] { return !room->autoRecoder() && !room->autoEndRecoder(); }));

    // One click has several effects: the button text changes at once, the status reaches the room
    // and the student through the service, a report with status 1 is filed and the record question
    // opens.
    QTest::mouseClick(titleView->classBtn(), Qt::LeftButton);
    EXPECT_EQ(titleView->classBtn()->text(), "下课");
    ASSERT_TRUE(waitFor(
        [&] { return room->isStart() == 1 && student.events.has("OnRoomData quorvel_status=1"); }));
    EXPECT_EQ(classReports(), QList<int>{1});
    ASSERT_TRUE(titleView->recordPopover());
    EXPECT_TRUE(
        titleView->recordPopover()->contentViewController()->inherits("RecordViewController"));

    // The lesson clock shows the lesson's time since the service started it.
    serviceNow += 3725 * 1000;
    // The time is refreshed on each try because the room may get the service's word later than the
    // click. The clock stands still, so repeated tries cannot run past 3725 s, shown as 01 02 05.
    EXPECT_TRUE(waitFor([this] {
        titleView->refreshLessionTime();
        return titleView->clockText() == "01 02 05";
    })) << titleView->clockText().toStdString();

    titleView->closeRepordView();

    // The end button opens one confirmation; cancelling ends nothing and files nothing.
    QTest::mouseClick(titleView->classBtn(), Qt::LeftButton);
    QPointer<OverClsRmdWindowController> confirmation = titleView->overClsRmdWindow();
    ASSERT_TRUE(confirmation);
    // Pressing the class button again while the question is open must not open a second one.
    titleView->classButtonClick();
    EXPECT_EQ(titleView->overClsRmdWindow(), confirmation.data());
    QTest::mouseClick(confirmation->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return confirmation.isNull(); }));
    EXPECT_FALSE(titleView->overClsRmdWindow());
    // Nothing can be waited for when nothing should happen, so pending events get time to arrive
    // before the test checks that no end was reported or sent.
    settle();
    EXPECT_EQ(classReports(), QList<int>{1});
    EXPECT_FALSE(student.events.has("OnRoomData quorvel_status=2"));

    // Confirmed, the class ends everywhere with the count-down of the automatic end. The title
    // bar counts it down by a one-second timer from the moment it shows it: its count is read
    // then, at every step of the waits, before that timer can have ticked more than once.
    int32_t shownFrom = -1;
    // Stores the first count seen and ignores later calls. It is called inside each wait because
    // the label may appear during any of them, and reading the count at the end would also measure
    // how long the waits took.
    const auto watchTheCountdown = [&] {
        if (shownFrom < 0 && titleView->endRemindLabel()->isVisibleTo(titleView))
            shownFrom = titleView->countTime();
    };
    titleView->classButtonClick();
    ASSERT_TRUE(titleView->overClsRmdWindow());
    QTest::mouseClick(titleView->overClsRmdWindow()->confirmButton(), Qt::LeftButton);
    watchTheCountdown();
    ASSERT_TRUE(waitFor([&] {
        watchTheCountdown();
        return room->isStart() == 2 && student.events.has("OnRoomData quorvel_status=2");
    }));
    EXPECT_EQ(classReports(), (QList<int>{1, 2}));
    ASSERT_TRUE(waitFor([&] {
        watchTheCountdown();
        return !student.heard("OnRoomDataKey class_end_countdown=").empty();
    }));
    // The count-down began at the service's time now: all of its 300 s are left.
    const std::string published = student.heard("OnRoomDataKey class_end_countdown=").front();
    // The published event has the form key=JSON, so the part after the equals sign goes to the
    // parser. The service clock has not moved since the end was confirmed, hence exactly 300.
    EXPECT_EQ(CustomTitleView::endCountdownLeft(
                  QString::fromStdString(published.substr(published.find('=') + 1)),
                  RoomManager::shareRoomManager()->RoomGetSvrTime()),
              300);
    ASSERT_TRUE(waitFor([&] {
        watchTheCountdown();
        return shownFrom >= 0;
    }));
    // The bar's own timer runs on real time, so one tick may have passed before the first reading:
    // 300 or 299 are both right.
    EXPECT_GE(shownFrom, 299);
    EXPECT_FALSE(titleView->classBtn()->isVisibleTo(titleView));

    // Ended: the button does nothing more.
    titleView->classButtonClick();
    EXPECT_FALSE(titleView->overClsRmdWindow());
    EXPECT_EQ(classReports(), (QList<int>{1, 2}));
}

TEST_F(TitleBarTest, ACountdownTurnsTheClockRedAndTicksOnTheServiceClock)
{
    pramox::setServiceClock([] { return int64_t(1'765'000'000'000); });
    enter(1, "王老师", "teacher");
    titleView->setMyUserInfo(1);
    // The service clock is fixed, so the start times below, given as offsets from this value, stay
    // exact for the whole test.
    const uint32_t now = RoomManager::shareRoomManager()->RoomGetSvrTime();

    // A start still to come is no count-down.
    titleView->refreshEndClassTime(
        QString::fromStdString(OverClsRmdWindowController::countdownJson(now + 5000, 300)));
    EXPECT_FALSE(titleView->endRemindLabel()->isVisibleTo(titleView));
    EXPECT_TRUE(titleView->classBtn()->isVisibleTo(titleView));

    // A start 30000 ms ago with a duration of 300 s leaves 270 s. The red label then takes the
    // place of the class button.
    titleView->refreshEndClassTime(
        QString::fromStdString(OverClsRmdWindowController::countdownJson(now - 30000, 300)));
    EXPECT_TRUE(titleView->endRemindLabel()->isVisibleTo(titleView));
    EXPECT_FALSE(titleView->classBtn()->isVisibleTo(titleView));
    EXPECT_EQ(titleView->hourField()->palette().color(QPalette::WindowText), QColor("#EA494B"));
    EXPECT_EQ(titleView->secField()->palette().color(QPalette::WindowText), QColor("#EA494B"));
    // 270 s left, shown one second less at each tick of the one-second timer. The test ticks it:
    // the event loop does not run here, so the timer never fires by itself.
    EXPECT_EQ(titleView->countTime(), 270);
    ASSERT_TRUE(titleView->timer());
    EXPECT_TRUE(titleView->timer()->isActive());
    EXPECT_EQ(titleView->timer()->interval(), 1000);
    tick(titleView->timer());
    // The first tick takes 270 to 269 s, which is 4 min 29 s.
    EXPECT_EQ(titleView->clockText(), "00 04 29");
    tick(titleView->timer());
    EXPECT_EQ(titleView->clockText(), "00 04 28");

    // At zero the count-down stops and stays at 00 00 00.
    titleView->refreshEndClassTime(
        QString::fromStdString(OverClsRmdWindowController::countdownJson(now - 299000, 300)));
    // A new count-down replaces the running one: 299 s of 300 have passed, so a single tick
    // reaches zero.
    EXPECT_EQ(titleView->countTime(), 1);
    ASSERT_TRUE(titleView->timer());
    tick(titleView->timer());
    // At zero the timer is gone, not just stopped, so callers must allow for a null timer. The
    // timer is also fetched anew after each refresh above instead of being kept in a variable.
    EXPECT_EQ(titleView->timer(), nullptr);
    EXPECT_EQ(titleView->clockText(), "00 00 00");
}

TEST_F(TitleBarTest, PausingTheLessonClockStopsItsTimer)
{
    enter(1, "王老师", "teacher");
    EXPECT_FALSE(titleView->isStar());
    // Each call flips between running and paused. A paused timer stays in place and is merely
    // inactive, unlike at the end of a count-down, where timer() becomes null.
    titleView->openOrCloseTimer();
    EXPECT_TRUE(titleView->isStar());
    EXPECT_TRUE(titleView->timer()->isActive());
    titleView->openOrCloseTimer();
    EXPECT_FALSE(titleView->isStar());
    EXPECT_FALSE(titleView->timer()->isActive());
    titleView->openOrCloseTimer();
    EXPECT_TRUE(titleView->timer()->isActive());
}

TEST_F(TitleBarTest, TheLayoutSwitchReachesBothClientsAndIsRefusedWhileSharing)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    // The layout buttons belong to the presenter, so the role has to be in place before the
    // clicks.
    becomePresenter();
    titleView->setMyUserInfo(1);

    QTest::mouseClick(titleView->videoWallBtn(), Qt::LeftButton);
    // The switch is complete when the local room has changed its mode and the student has received
    // the new value, so both are waited for.
    ASSERT_TRUE(waitFor([&] {
        return room->isWallMode() && student.events.has("OnRoomData video.layout.switch=1");
    }));
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->videoWallBtn()), "布局2-选中");
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->mainBtn()), "布局1-默认");
    EXPECT_TRUE(room->videoWallView()->isVisibleTo(room));
    EXPECT_FALSE(room->mainView()->isVisibleTo(room));

    QTest::mouseClick(titleView->mainBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        return !room->isWallMode() && student.events.has("OnRoomData video.layout.switch=0");
    }));
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->mainBtn()), "布局1-选中");
    EXPECT_TRUE(room->mainView()->isVisibleTo(room));

    // While my screen share runs the wall is refused with a tip; the main stage just does nothing.
    room->asView()->setAsBegin(true, 1);
    // The earlier switches are already in the student's record, so refusal is shown by this count
    // staying the same.
    const size_t switches = student.heard("OnRoomData video.layout.switch").size();
    titleView->switchVideoWallView();
    titleView->switchMainView();
    settle();
    // The main stage was asked for after the wall, so finding the wall's tip last also shows that
    // the main stage added no other tip.
    EXPECT_EQ(room->tipsArray().last(),
              "视频墙模式不支持桌面共享、辅助摄像头和协同浏览，请先结束或关闭");
    EXPECT_EQ(student.heard("OnRoomData video.layout.switch").size(), switches);
    // Ends the share so that the room is taken down without one running.
    room->asView()->setAsBegin(false, 0);
}

TEST_F(TitleBarTest, ASecondClickOnSettingsBringsTheSameWindowWithFreshValues)
{
    enter(1, "王老师", "teacher");
    titleView->setBtnClick();
    QPointer<VideoSettingWindow> settings = titleView->videoSettingWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(settings->receivesDeviceEvents());
    EXPECT_EQ(settings->timeBtn()->text(), "5");

    // While closed the window misses the changes; the next click shows them.
    settings->hide();
    // The changes are given straight to the room's handler, so no service round trip is needed.
    // The hidden window must still show the old ringing value just after.
    room->OnRoomData("class.config.auto.ring", 1);
    room->OnRoomData("class.config.live.lapse.stop.mins", 30);
    EXPECT_FALSE(
        DeviceSettingsWindow::checkShown(settings->checkBox(VideoSettingWindow::AutoRinging)));
    titleView->setBtnClick();
    EXPECT_EQ(titleView->videoSettingWindow(), settings.data());
    EXPECT_TRUE(settings->isVisible());
    // The drawn check mark and the stored flag are checked separately, since the window must
    // refresh both when it is shown again.
    EXPECT_TRUE(
        DeviceSettingsWindow::checkShown(settings->checkBox(VideoSettingWindow::AutoRinging)));
    EXPECT_TRUE(settings->flag(VideoSettingWindow::AutoRinging));
    EXPECT_EQ(settings->timeBtn()->text(), "30");
}

// No enter() comes first, so the role is not yet known and neither the teacher's nor the student's
// window may open.
TEST_F(TitleBarTest, TheSettingsButtonWaitsForTheJoin)
{
    titleView->setBtnClick();
    EXPECT_EQ(titleView->videoSettingWindow(), nullptr);
    EXPECT_EQ(titleView->stuVideoSettingWindow(), nullptr);
}
