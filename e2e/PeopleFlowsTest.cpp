// The people of a class as their users meet them: the teacher's participant list, opened from the
// side bar, and the chat panel, each played with the real pointer and keys on the clients' own
// screens and read back from what those screens show.
#include "e2e/ClassFlow.h"

namespace PeopleFlows {

using namespace ClassFlows;

// Chat bubbles: the own message's blue, another user's grey.
inline const QColor OwnBubble(0x2D, 0x97, 0xFA);
inline const QColor OtherBubble(0x4F, 0x54, 0x66);
// The medal that grows over a rewarded student's room.
inline const QColor MedalGold(0xE7, 0xB6, 0x11);

// The participant list: rows 30 high under the window's title strip (30) and its control strip
// (36), inside the table's 1-point frame; the seat and give-medal columns' centres.
inline constexpr int ListRowHeight = 30;
inline constexpr int ListRowsTop = 30 + 36;
inline constexpr int SeatColumnCentre = 162 + 15;
inline constexpr int GiveMedalColumnCentre = 562 + 15;

class PeopleFlow : public ClassFlow
{
protected:
    // Presses the side bar's button of this name once, as a user does, and waits for `opened` to
    // find what it opens; where it settled, or an empty rectangle.
    QRect openFromSideBar(ClientProcess &client,
                          const QString &name,
                          const std::function<QRect()> &opened)
    {
        const std::optional<AccessibleControl> button
            = tree(client).waitFor(AccessibleRoles::Button, name);
        if (!button || button->extents.isEmpty())
            return {};
        client.screen().glide(button->centre());
        client.screen().click(button->centre());
        QRect found;
        TestWait::until([&] {
            found = opened();
            return !found.isEmpty();
        });
        // A window of its own may still be placed by the window manager once it shows: what it
        // opened counts where it stays for a few looks in a row.
        int sameLooks = 0;
        TestWait::until([&] {
            const QRect again = opened();
            sameLooks = again == found ? sameLooks + 1 : 0;
            found = again;
            return found.isEmpty() || sameLooks >= 3;
        });
        return found;
    }

    // The teacher's participant list: a window of its own, 640 wide.
    QRect participantList()
    {
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (window.frame.width() == 640 && window.frame.height() >= 400)
                return window.frame;
        }
        return {};
    }

    // The centre of a row's element: row n (0 the first), the column's centre.
    static QPoint rowElement(const QRect &list, int row, int columnCentre)
    {
        return QPoint(list.left() + 1 + columnCentre,
                      list.top() + ListRowsTop + 1 + row * ListRowHeight + ListRowHeight / 2);
    }

    // The panel's message list above the input and the tool row (30) under it.
    static QRect chatList(const QRect &input)
    {
        return QRect(input.left(), input.top() - 30 - 280, input.width(), 280);
    }

    // The pixels of a bubble colour in the panel's list.
    int bubblePixels(ClientProcess &client, const QRect &input, QColor colour)
    {
        return ScreenReading::countNear(client.screen().grab(chatList(input)), colour, 6);
    }

    // Types a message into the panel's input with the keys and sends it with 发送 under the
    // input, blue once there is text.
    void sendChat(ClientProcess &client, const QRect &input, const QString &text)
    {
        client.screen().glide(input.center());
        client.screen().click(input.center());
        client.screen().type(text);
        // 发送 under the input, enabled once there is text.
        std::optional<AccessibleControl> send;
        TestWait::until([&] {
            send = tree(client).find(AccessibleRoles::Button, QStringLiteral("发送"));
            return send && send->enabled && !send->extents.isEmpty();
        });
        ASSERT_TRUE(send && send->enabled)
            << client.name().toStdString() << ": 发送 does not turn on";
        client.screen().click(send->centre());
    }
};

// The teacher opens the participant list from the side bar, finds the student's row under the
// teacher's own, seats the student from the row (the student's own stage shows the student's
// picture), gives a medal (the medal grows over the student's room) and takes the student off
// the seat again (the picture leaves the student's stage).
TEST_F(PeopleFlow, teacherSeatsRewardsAndUnseatsFromTheList)
{
    startClass(1);
    joinAll();
    startLesson();
    const QRect list = openFromSideBar(
        teacher(), QStringLiteral("用户列表"), [this] { return participantList(); });
    ASSERT_FALSE(list.isEmpty()) << "the side bar opens no participant list";
    // The student's row under the teacher's: the row that names the student.
    const QRect secondRow(
        list.left(), list.top() + ListRowsTop + ListRowHeight, list.width(), ListRowHeight);
    EXPECT_TRUE(TestWait::until([&] {
        return !tree(teacher())
                    .all([&](const AccessibleControl &c) {
                        return c.name == studentName(1) && secondRow.contains(c.centre());
                    })
                    .isEmpty();
    })) << "the list shows no row that names "
        << studentName(1).toStdString();
    const auto studentSeated
        = [&] { return tileShowsVideo(student(1), stageTiles(student(1), 1)[0]); };
    const QPoint seat = rowElement(list, 1, SeatColumnCentre);
    teacher().screen().glide(seat);
    teacher().screen().click(seat);
    ASSERT_TRUE(TestWait::until(studentSeated))
        << "seated from the list, the student's stage does not show the student";
    const QPoint medal = rowElement(list, 1, GiveMedalColumnCentre);
    teacher().screen().glide(medal);
    teacher().screen().click(medal);
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(
                   student(1).screen().grab(roomView(student(1))), MedalGold, 8)
               > 2000;
    })) << "the student's room shows no medal";
    teacher().screen().glide(seat);
    teacher().screen().click(seat);
    EXPECT_TRUE(TestWait::until([&] {
        return !showsTestPattern(student(1).screen().grab(stageRowOf(roomView(student(1)))), 30);
    })) << "taken off from the list, the student's picture stays on the student's stage";
}

