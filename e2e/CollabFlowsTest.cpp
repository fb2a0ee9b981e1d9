// The collaborative web mode as a teacher and a student use it, each client a process of its own on
// an X screen of its own, driven through the X test extension and read back from the screens. The
// pages come from the site stand-in that runs beside the class service: each fills its window with
// a colour of its own and shows its links as blocks in the colours of the pages they lead to; the
// links are found through the client's accessibility tree, which holds the pages' content. Pages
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

    // The collaborative title bar's mode switch (切换到共享模式), showing its blue.
    std::optional<QRect> modeSwitch(ClientProcess &client)
    {
        const std::optional<AccessibleControl> button
            = tree(client).find(AccessibleRoles::Button, QStringLiteral("切换到共享模式"));
        if (!button || button->extents.isEmpty()
            || ScreenReading::countNear(client.screen().grab(button->extents), Blue, 6)
                   < button->extents.width() * button->extents.height() / 3)
            return std::nullopt;
        return button->extents;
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
    // The title bar paints its switch in its own time, on a busy machine after the page.
    EXPECT_TRUE(TestWait::until([&] { return modeSwitch(teacher()).has_value(); }))
        << "no mode switch on the teacher's title bar";
    ASSERT_TRUE(TestWait::until([&] { return showsPage(student(1), CollabStartColour); }))
        << "the student's room does not follow to the start page";

    // The link to the first page, as the page's tree names it. The page takes input once its
    // document has reached the tree with the link laid out on the screen: the teacher clicks then,
    // once.
    std::optional<AccessibleControl> one;
    ASSERT_TRUE(TestWait::until([&] {
        one = tree(teacher()).find(AccessibleRoles::Link, QStringLiteral("one"));
        return one && !one->extents.isEmpty() && roomView(teacher()).contains(one->extents);
    })) << "the start page's tree shows no link to the first page";
    teacher().screen().glide(one->centre());
    teacher().screen().click(one->centre());
    ASSERT_TRUE(TestWait::until([&] { return showsPage(teacher(), CollabOneColour); }))
        << "the teacher's browser does not go to the first page";
    EXPECT_TRUE(TestWait::until([&] { return showsPage(student(1), CollabOneColour); }))
        << "the student's room does not follow to the first page";

    // The title bar's 停止, then 确定.
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("停止")))
        << "no 停止 on the teacher's title bar";
    std::optional<QRect> exitButton;
    ASSERT_TRUE(TestWait::until([&] {
        return (exitButton = confirmButton(teacher())).has_value();
    })) << "the stop button asks nothing";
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

    const std::optional<AccessibleControl> boxButton
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("工具箱"));
    ASSERT_TRUE(boxButton && !boxButton->extents.isEmpty()) << "no 工具箱 on the side bar";
    teacher().screen().glide(boxButton->centre());
    teacher().screen().click(boxButton->centre());
    std::optional<QRect> box;
    ASSERT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("投票"))
               && (box = toolBox(teacher())).has_value();
    })) << "the side bar's tool box does not open over the pages";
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
