#include "bridge/RoomManager.h"
#include "room/AutoRecordViewController.h"
#include "room/RecordPauseEndViewController.h"
#include "room/RecordViewController.h"
#include "room/tests/RoomTestWorld.h"

#include <QTest>

namespace {

class RecordControlsTest : public RoomTest
{
protected:
    // A teacher in a started class, recorded by itself, with a student on another client.
    RoomPeer &startRecordedClass()
    {
        RoomPeer &student = openPeer(7, "小明", "student");
        enter(1, "王老师", "teacher");
        titleView->setMyUserInfo(1);
        EXPECT_TRUE(room->autoRecoder());
        titleView->classButtonClick();
        EXPECT_EQ(CustomTitleView::imageNameOf(titleView->recordBtn()), "录制-录制中");
        EXPECT_TRUE(titleView->recordPopover()
                    && qobject_cast<AutoRecordViewController *>(
                        titleView->recordPopover()->contentViewController()));
        EXPECT_TRUE(waitFor(
            [&] { return titleView->hasRecord() && student.events.has("OnRoomRecord 1"); }));
        return student;
    }

    RecordPauseEndViewController *dropDown() const
    {
        CustomPopOver *popover = titleView->recordPopover();
        return popover
                   ? qobject_cast<RecordPauseEndViewController *>(popover->contentViewController())
                   : nullptr;
    }

    void clickRow(int row)
    {
        RecordPauseEndViewController *rows = dropDown();
        ASSERT_TRUE(rows);
        QListWidget *table = rows->tableView();
        const QRect cell = table->visualItemRect(table->item(row));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static size_t count(const RoomPeer &peer, const std::string &event)
    {
        return peer.heard(event).size();
    }
};

} // namespace

// The button and the drop-down follow the state the service reports, on both clients.
TEST_F(RecordControlsTest, PauseResumeAndStopFromTheDropDown)
{
    RoomPeer &student = startRecordedClass();
    EXPECT_EQ(room->recordType(), 1);

    titleView->recordBtnClick();
    ASSERT_TRUE(dropDown());
    EXPECT_EQ(dropDown()->buttonArray(), (QStringList{"暂停录制", "停止录制"}));
    clickRow(0);
    ASSERT_TRUE(
        waitFor([&] { return room->recordType() == 2 && student.events.has("OnRoomRecord 3"); }));
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->recordBtn()), "录制-暂停");
    EXPECT_TRUE(titleView->hasRecord());
    EXPECT_FALSE(titleView->recordPopover());

    titleView->recordBtnClick();
    EXPECT_EQ(dropDown()->buttonArray().value(0), "恢复录制");
    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return count(student, "OnRoomRecord 1") == 2; }));
    ASSERT_TRUE(waitFor([&] { return room->recordType() == 1; }));
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->recordBtn()), "录制-录制中");

    titleView->recordBtnClick();
    clickRow(1);
    ASSERT_TRUE(
        waitFor([&] { return !titleView->hasRecord() && student.events.has("OnRoomRecord 2"); }));
    EXPECT_EQ(CustomTitleView::imageNameOf(titleView->recordBtn()), "录制-高亮");
    // The type stays what it was when the recording stopped.
    EXPECT_EQ(room->recordType(), 1);
}

// A selection change that leaves no row selected, or comes from another table, stops nothing.
TEST_F(RecordControlsTest, ADeselectOrAnotherTableStopsNothing)
{
    RoomPeer &student = startRecordedClass();
    titleView->recordBtnClick();
    ASSERT_TRUE(dropDown());
    QListWidget *table = dropDown()->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setCurrentRow(1);
    table->clearSelection();
    table->setCurrentRow(-1);
    QListWidget other;
    other.addItems({"a", "b"});
    other.setCurrentRow(1);
    settle();
    EXPECT_FALSE(student.events.has("OnRoomRecord 2"));
    EXPECT_FALSE(student.events.has("OnRoomRecord 3"));
    EXPECT_TRUE(titleView->hasRecord());
    EXPECT_TRUE(dropDown());
}

// The automatic-recording notice is there to be read: the recording's report, which follows it
// at once, leaves it open; it closes when its time is up (the test runs its timer), or when the
// user dismisses it.
TEST_F(RecordControlsTest, TheAutomaticRecordingNoticeStaysUntilItsTimeIsUp)
{
    startRecordedClass();
    settle();
    CustomPopOver *popover = titleView->recordPopover();
    ASSERT_TRUE(popover);
    auto *notice = qobject_cast<AutoRecordViewController *>(popover->contentViewController());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    ASSERT_TRUE(notice->closeTimer());
    EXPECT_TRUE(notice->closeTimer()->isActive());
    EXPECT_TRUE(notice->closeTimer()->isSingleShot());
    EXPECT_EQ(notice->closeTimer()->interval(), AutoRecordViewController::ShowMilliseconds);

    // A later report of the same state does not close it either.
    STATE recording = RecordState::Recording;
    room->OnRoomRecord(recording);
    ASSERT_EQ(titleView->recordPopover(), popover);
    EXPECT_TRUE(notice->isVisible());

    emit notice->closeTimer()->timeout({});
    EXPECT_FALSE(titleView->recordPopover());
    EXPECT_FALSE(popover->isVisible());
}

