// The collaborative web mode as a teacher and a student use it, each client a process of its own on
// an X screen of its own, driven through the X test extension and read back from the screens. The
// pages come from the site stand-in that runs beside the class service: each fills its window with
// a colour of its own and shows its links as blocks in the colours of the pages they lead to. Pages
// render with software OpenGL under Xvfb, a second or more each: the waits are generous.
#include "e2e/ClassFlow.h"

namespace {

using namespace ClassFlows;

// The site stand-in's start page and the first page it links.
const QColor CollabStartColour(0x7F, 0xD1, 0xAE);
const QColor CollabOneColour(0xF2, 0x8A, 0xB2);

class CollabFlow : public ClassFlow
{
protected:
    void SetUp() override
    {
        ClassFlow::SetUp();
        m_runsSite = true;
    }

    // Pixels of a page's colour over the client's room view.
    int pagePixels(ClientProcess &client, QColor colour)
    {
        const QRect view = roomView(client);
        return view.isEmpty() ? 0 : ScreenReading::countNear(client.screen().grab(view), colour, 6);
    }
    // A page shows when its colour covers a good part of the room view.
    bool showsPage(ClientProcess &client, QColor colour)
    {
        const QRect view = roomView(client);
        return pagePixels(client, colour) > view.width() * view.height() / 4;
    }

    // The side bar's third button (the tool box), under the share button.
    QPoint toolBoxButton(ClientProcess &client) { return shareButton(client) + QPoint(0, 40); }

    // The tool box opens left of the side bar, centred on it, while the pointer rests on its
    // button; its frame. (The collaborative title bar above, in the box's grey, is left out.)
    std::optional<QRect> toolBox(ClientProcess &client)
    {
        const QRect view = roomView(client);
        const QRect left(
            view.right() + 1 - 10 - 60 - 320, view.y() + (view.height() - 240) / 2 - 40, 320, 320);
        const std::optional<QRect> box = boxOf(client.screen().grab(left), ToolBarGrey, 2, 20000);
        return box ? std::optional<QRect>(box->translated(left.topLeft())) : std::nullopt;
    }

    // The teacher opens the mode dialog with the tool box's 协同 button (the last of its third row)
    // and confirms the interactive mode, the dialog's first choice, with its 确定. A pointer that
    // left the tool box too early finds it closed: the teacher tries again, as a user would.
    void openCollaborativeMode()
    {
        std::optional<QRect> dialogButton;
        for (int attempt = 0; attempt < 4 && !dialogButton; ++attempt) {
            if (attempt > 0)
                std::cout << "teacher: the mode dialog did not open; try " << attempt + 1
                          << std::endl;
            teacher().screen().glide(toolBoxButton(teacher()));
            std::optional<QRect> box;
            if (!TestWait::until([&] { return (box = toolBox(teacher())).has_value(); }, 10000))
                continue;
            const QPoint collaborative = box->topLeft() + QPoint(3 * 64 + 32, 2 * 64 + 24);
            // Into the box along the button's row first, then to the button.
            teacher().screen().glide(QPoint(box->right() - 20, toolBoxButton(teacher()).y()));
            teacher().screen().glide(collaborative);
            teacher().screen().click(collaborative);
            TestWait::until([&] { return (dialogButton = confirmButton(teacher())).has_value(); },
                            10000);
        }
        ASSERT_TRUE(dialogButton) << "the tool box's 协同 button opens no mode dialog";
        teacher().screen().glide(dialogButton->center());
        teacher().screen().click(dialogButton->center());
        ASSERT_TRUE(TestWait::until([&] { return !confirmButton(teacher()).has_value(); }))
            << "the mode dialog stays after 确定";
    }

