#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"
#include "tools/ClassBell.h"
#include "tools/CountDownWindow.h"
#include "tools/OverClsRmdWindowController.h"
#include "tools/ReCountDownWindow.h"
#include "tools/StudentClassReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <vector>

#include <gtest/gtest.h>

// The display counts down once a second; at zero it rings once and ends the paper's time.
TEST(ToolWindowsTest, TheDisplayRingsAndEndsThePaperAtZero)
{
    int rings = 0;
    int ended = 0;
    ClassBell::setPlayer([&](const QByteArray &) { ++rings; });
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::VoteEndNoti, [&](const QVariantMap &) { ++ended; });

    ReCountDownWindow display;
    display.setCountTimeView(0);
    EXPECT_FALSE(display.running());
    display.setCountTimeView(2);
    EXPECT_EQ(display.shownText(), "00:02");
    display.tick();
    EXPECT_EQ(rings, 0);
    display.tick();
    display.tick();
    ClassBell::setPlayer(nullptr);
    EXPECT_EQ(display.shownText(), "00:00");
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(ended, 1);
}

// The commands' statuses: pause holds the time, reset shows nothing, close hides.
TEST(ToolWindowsTest, TheDisplayFollowsTheStatuses)
{
    ReCountDownWindow display;
    display.show();
    display.settimerStatus(1, 65);
    EXPECT_TRUE(display.running());
    EXPECT_EQ(display.shownText(), "01:05");
    display.settimerStatus(2, 30);
    EXPECT_FALSE(display.running());
    EXPECT_EQ(display.shownText(), "00:30");
    display.settimerStatus(3, 30);
    EXPECT_TRUE(display.shownText().isEmpty());
    display.settimerStatus(7, 10);
    EXPECT_TRUE(display.shownText().isEmpty());
    display.settimerStatus(0, 0);
    EXPECT_TRUE(display.isHidden());
}

// Each digit of the teacher's count-down wraps by itself, without carrying: tens of minutes and
// tens of seconds 0-5, minutes and seconds 0-9; the largest time is 59:59.
TEST(ToolWindowsTest, TheTeachersDigitsWrapWithoutCarrying)
{
    CountDownWindow window;
    EXPECT_EQ(window.shownText(), "01:00");
    const struct
    {
        std::vector<int> tags; // pressed in order from 01:00
        const char *shown;
    } cases[] = {
        {{101, 101, 101, 101, 101}, "51:00"},
        {{101, 101, 101, 101, 101, 101}, "01:00"}, // 5 → 0, the minutes untouched
        {{204}, "01:09"},                          // 0 → 9
        {{203}, "01:50"},
        {{202}, "00:00"},
        {{201, 202, 202, 203, 204}, "59:59"},
        {{102, 102, 102, 102, 102, 102, 102, 102, 102}, "00:00"}, // minutes 9 → 0
        {{99, 105, 200, 301}, "01:00"},                           // no digit
    };
    for (const auto &c : cases) {
        window.resetTimeCount();
        for (int tag : c.tags) {
            if (QPushButton *button = window.digitButton(tag))
                button->click();
            else
                window.operationTimeWithIndex(tag, tag < 200);
        }
        EXPECT_EQ(window.shownText(), c.shown) << c.tags.size();
    }
    window.resetTimeCount();
    for (int tag : {201, 202, 202, 203, 204})
        window.digitButton(tag)->click();
    EXPECT_EQ(window.setCountTime(), 3599);
}

