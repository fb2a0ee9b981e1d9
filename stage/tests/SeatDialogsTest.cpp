/*
 * Runs the replacement dialog and its tips window in a shared room with a teacher and students,
 * and checks both what is shown and what the student's client hears. The path goes from open,
 * which loads the rows, through a selected row and changeAskerSure to a tips window, whose
 * confirmation writes the seat lists. Results that cross clients are read only after pump.
 */
#include "stage/ChangeAskerUserWindow.h"
#include "stage/DocUploadTipsWindow.h"
#include "stage/tests/StageClass.h"
#include "ui/CustomButton.h"
#include "ui/LotteryEmptyWindowController.h"
#include "ui/PictureButton.h"
#include "ui/Toast.h"

namespace {

class SeatDialogsTest : public StageClassTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the dialog is built on its teacher facade and
        // state.
        StageClassTest::SetUp();
        join(other, 8, "小红", "student");
        pump();
        dialog = std::make_unique<ChangeAskerUserWindow>(
            "ChangeAskerUserWindow", nullptr, teacher.facade.get(), &teacherState);
        dialog->setOperationHost(&host);
    }

    // The rows reflect the seats and the presenter at this moment, so a test has to set both
    // before calling it.
    void open(int64_t userToSeat)
    {
        dialog->setChangeUser(teacher.facade->getUserFromId(userToSeat));
        dialog->refreshUserListArray();
        dialog->showWindow();
    }

    std::unique_ptr<ChangeAskerUserWindow> dialog;
};

} // namespace

// Replacing the presenting student: the rows put the presenter first, the tips window asks, and
// its confirmation withdraws the right and writes both lists, which every client hears.
TEST_F(SeatDialogsTest, ReplacingThePresenterAsksAndThenWritesBothLists)
{
    seat("1", "7");
    ASSERT_TRUE(teacher.facade->RoomSetPresentor(StudentId));
    pump();
    open(8);

    EXPECT_EQ(dialog->changeUserLabel()->text(), "小红");
    // The seats alone would give 1, 7; presenter 7 moves to the front, so row 0 is the student.
    EXPECT_EQ(dialog->userListArray(), (QStringList{"7", "1"}));
    EXPECT_EQ(dialog->rowLabel(0)->text(), "小明");
    EXPECT_EQ(dialog->rowLabel(1)->text(), "王老师");
    // A hidden label or an empty one both pass for the unused third row.
    EXPECT_FALSE(dialog->rowLabel(2)->isVisible() && !dialog->rowLabel(2)->text().isEmpty());
    EXPECT_TRUE(dialog->radioButton(1)->isVisible());
    EXPECT_EQ(dialog->radioButton(0)->accessibleName(), "小明");
    EXPECT_EQ(dialog->radioButton(1)->accessibleName(), "王老师");
    EXPECT_FALSE(dialog->radioButton(2)->isVisible());
    EXPECT_TRUE(dialog->presentorImage()->isVisible());

    // Choosing row 1 first shows that a later choice releases the earlier one.
    dialog->selectAskerUser(1);
    dialog->selectAskerUser(0);
    EXPECT_EQ(dialog->radioImage(0), "单选4");
    EXPECT_EQ(dialog->radioImage(1), "单选1");
    EXPECT_EQ(dialog->selectTag(), 0);

    dialog->changeAskerSure();
    DocUploadTipsWindow *tips = dialog->docUploadTipsWindow();
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->type(), "userAsk");
    EXPECT_EQ(tips->tipsLabel()->text(),
              "当前用户正在主讲，确定要替换小明？替换后演示权将被重新授权");
    EXPECT_FALSE(dialog->isVisible());
    // The dialog forgets its selection and rows once the question is up, so the tips window has to
    // hold what the confirmation needs.
    EXPECT_EQ(dialog->selectTag(), -1);
    EXPECT_TRUE(dialog->userListArray().isEmpty());

    // For userAsk this confirms the replacement; for docUP the same method emits continueUpload.
    tips->uploadDocument();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"resetPresentorEnd", "getoffAsker 7"}));
    pump();
    EXPECT_EQ(teacher.facade->RoomGetPresentor(), 0);
    // The teacher list is written too, although it still reads 1, and each list is heard exactly
    // once.
    EXPECT_EQ(student.heardSeats("teacher_video_seat"), std::vector<std::string>{"1"});
    EXPECT_EQ(student.heardSeats("attende_video_seat"), std::vector<std::string>{"8"});
}