// The teacher types a message and sends it; the student's chat panel shows it; the student
// answers and the teacher's panel shows the answer.
TEST_F(PeopleFlow, teacherAndStudentChat)
{
    startClass(1);
    joinAll();
    // Chat is the button above the bar's bottom one, for the teacher and the student alike.
    const QRect teachers = openFromSideBar(
        teacher(), QStringLiteral("聊天"), [this] { return chatInput(teacher()); });
    ASSERT_FALSE(teachers.isEmpty()) << "the teacher's side bar opens no chat panel";
    const QRect students = openFromSideBar(
        student(1), QStringLiteral("聊天"), [this] { return chatInput(student(1)); });
    ASSERT_FALSE(students.isEmpty()) << "the student's side bar opens no chat panel";
    // A message's bubble: 1500 pixels of its colour at least (a short line is 100 × 30). The
    // panels may already hold notices (who came in), in the other bubbles' grey.
    const int bubble = 1500;
    const int teachersGrey = bubblePixels(teacher(), teachers, OtherBubble);
    const int studentsGrey = bubblePixels(student(1), students, OtherBubble);
    sendChat(teacher(), teachers, "good morning");
    EXPECT_TRUE(TestWait::until([&] {
        return bubblePixels(teacher(), teachers, OwnBubble) > bubble;
    })) << "the teacher's panel does not show the teacher's message";
    ASSERT_TRUE(TestWait::until([&] {
        return bubblePixels(student(1), students, OtherBubble) > studentsGrey + bubble;
    })) << "the student's panel does not show the teacher's message";
    sendChat(student(1), students, "hello");
    EXPECT_TRUE(TestWait::until([&] {
        return bubblePixels(student(1), students, OwnBubble) > bubble;
    })) << "the student's panel does not show the student's answer";
    EXPECT_TRUE(TestWait::until([&] {
        return bubblePixels(teacher(), teachers, OtherBubble) > teachersGrey + bubble;
    })) << "the teacher's panel does not show the student's answer";
}

// The teacher drags the chat panel by its own background, beside 发送, leftwards over the
// whiteboard page in steps, as a hand does: the panel follows each step, and where it was the
// page shows again, with no copy of the panel left over it.
TEST_F(PeopleFlow, theChatPanelDraggedOverThePageLeavesNoCopyBehind)
{
    startClass(0);
    joinAll();
    // The whole page, before the panel covers part of it; its inside, clear of its border.
    std::optional<QRect> whole;
    ASSERT_TRUE(TestWait::until([&] {
        whole = whitePage(teacher());
        return whole.has_value();
    })) << "the teacher's room shows no whiteboard page";
    const QRect page = whole->adjusted(4, 4, -4, -4);
    const QRect input = openFromSideBar(
        teacher(), QStringLiteral("聊天"), [this] { return chatInput(teacher()); });
    ASSERT_FALSE(input.isEmpty()) << "the side bar opens no chat panel";
    // The panel (320 × 500) ends in the send row (36) under its input box.
    const QRect panel(input.left(), input.bottom() + 1 + 36 - 500, 320, 500);
    const QPoint step(-100, 0);
    const int steps = 3;
    const QRect moved = panel.translated(step * steps);
    // Where the panel was over the page and no longer is.
    const QRect left = QRect(moved.right() + 1, panel.top(), panel.right() - moved.right(), 500)
                           .intersected(page);
    ASSERT_GE(left.width(), 100) << "the panel does not open over the page";

    // The input box shows at a place: the panel has come there.
    const auto inputAt = [&](const QRect &box) {
        return ScreenReading::countNear(teacher().screen().grab(box), ChatBarGrey, 3)
               >= box.width() * box.height() * 9 / 10;
    };
    const QPoint grip(panel.left() + 20, panel.bottom() - 12);
    teacher().screen().glide(grip);
    teacher().screen().press();
    for (int n = 1; n <= steps; ++n) {
        teacher().screen().glide(grip + step * n);
        const QRect box = input.translated(step * n);
        EXPECT_TRUE(TestWait::until([&] { return inputAt(box); }))
            << "the panel does not follow the pointer to step " << n;
    }
    teacher().screen().release();

    // The page's white fills the place the panel left: nothing of the panel's greys stays there.
    const auto pageShowsAgain = [&] {
        return ScreenReading::countNear(teacher().screen().grab(left), Qt::white, 2)
               >= left.width() * left.height() * 98 / 100;
    };
    EXPECT_TRUE(TestWait::until(pageShowsAgain))
        << "a copy of the panel stays over the page where the panel was";
    EXPECT_TRUE(inputAt(input.translated(step * steps))) << "the panel does not stay where dropped";
}

} // namespace PeopleFlows
