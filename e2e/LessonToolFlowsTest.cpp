// The classroom tools in the middle of a lesson: the class started, two students seated and a
// document open on its second page. The teacher runs a buzzer turn, a roll call and an answer card
// from the tool box; each tool's window shows on both students and its result on the teacher, and
// afterwards every client still shows the document's second page and both seats. Controls are
// found by their accessible names and pressed once with the pointer, as a user does.
#include "e2e/LessonDocument.h"

namespace {

using namespace ClassFlows;

class LessonToolFlow : public LessonDocumentFlow
{
protected:
    // Presses the client's button of this name once; whether it was there.
    bool press(ClientProcess &client, const QString &name)
    {
        const bool pressed = pressButton(client, name).has_value();
        EXPECT_TRUE(pressed) << client.name().toStdString() << ": no button " << name.toStdString();
        return pressed;
    }

    // Closes the client's window or panel that holds the button `inside` with the nearest 关闭
    // (a window's title bar) or × (a panel over the room); whether `inside` went with it.
    bool closeWindowWith(ClientProcess &client, const QString &inside)
    {
        const std::optional<AccessibleControl> control
            = tree(client).find(AccessibleRoles::Button, inside);
        if (!control)
            return false;
        const QList<AccessibleControl> closers = tree(client).all([](const AccessibleControl &c) {
            return c.role == AccessibleRoles::Button
                   && (c.name == QStringLiteral("关闭") || c.name == QStringLiteral("×"))
                   && !c.extents.isEmpty();
        });
        if (closers.isEmpty())
            return false;
        const auto distance = [&](const AccessibleControl &c) {
            return (c.centre() - control->centre()).manhattanLength();
        };
        const AccessibleControl nearest
            = *std::min_element(closers.begin(), closers.end(), [&](const auto &a, const auto &b) {
                  return distance(a) < distance(b);
              });
        client.screen().click(nearest.centre());
        return TestWait::until(
            [&] { return !tree(client).find(AccessibleRoles::Button, inside).has_value(); });
    }

    // Both students' pictures on their seats of every client's stage (the teacher's tile first).
    bool seatsShow()
    {
        for (const auto &client : m_clients) {
            const QList<QRect> tiles = stageTiles(*client, 3);
            if (!tileShowsVideo(*client, tiles[1]) || !tileShowsVideo(*client, tiles[2]))
                return false;
        }
        return true;
    }
};

TEST_F(LessonToolFlow, toolsMidLessonLeaveTheDocumentPageAndTheSeats)
{
    startClass(2);
    joinAll();
    startLesson();
    raiseHand(student(1));
    raiseHand(student(2));
    seatRaisedHands({studentName(1), studentName(2)});
    teacher().screen().glide(roomView(teacher()).center());
    ASSERT_TRUE(TestWait::until([&] { return seatsShow(); }))
        << "the seated students' pictures do not show on every stage";
    ASSERT_NO_FATAL_FAILURE(takePresenterSeat(3));
    ASSERT_NO_FATAL_FAILURE(openAndPageDocument());

    // A buzzer turn: both students get the buzzer, the first to press wins it on the teacher's
    // panel.
    pressTool(QStringLiteral("抢答"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(teacher(), QStringLiteral("开始抢答"))) << "the tool box opens no buzzer";
    // The buzzer turns orange once the ready count is over and presses count.
    const QColor buzzerOrange(0xF5, 0x6D, 0x00);
    std::optional<AccessibleControl> buzzer;
    for (int n : {2, 1}) {
        buzzer = tree(student(n)).waitFor(AccessibleRoles::Button, QStringLiteral("抢答"));
        ASSERT_TRUE(buzzer && !buzzer->extents.isEmpty())
            << student(n).name().toStdString() << ": no buzzer in the middle of the lesson";
        ASSERT_TRUE(TestWait::until([&] {
            return ScreenReading::countNear(
                       student(n).screen().grab(buzzer->extents), buzzerOrange, 8)
                   > buzzer->extents.width() * buzzer->extents.height() / 3;
        })) << student(n).name().toStdString()
            << ": the buzzer does not turn orange";
    }
    student(1).screen().click(buzzer->centre());
    ASSERT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("再来一轮"))
               && tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("名单"));
    })) << "the teacher's buzzer panel shows no result";
    EXPECT_TRUE(closeWindowWith(teacher(), QStringLiteral("再来一轮")))
        << "the teacher's buzzer panel does not close";

    // A roll call of 10 s: both students sign in, and the teacher's result reads 100%.
    pressTool(QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(teacher(), QStringLiteral("10秒"))) << "the tool box opens no roll call";
    ASSERT_TRUE(press(teacher(), QStringLiteral("开始点名")));
    for (int n : {1, 2}) {
        const std::optional<AccessibleControl> sign
            = tree(student(n)).waitFor(AccessibleRoles::Button, QStringLiteral("签到"));
        ASSERT_TRUE(sign && !sign->extents.isEmpty())
            << student(n).name().toStdString() << ": no sign-in window";
        student(n).screen().click(sign->centre());
    }
    ASSERT_TRUE(
        tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始点名"), 30000))
        << "the teacher's roll call shows no result";
    EXPECT_TRUE(tree(teacher()).find(AccessibleRoles::Label, QStringLiteral("100%")))
        << "both students signed in, the teacher's rate is not 100%";
    EXPECT_TRUE(closeWindowWith(teacher(), QStringLiteral("重新开始点名")))
        << "the teacher's roll call does not close";

    // An answer card: both students answer, the teacher stops it and sees the answers.
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(teacher(), QStringLiteral("B"))) << "the tool box opens no answer card";
    ASSERT_TRUE(press(teacher(), QStringLiteral("发布")));
    const QString stop = QStringLiteral("停止作答并公布答案");
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, stop))
        << "published, the teacher's running card does not open";
    for (int n : {1, 2}) {
        ASSERT_TRUE(tree(student(n)).waitFor(AccessibleRoles::Button, QStringLiteral("B")))
            << student(n).name().toStdString() << ": no answer card";
        ASSERT_TRUE(press(student(n), QStringLiteral("B")));
        ASSERT_TRUE(press(student(n), QStringLiteral("提交")));
        ASSERT_TRUE(TestWait::until([&] {
            return !tree(student(n)).find(AccessibleRoles::Button, QStringLiteral("提交"));
        })) << student(n).name().toStdString()
            << ": submitted, the answer card stays";
    }
    ASSERT_TRUE(press(teacher(), stop));
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始答题")))
        << "stopped, the teacher's card shows no result";
    EXPECT_TRUE(closeWindowWith(teacher(), QStringLiteral("重新开始答题")))
        << "the teacher's card does not close";

    // What the lesson had before the tools is still there on every client.
    for (const auto &client : m_clients) {
        EXPECT_TRUE(TestWait::until([&] { return shownPage(*client) == 1; }))
            << client->name().toStdString() << ": no longer shows the document's second page";
    }
    EXPECT_TRUE(TestWait::until([&] { return seatsShow(); }))
        << "a seated student's picture is gone from a stage after the tools";
}

} // namespace