TEST_F(SeatDialogsTest, TheLastTeacherSeatIsKept)
{
    seat("1", "7");
    open(8);
    // Nobody presents, so row 0 is teacher 1, the sole entry on the teacher list.
    dialog->selectAskerUser(0);
    dialog->changeAskerSure();
    ASSERT_TRUE(dialog->warnInfoWindow());
    EXPECT_TRUE(dialog->warnInfoWindow()->isVisible());
    EXPECT_EQ(dialog->warnInfoWindow()->messageLabel()->text(), "替换失败，至少需保留一个老师席位");
    EXPECT_TRUE(dialog->isVisible()) << "the teacher may pick another row";
    EXPECT_EQ(dialog->selectTag(), 0);
    EXPECT_FALSE(dialog->docUploadTipsWindow());
}

// A seated user who left: the row shows the id; the replacement works on ids alone and takes the
// id off whichever list holds it.
TEST_F(SeatDialogsTest, AUserWhoLeftIsReplacedByIdFromTheListThatHoldsIt)
{
    seat("1", "7,42");
    open(8);
    EXPECT_EQ(dialog->rowLabel(2)->text(), "42");
    dialog->selectAskerUser(2);
    dialog->changeAskerSure();
    DocUploadTipsWindow *tips = dialog->docUploadTipsWindow();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->type(), "askOffChange");
    EXPECT_EQ(tips->limitTF()->text(), "确定要替换42");
    EXPECT_EQ(tips->selectUserId(), 42);
    EXPECT_EQ(tips->userId(), 8);

    tips->clickConfigureBtn();
    EXPECT_EQ(host.calls, std::vector<std::string>{"getoffAsker 42"});
    pump();
    // Only the interactive list held 42; it loses that id and gains the new one at the end, so
    // 7,42 becomes 7,8.
    EXPECT_EQ(student.heardSeats("attende_video_seat"), std::vector<std::string>{"7,8"});
}

TEST_F(SeatDialogsTest, TheTipsWindowShowsThePanelOfItsType)
{
    DocUploadTipsWindow tips("DocUploadTipsWindow", nullptr, teacher.facade.get(), &teacherState);
    const struct
    {
        const char *type;
        bool question, notice;
    } cases[] = {{"docUP", true, false},
                 {"userAsk", true, false},
                 {"docSize", false, true},
                 {"doctype", false, true},
                 {"askChange", false, true},
                 {"askOffChange", false, true},
                 {"somethingElse", false, false}};
    for (const auto &c : cases) {
        // One window is reused for all types, so each call must also hide the panel the previous
        // type showed; an unknown type hides both.
        tips.setViewWithIsUploading(c.type, "文档大小不能超过50M");
        // The window itself is not shown, so isVisible would be false for either panel;
        // isVisibleTo tells whether the panel would appear along with its window.
        EXPECT_EQ(tips.upTipsView()->isVisibleTo(&tips), c.question) << c.type;
        EXPECT_EQ(tips.limitTipsView()->isVisibleTo(&tips), c.notice) << c.type;
    }
    // A fresh window is used because the types already run through the first one may have changed
    // its button titles.
    DocUploadTipsWindow upload("DocUploadTipsWindow", nullptr, teacher.facade.get(), &teacherState);
    upload.setViewWithIsUploading("docUP", "x");
    EXPECT_EQ(upload.continueBtn()->text(), "继续上传") << "the layout's titles stay for an upload";
    tips.setViewWithIsUploading("userAsk", "x");
    EXPECT_EQ(tips.continueBtn()->text(), "确定");
    EXPECT_EQ(tips.stopBtn()->text(), "取消");

    bool continued = false;
    QObject::connect(&tips, &DocUploadTipsWindow::continueUpload, [&] { continued = true; });
    tips.setViewWithIsUploading("docUP", "x");
    tips.uploadDocument();
    EXPECT_TRUE(continued);
}

// The user to be seated left before the teacher confirmed: a toast, and nothing is written.
TEST_F(SeatDialogsTest, AReplacementForAUserWhoLeftWritesNothing)
{
    seat("1", "7");
    DocUploadTipsWindow tips("DocUploadTipsWindow", nullptr, teacher.facade.get(), &teacherState);
    tips.setOperationHost(&host);
    tips.setViewWithIsUploading("askChange", "确定要替换小明");
    // Null stands for the person to be seated having left. The selected student is still present,
    // so the refusal comes from the missing user alone.
    tips.setUser(nullptr);
    tips.setSelectUser(teacher.facade->getUserFromId(StudentId));
    tips.clickConfigureBtn();
    EXPECT_EQ(Toast::shared()->text(), "替换失败，该用户已离开课堂");
    EXPECT_TRUE(host.calls.empty());
    pump();
    // The lists set up by seat are not counted here, so empty means that confirming wrote nothing.
    EXPECT_TRUE(student.heardSeats("attende_video_seat").empty());
}
