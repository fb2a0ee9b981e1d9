/*
 * Checks that the error list window shows one row for each line it is given, in the given order,
 * and hides once its confirm button is clicked, and that the import notice shows the workbook's
 * own format text. The expected texts come from VoteWorkbook, so the windows are tested for
 * passing them on unchanged.
 */
#include "testsupport/TestWait.h"
#include "ui/CustomButton.h"
#include "votes/VoteErrorListWindowController.h"
#include "votes/VoteWorkbook.h"

#include <QLabel>

#include <gtest/gtest.h>

// The import's messages reach the list in question order, and the confirm button closes it, also
// when the list is empty.
TEST(VoteErrorListWindowControllerTest, ListsTheImportsLinesAndClosesOnConfirm)
{
    // QMap sorts these string keys as text, so walking the map gives "10" before "2".
    const QMap<QString, QString> errors = {{"10", "选项不能为空"}, {"2", "答案不能为空"}};
    for (const QStringList &lines : {VoteWorkbook::importErrorLines(errors), QStringList()}) {
        VoteErrorListWindowController window("VoteErrorListWindowController", lines);
        window.showWindow();
        ASSERT_TRUE(TestWait::until([&] { return window.isVisible(); }));
        // Asserted before the loop because item(i) is dereferenced there for every index of lines.
        ASSERT_EQ(window.tableView()->count(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(window.tableView()->item(i)->text(), lines[i]);
        window.sureButton()->click();
        EXPECT_TRUE(TestWait::until([&] { return !window.isVisible(); }));
    }
}

TEST(VoteErrorListWindowControllerTest, TheNoticeNamesTheSheetsRules)
{
    VoteImportInfoViewController notice;
    EXPECT_EQ(notice.itemLabel()->text(), VoteWorkbook::importFormatNotice());
    EXPECT_TRUE(notice.itemLabel()->text().contains(QStringLiteral("每份试卷最多20道题目")));
}