    // The collaborative title bar's blue mode switch (切换到共享模式), at the left of the bar over
    // the room view's upper half.
    std::optional<QRect> modeSwitch(ClientProcess &client)
    {
        const QRect view = roomView(client);
        const QRect left(view.x(), view.y(), 300, view.height() / 2);
        const std::optional<QRect> box = boxOf(client.screen().grab(left), Blue, 6, 800);
        return box && box->width() >= 80 ? std::optional<QRect>(box->translated(left.topLeft()))
                                         : std::nullopt;
    }
};

// The teacher opens the collaborative mode in its interactive form on the site's start page, with
// the pointer (the tool box and the mode dialog); the student's room follows to the start page. The
// teacher follows a link on the page; the student's room follows to the new page. The teacher ends
// the mode with the title bar's stop button and its dialog; both rooms show the class's page again.
TEST_F(CollabFlow, teacherBrowsesAndTheStudentFollows)
{
    startClass(1);
    joinAll();
    startLesson();
    takePresenterSeat();
    openCollaborativeMode();
    ASSERT_TRUE(TestWait::until([&] { return showsPage(teacher(), CollabStartColour); }))
        << "the teacher's browser does not show the start page";
    EXPECT_TRUE(modeSwitch(teacher())) << "no mode switch on the teacher's title bar";
    ASSERT_TRUE(TestWait::until([&] { return showsPage(student(1), CollabStartColour); }))
        << "the student's room does not follow to the start page";

    // The link to the first page: a block of its colour on the start page. A click that came
    // before the page took input is lost: the teacher clicks again.
    const auto link = [&]() -> std::optional<QRect> {
        const QRect view = roomView(teacher());
        const QList<QRect> blocks = ScreenReading::rectanglesOf(
            teacher().screen().grab(view), CollabOneColour, QSize(120, 30), 6);
        return blocks.isEmpty() ? std::nullopt
                                : std::optional<QRect>(blocks.first().translated(view.topLeft()));
    };
    std::optional<QRect> one;
    ASSERT_TRUE(TestWait::until([&] { return (one = link()).has_value(); }))
        << "the start page shows no link to the first page";
    bool navigated = false;
    for (int attempt = 0; attempt < 3 && !navigated; ++attempt) {
        if (attempt > 0)
            std::cout << "teacher: the link click was lost; click " << attempt + 1 << std::endl;
        teacher().screen().glide(one->center());
        teacher().screen().click(one->center());
        navigated = TestWait::until([&] { return showsPage(teacher(), CollabOneColour); }, 20000);
    }
    ASSERT_TRUE(navigated) << "the teacher's browser does not go to the first page";
    EXPECT_TRUE(TestWait::until([&] { return showsPage(student(1), CollabOneColour); }))
        << "the student's room does not follow to the first page";

    // The stop button at the title bar's right end, in the mode switch's row; then 确定.
    const std::optional<QRect> switchButton = modeSwitch(teacher());
    ASSERT_TRUE(switchButton) << "no mode switch on the teacher's title bar";
    const QPoint stop(roomView(teacher()).right() + 1 - 18, switchButton->center().y());
    std::optional<QRect> exitButton;
    for (int attempt = 0; attempt < 3 && !exitButton; ++attempt) {
        teacher().screen().glide(stop);
        teacher().screen().click(stop);
        TestWait::until([&] { return (exitButton = confirmButton(teacher())).has_value(); }, 10000);
    }
    ASSERT_TRUE(exitButton) << "the stop button asks nothing";
    teacher().screen().glide(exitButton->center());
    teacher().screen().click(exitButton->center());
    for (ClientProcess *client : {&teacher(), &student(1)}) {
        EXPECT_TRUE(TestWait::until([&] {
            return pagePixels(*client, CollabOneColour) < 50 && !modeSwitch(*client)
                   && pageShows(*client);
        })) << client->name().toStdString()
            << ": the room does not come back after the mode ends";
    }
}

// In the mode the pages lie over the room's lower part, and the room's own controls stay over them:
// the teacher opens the tool box from the side bar with the pointer; the student, following the
// teacher's page, raises a hand with the hand button, and the teacher's hand button shows it. The
// pages stay in view around the controls.
TEST_F(CollabFlow, theRoomsControlsStayUsableOverThePages)
{
    startClass(1);
    joinAll();
    startLesson();
    takePresenterSeat();
    openCollaborativeMode();
    ASSERT_TRUE(TestWait::until([&] { return showsPage(teacher(), CollabStartColour); }))
        << "the teacher's browser does not show the start page";
    ASSERT_TRUE(TestWait::until([&] { return showsPage(student(1), CollabStartColour); }))
        << "the student's room does not follow to the start page";
    // The pointer leaves the mode dialog's place; the tool box is closed.
    teacher().screen().glide(roomView(teacher()).center());
    ASSERT_TRUE(TestWait::until([&] { return !toolBox(teacher()).has_value(); }))
        << "the tool box stays open";

    std::optional<QRect> box;
    for (int attempt = 0; attempt < 3 && !box; ++attempt) {
        if (attempt > 0)
            std::cout << "teacher: the tool box did not open; try " << attempt + 1 << std::endl;
        teacher().screen().glide(toolBoxButton(teacher()));
        teacher().screen().click(toolBoxButton(teacher()));
        TestWait::until([&] { return (box = toolBox(teacher())).has_value(); }, 10000);
    }
    ASSERT_TRUE(box) << "the side bar's tool box does not open over the pages";
    EXPECT_GE(box->width(), 200) << "the tool box shows only in part";
    EXPECT_TRUE(showsPage(teacher(), CollabStartColour)) << "the pages left the teacher's view";

    raiseHand(student(1));
    EXPECT_TRUE(showsPage(student(1), CollabStartColour)) << "the pages left the student's view";
    const QRect handArea(handButton(teacher()) - QPoint(24, 32), QSize(48, 64));
    EXPECT_TRUE(TestWait::until([&] {
        return yellowPixels(teacher().screen().grab(handArea)) > 10;
    })) << "the teacher's hand button shows no raised hand over the pages";
}

} // namespace
