#include "participants/AllSeatsRemindWindowController.h"
#include "participants/MouseObserveCellView.h"
#include "participants/SingleRemindWindowController.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

// The seat warning names the free seats and how many seated students must leave first.
TEST(SeatRemindersTest, TheWarningNamesFreeSeatsAndHowManyMustLeave)
{
    const struct
    {
        int64_t need;
        int64_t left;
        const char *text;
    } cases[] = {
        {3, 1, "当前互动席还剩1个空位，请先下席2位互动席用户，再点击一键上席"},
        {9, 0, "当前互动席还剩0个空位，请先下席9位互动席用户，再点击一键上席"},
    };
    for (const auto &c : cases) {
        AllSeatsRemindWindowController warning("AllSeatsRemindWindowController", c.need, c.left);
        warning.loadWindowIfNeeded();
        EXPECT_EQ(warning.remindLabel()->text(), QString::fromUtf8(c.text));
    }
}

// Entries go two per row; a click chooses an entry and moves the mark; the confirm button is
// enabled from the first choice on.
TEST(SeatRemindersTest, TheSingleChoiceDialogChoosesOneEntryInTwoColumns)
{
    SingleRemindWindowController dialog;
    dialog.loadWindowIfNeeded();
    EXPECT_EQ(dialog.userSeatList().size(), 4);
    EXPECT_EQ(dialog.userTableView()->rowCount(), 2);
    dialog.setUserSeatList({"甲", "乙", "丙"});
    EXPECT_EQ(dialog.userTableView()->rowCount(), 2);
    EXPECT_FALSE(dialog.userTableView()->cellWidget(1, 1));
    EXPECT_EQ(dialog.cellOf(2)->nameLabel()->text(), "丙");
    EXPECT_FALSE(dialog.sureButton()->isEnabled());
    const struct
    {
        int click;
    } clicks[] = {{1}, {2}, {0}};
    for (const auto &c : clicks) {
        QTest::mouseClick(dialog.cellOf(c.click), Qt::LeftButton);
        EXPECT_EQ(dialog.selectedIndex(), c.click);
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(dialog.cellOf(index)->selectState(), index == c.click) << c.click << index;
        EXPECT_TRUE(dialog.sureButton()->isEnabled());
    }
}

// The hover cell lights its text field while the pointer is over it, and clears it on leaving.
TEST(SeatRemindersTest, TheHoverCellLightsItsTextFieldUnderThePointer)
{
    MouseObserveCellView cell;
    EXPECT_EQ(cell.textFieldBackground().alpha(), 0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&cell, &enter);
    EXPECT_EQ(cell.textFieldBackground(), QColor::fromRgbF(67 / 256.0, 71 / 256.0, 87 / 256.0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&cell, &leave);
    EXPECT_EQ(cell.textFieldBackground().alpha(), 0);
}
