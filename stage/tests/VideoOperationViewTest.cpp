/*
 * Checks the menu laid over another user's video from both sides: a teacher's over a student and a
 * student's over a teacher. The tests build it with menuFor(), choose the user it covers with
 * setViewLayout(), and click its buttons. They then read the calls the host recorded, the records
 * in the facade or the menu's own widgets. What a click does at once is checked before pump(), and
 * what has to travel through the class after it.
 */
#include "platform/NetworkConnect.h"
#include "stage/VideoOperationView.h"
#include "stage/tests/StageClass.h"
#include "stage/tests/StageTestHost.h"
#include "ui/PictureButton.h"
#include "ui/StateButton.h"

using StageGeometry::MenuPanel;

namespace {

// Answers Reachable without asking the system, so the like test does not depend on the machine's
// network.
struct ReachableNetwork : NetworkReachability
{
    std::optional<uint32_t> reachabilityFlags() override { return Reachable; }
};

class VideoOperationViewTest : public StageClassTest
{
protected:
    // The menu receives plain pointers to the viewer's facade, the room state and the fixture's
    // host, so these have to outlive it. It has no user to act on until the test calls
    // setViewLayout().
    std::unique_ptr<VideoOperationView> menuFor(ClassMember &viewer, TestRoomState &state)
    {
        auto menu = std::make_unique<VideoOperationView>(nullptr, viewer.facade.get(), &state);
        menu->setOperationHost(&host);
        menu->resize(180, 40);
        menu->show();
        menu->setMyUser(viewer.facade->getUserFromId(viewer.id));
        return menu;
    }
};

} // namespace

TEST_F(VideoOperationViewTest, ATeacherTakesAStudentOffThroughTheStudentStrip)
{
    seat("1", "7");
    host.askTiles = {7};
    auto menu = menuFor(teacher, teacherState);
    menu->setViewLayout(StudentId);
    EXPECT_EQ(menu->visiblePanel(), MenuPanel::OtherStudent);
    ASSERT_TRUE(menu->strip(MenuPanel::OtherStudent)->isVisible());
    EXPECT_FALSE(menu->strip(MenuPanel::MyTeacher)->isVisible());
    const QList<PictureButton *> buttons = menu->buttons(MenuPanel::OtherStudent);
    ASSERT_EQ(buttons.size(), 5);
    EXPECT_EQ(buttons[0]->toolTip(), "授予演示权");
    EXPECT_EQ(buttons[3]->toolTip(), "下席");

    buttons[3]->click();
    // Both this call and the hiding are expected before pump() runs, so they have to happen within
    // the click itself. The student hears of the seat only through the pump() that follows.
    EXPECT_EQ(host.calls, std::vector<std::string>{"getoffAsker 7"});
    EXPECT_FALSE(menu->isVisible()) << "the menu goes with the student's seat";
    pump();
    EXPECT_EQ(student.heardSeats("attende_video_seat"), std::vector<std::string>{""});
}

// Handing the presenter right over asks the room first, in its confirmation window over the
// menu; what the presenter ran ends here only once the user said yes there.
TEST_F(VideoOperationViewTest, ThePresenterButtonAsksTheRoomAndActsOnlyOnYes)
{
    // Two recorders are at work: `room` receives the confirmation question, while the fixture's
    // `host` receives what the menu does after the answer.
    StageTestHost room;
    seat("1", "7");
    auto menu = menuFor(teacher, teacherState);
    menu->setViewLayout(StudentId);
    PictureButton *grant = menu->buttons(MenuPanel::OtherStudent).value(0);
    ASSERT_TRUE(grant);
    ASSERT_EQ(grant->toolTip(), "授予演示权");

    grant->click();
    EXPECT_EQ(room.calls, QStringList{"confirm 5 7"});
    EXPECT_EQ(room.confirmOver, menu.get());
    // After a no the host's list has to stay empty, so the single call expected below can only
    // come from the second click.
    room.answerConfirmation(false);
    EXPECT_TRUE(host.calls.empty());

    grant->click();
    room.answerConfirmation(true);
    EXPECT_EQ(host.calls, std::vector<std::string>{"resetPresentorEnd"});

    // A menu gone before the answer: nothing is left to act.
    grant->click();
    menu.reset();
    room.answerConfirmation(true);
    // The one call is the earlier resetPresentorEnd; the late yes adds none.
    EXPECT_EQ(host.calls.size(), 1u);
}

// The menu keeps the user's id: a click reads the record as it is now, not as it was when the
// menu was laid out.
TEST_F(VideoOperationViewTest, AClickReadsTheUsersRecordAgain)
{
    seat("1", "7");
    auto menu = menuFor(teacher, teacherState);
    menu->setViewLayout(StudentId);
    EXPECT_EQ(menu->strips().stuOperaArray[1], "给标注");

    // The right is granted behind the menu's back, with no new setViewLayout() before the click. A
    // menu relying on what it saw at layout time would grant the right a second time.
    ASSERT_TRUE(teacher.facade->RoomSetAnnoPri(StudentId));
    pump();
    menu->buttons(MenuPanel::OtherStudent)[1]->click();
    pump();
    EXPECT_EQ(menu->strips().stuOperaArray[1], "给标注");
    EXPECT_EQ(teacher.facade->getUserFromId(StudentId)->m_status & UserStatus::AnnotationRight, 0u)
        << "the right was withdrawn, not granted again";
}

TEST_F(VideoOperationViewTest, AStudentSeesTheLikeStripOverATeacherOnlyWhileLikesAreOn)
{
    // The backend is set through a static call and so reaches beyond this test; the last line
    // takes it out again.
    NetworkConnect::setBackend(std::make_shared<ReachableNetwork>());
    ASSERT_TRUE(teacher.facade->SetPraiseInfo("favour", 100));
    pump();
    auto menu = menuFor(student, studentState);
    // Declared after the menu, so it is destroyed first, while the receiver it was made for still
    // exists.
    ReceiverRegistration registration = student.facade->setMedalPraiseEvent(menu.get());

    menu->setViewLayout(TeacherId);
    EXPECT_EQ(menu->visiblePanel(), MenuPanel::None);
    EXPECT_FALSE(menu->isVisible());

    studentState.setEnablePraise(true);
    // The layout is asked for again because the test relies on this call, not on the changed
    // setting alone, to bring up the strip.
    menu->setViewLayout(TeacherId);
    EXPECT_EQ(menu->visiblePanel(), MenuPanel::LikeNumber);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->likeBtn()->x(), 17);
    EXPECT_EQ(menu->numberTextField()->text(), "");

    menu->likeBtn()->click();
    // The countdown starts at 30 within the click, before any answer has been pumped through.
    EXPECT_EQ(menu->numberTextField()->text(), "30");
    pump();
    EXPECT_EQ(menu->praise().likeLook(), PraiseReceiver::LikeLook::Cooling);
    // One tick is made by hand, 30 to 29, so the test does not wait for a real second.
    menu->praise().refreshPraiseTime();
    EXPECT_EQ(menu->numberTextField()->text(), "29");
    // With a number showing, the button sits 10 points left of the centre of a 60-point width. A
    // button 26 wide, for example, would go from 17 to 7.
    EXPECT_EQ(menu->likeBtn()->x(), (60 - menu->likeBtn()->width()) / 2 - 10);

    menu->setViewLayout(8);
    EXPECT_FALSE(menu->isVisible()) << "a user not in the room: no menu for a student";
    NetworkConnect::setBackend(nullptr);
}