// The looks follow the received statuses: run, pause, resume, stop (00:00, restart title),
// restart back to editing, close; a run out rings once, ends the count and reports it.
TEST(ToolWindowsTest, TheTeachersWindowFollowsTheReceivedStatuses)
{
    int rings = 0;
    ClassBell::setPlayer([&](const QByteArray &) { ++rings; });
    CountDownWindow window;
    int ranOut = 0;
    QObject::connect(&window, &CountDownWindow::ranOut, [&] { ++ranOut; });
    window.show();

    window.settimerStatus(1, 65);
    EXPECT_TRUE(window.isStart());
    EXPECT_TRUE(window.ticking());
    EXPECT_EQ(window.shownText(), "01:05");
    EXPECT_TRUE(window.startButton()->isHidden());
    EXPECT_TRUE(window.closeButton()->isHidden());
    EXPECT_TRUE(window.digitButton(101)->isHidden());
    window.refreshCountTime();
    EXPECT_EQ(window.shownText(), "01:04");

    window.settimerStatus(2, 64);
    EXPECT_FALSE(window.isStart());
    EXPECT_FALSE(window.ticking());
    EXPECT_FALSE(window.closeButton()->isHidden());
    EXPECT_EQ(window.pauseButton()->text(), Localized::string("toolbar.countdown.recoveryCD"));

    window.settimerStatus(1, 64);
    EXPECT_TRUE(window.isStart());
    EXPECT_EQ(window.pauseButton()->text(), Localized::string("toolbar.countdown.pauseCD"));

    window.settimerStatus(2, 0);
    EXPECT_FALSE(window.isStart());
    EXPECT_EQ(window.shownText(), "00:00");
    EXPECT_EQ(window.startButton()->text(), Localized::string("toolbar.countdown.restartCD"));
    EXPECT_TRUE(window.digitButton(201)->isHidden());
    // Restart is local: back to editing at 01:00, nothing sent.
    window.startButton()->click();
    EXPECT_EQ(window.shownText(), "01:00");
    EXPECT_FALSE(window.digitButton(201)->isHidden());

    window.settimerStatus(1, 2);
    window.refreshCountTime();
    window.refreshCountTime();
    EXPECT_EQ(window.shownText(), "00:00");
    EXPECT_EQ(rings, 0);
    window.refreshCountTime();
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(ranOut, 1);
    EXPECT_FALSE(window.isStart());
    EXPECT_FALSE(window.ticking());
    EXPECT_EQ(window.startButton()->text(), Localized::string("toolbar.countdown.restartCD"));

    window.settimerStatus(7, 30);
    EXPECT_EQ(window.shownText(), "00:00");
    window.settimerStatus(0, 0);
    EXPECT_FALSE(window.isVisible());
    ClassBell::setPlayer(nullptr);
}

// The end-of-class count-down's service time is unsigned: past 2^31 it stays positive.
TEST(ToolWindowsTest, TheEndOfClassCountdownKeepsLargeServiceTimes)
{
    const struct
    {
        uint32_t serverTime;
        int64_t duration;
    } cases[] = {{0, 300}, {1'765'000'000u, 0}, {2'147'483'653u, 600}, {4'294'967'295u, 300}};
    for (const auto &c : cases) {
        const QJsonObject written
            = QJsonDocument::fromJson(
                  QByteArray::fromStdString(
                      OverClsRmdWindowController::countdownJson(c.serverTime, c.duration)))
                  .object();
        EXPECT_EQ(written.value("currenttimer").toInteger(), qint64(c.serverTime));
        EXPECT_EQ(written.value("duration").toInteger(), c.duration);
    }
}

// The reminder names the minutes; its settings link closes it and asks for the settings, any
// other link does nothing.
TEST(ToolWindowsTest, TheEndOfClassReminderLinksToTheSettings)
{
    EXPECT_TRUE(OverClsRmdWindowController::remindText(5).startsWith("确定要下课？下课5分钟后"));
    int asked = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, "openSettingForClass", [&](const QVariantMap &) { ++asked; });
    QPointer<OverClsRmdWindowController> reminder = new OverClsRmdWindowController;
    reminder->show();
    reminder->hyperlinkToUrl("https://example.org");
    EXPECT_TRUE(reminder && reminder->isVisible());
    emit reminder->tipsLabel()->linkActivated("set_to_class");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(TestWait::until([&] { return reminder.isNull(); }));
}

// The report's figures: minutes and seconds of the durations, counts with 次, the medals as
// given; members a reply lacks keep what they showed, and bad replies change nothing.
TEST(ToolWindowsTest, TheClassReportShowsTheFiguresOfItsReply)
{
    StudentClassReport report;
    report.loadWindowIfNeeded();
    EXPECT_EQ(report.medalNumber()->text(), "0");
    report.OnRequestResultString(
        "5",
        R"({"code":200,"data":{"classDuration":3725,"handUp":3,"interactionDuration":59,"answerNumber":"4"}})");
    EXPECT_EQ(report.classTimeTF()->text(), "62分5秒");
    EXPECT_EQ(report.videoTimeTF()->text(), "0分59秒");
    EXPECT_EQ(report.handUpTimes()->text(), "3次");
    EXPECT_EQ(report.cardTimes()->text(), "4次");
    EXPECT_EQ(report.medalNumber()->text(), "0");

    for (const char *bad : {R"({"code":500,"data":{"classDuration":1}})",
                            R"({"code":200})",
                            R"({"code":200,"data":[1,2]})",
                            "not json",
                            ""}) {
        report.OnRequestResultString("5", bad);
        EXPECT_EQ(report.classTimeTF()->text(), "62分5秒") << bad;
    }
    report.OnRequestResultString("5",
                                 R"({"code":"200","data":{"medalNumber":2,"classDuration":"60"}})");
    EXPECT_EQ(report.medalNumber()->text(), "2");
    EXPECT_EQ(report.classTimeTF()->text(), "1分0秒");
    EXPECT_EQ(report.handUpTimes()->text(), "3次");
}