// A reminder that asked to start the recording is answered by the recording's report.
TEST_F(RecordControlsTest, TheStartReminderClosesWhenTheRecordingStarts)
{
    startRecordedClass();
    titleView->recordBtnClick();
    clickRow(1);
    ASSERT_TRUE(waitFor([this] { return !titleView->hasRecord(); }));
    titleView->showRecordTipView(1);
    ASSERT_TRUE(titleView->recordPopover());
    auto *reminder
        = qobject_cast<RecordViewController *>(titleView->recordPopover()->contentViewController());
    ASSERT_TRUE(reminder);

    RoomManager::shareRoomManager()->RoomRecord(RecordState::Recording);
    ASSERT_TRUE(waitFor([this] { return titleView->hasRecord(); }));
    EXPECT_FALSE(titleView->recordPopover());
}

TEST_F(RecordControlsTest, TheButtonRule)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    const struct
    {
        bool hasRecord;
        int64_t classStatus;
        bool dropDown;
        bool starts;
    } cases[] = {
        {false, 0, false, false},
        {false, 2, false, false},
        {true, 0, true, false},
        {true, 2, true, false},
        {false, 1, false, true},
    };
    for (const auto &c : cases) {
        titleView->closeRepordView();
        titleView->setHasRecord(c.hasRecord);
        room->setIsStart(c.classStatus);
        titleView->recordBtnClick();
        EXPECT_EQ(dropDown() != nullptr, c.dropDown) << c.hasRecord << c.classStatus;
        settle();
        EXPECT_EQ(student.events.has("OnRoomRecord 1"), c.starts) << c.hasRecord << c.classStatus;
    }
}

TEST_F(RecordControlsTest, RemindersAskToStartOrStopAndReplaceTheDropDown)
{
    RoomPeer &student = startRecordedClass();
    // An assistant hears the reminder settings, which go to the teacher side.
    RoomPeer &assistant = openPeer(2, "李老师", "assistant");

    // A reminder replaces the open drop-down.
    titleView->recordBtnClick();
    QPointer<CustomPopOver> dropDownPopover = titleView->recordPopover();
    titleView->showRecordTipView(0);
    ASSERT_TRUE(titleView->recordPopover());
    auto *reminder
        = qobject_cast<RecordViewController *>(titleView->recordPopover()->contentViewController());
    ASSERT_TRUE(reminder);
    EXPECT_TRUE(!dropDownPopover || !dropDownPopover->isVisible());
    EXPECT_EQ(reminder->remindLabel()->text(), "您是否需要马上结束录制");
    EXPECT_EQ(reminder->startRecordButton()->text(), "结束录制");
    EXPECT_EQ(reminder->fiveMinButton()->text(), "5分钟后提醒");

    QTest::mouseClick(reminder->startRecordButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return student.events.has("OnRoomRecord 2"); }));
    EXPECT_FALSE(titleView->recordPopover());
    ASSERT_TRUE(waitFor([this] { return !titleView->hasRecord(); }));

    // Nothing recorded: no stop reminder. The start reminder offers to start.
    titleView->showRecordTipView(0);
    EXPECT_FALSE(titleView->recordPopover());
    titleView->showRecordTipView(1);
    ASSERT_TRUE(titleView->recordPopover());
    reminder
        = qobject_cast<RecordViewController *>(titleView->recordPopover()->contentViewController());
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->remindLabel()->text(), "您是否需要马上开始录制");
    EXPECT_EQ(reminder->startRecordButton()->text(), "开始录制");
    QTest::mouseClick(reminder->noRemindButton(), Qt::LeftButton);
    EXPECT_FALSE(titleView->recordPopover());
    ASSERT_TRUE(waitFor([&] { return assistant.events.has("OnSetRecordRemindInfo 1 0 0"); }));

    // "Remind again" keeps the reminder on from the service time now.
    titleView->showRecordTipView(1);
    reminder
        = qobject_cast<RecordViewController *>(titleView->recordPopover()->contentViewController());
    ASSERT_TRUE(reminder);
    QTest::mouseClick(reminder->fiveMinButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !assistant.heard("OnSetRecordRemindInfo 1 1 ").empty(); }));

    // An interval of 0 minutes shows no reminder at all.
    room->OnSettingSet("record.remind.interval", 0);
    titleView->showRecordTipView(1);
    EXPECT_FALSE(titleView->recordPopover());
}
