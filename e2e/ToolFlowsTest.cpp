// The classroom tools as their users meet them: the teacher opens the tool box from the side bar
// with the pointer and runs a count-down, which the student's client shows, an answer card, which
// the student answers with its own pointer, a roll call and a buzzer turn. Controls are found by
// their accessible names and pressed once, as a user does; what a picture shows (the options'
// colours, the rings of the answers, the count-down's digits) is read from the screens.
#include "e2e/ClassFlow.h"

namespace ToolFlows {

using namespace ClassFlows;

// An answer card's chosen option, and the rings of the options' shares.
inline const QColor CardGreen(36, 203, 124);
// The verdict of a wrong answer on the student's result.
inline const QColor CardWrongRed(234, 73, 75);

class ToolFlow : public ClassFlow
{
protected:
    // Presses the client's button of this name once; where it was.
    QRect press(ClientProcess &client, const QString &name)
    {
        const std::optional<QRect> pressed = pressButton(client, name);
        EXPECT_TRUE(pressed) << client.name().toStdString() << ": no button " << name.toStdString();
        return pressed.value_or(QRect());
    }

    // Whether most of the area shows this colour.
    static bool filledWith(ClientProcess &client, const QRect &area, QColor colour)
    {
        return !area.isEmpty()
               && ScreenReading::countNear(client.screen().grab(area), colour, 8)
                      > area.width() * area.height() / 3;
    }

    // The client's window that holds this button, empty when none does.
    QRect windowWith(ClientProcess &client, const QString &button)
    {
        const std::optional<AccessibleControl> control
            = tree(client).find(AccessibleRoles::Button, button);
        if (!control)
            return {};
        for (const XScreen::Window &window : client.smallWindows()) {
            if (window.frame.contains(control->centre()))
                return window.frame;
        }
        return {};
    }
};

// The teacher opens the count-down from the tool box and starts it at the minute it shows; the
// student's screen shows the count-down window, and its digits change as it runs.
TEST_F(ToolFlow, teacherRunsACountDownTheStudentSees)
{
    startClass(1);
    joinAll();
    pressTool(QStringLiteral("倒计时"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(press(teacher(), QStringLiteral("开始")).isEmpty())
        << "the tool box opens no count-down window with 开始";
    teacher().screen().saveShot("tools-countdown-teacher");
    ASSERT_TRUE(TestWait::until([this] { return !student(1).smallWindows().isEmpty(); }))
        << "started, the count-down shows no window on the student's screen";
    const QRect shown = student(1).smallWindows().last().frame;
    student(1).screen().saveShot("tools-countdown-student");
    const QImage first = student(1).screen().grab(shown);
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::changedShare(first, student(1).screen().grab(shown)) > 0.01;
    })) << "the student's count-down does not count";
}

// The teacher publishes a single-choice card with B right from the tool box; the student chooses A
// with the pointer and submits; the teacher's running card shows the answer in A's ring. The
// teacher stops the card: the student sees the result with its red verdict; the teacher's second
// press ends the card, which closes the student's result, and opens a new set-up window.
TEST_F(ToolFlow, teacherPublishesACardTheStudentAnswers)
{
    startClass(1);
    joinAll();
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    const QRect b = press(teacher(), QStringLiteral("B"));
    ASSERT_FALSE(b.isEmpty()) << "the tool box opens no answer card with option B";
    ASSERT_TRUE(TestWait::until([&] { return filledWith(teacher(), b, CardGreen); }))
        << "option B does not turn green";
    teacher().screen().saveShot("tools-card-setup");
    ASSERT_FALSE(press(teacher(), QStringLiteral("发布")).isEmpty());
    const QString stop = QStringLiteral("停止作答并公布答案");
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, stop))
        << "published, the teacher's running card does not open";

    const std::optional<AccessibleControl> a
        = tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("A"));
    ASSERT_TRUE(a) << "the student's screen shows no answer card with option A";
    const QRect answering = windowWith(student(1), QStringLiteral("A"));
    student(1).screen().click(a->centre());
    ASSERT_TRUE(TestWait::until([&] { return filledWith(student(1), a->extents, CardGreen); }))
        << "the student's option A does not turn green";
    student(1).screen().saveShot("tools-card-student");
    const QRect running = windowWith(teacher(), stop);
    ASSERT_FALSE(running.isEmpty());
    const int ringsBefore
        = ScreenReading::countNear(teacher().screen().grab(running), CardGreen, 8);
    ASSERT_FALSE(press(student(1), QStringLiteral("提交")).isEmpty());
    ASSERT_TRUE(TestWait::until([&] {
        const QList<XScreen::Window> windows = student(1).smallWindows();
        return std::none_of(
            windows.begin(), windows.end(), [&](const auto &w) { return w.frame == answering; });
    })) << "submitted, the student's answer card stays";
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(teacher().screen().grab(running), CardGreen, 8)
               > ringsBefore + 200;
    })) << "the teacher's running card does not show the student's answer";
    teacher().screen().saveShot("tools-card-running");

    // 停止作答并公布答案: the student sees the result with its red verdict.
    ASSERT_FALSE(press(teacher(), stop).isEmpty());
    QRect result;
    ASSERT_TRUE(TestWait::until([&] {
        for (const XScreen::Window &window : student(1).smallWindows()) {
            if (ScreenReading::countNear(student(1).screen().grab(window.frame), CardWrongRed, 8)
                > 20)
                result = window.frame;
        }
        return !result.isEmpty();
    })) << "stopped, the student's screen shows no result with a red verdict";
    student(1).screen().saveShot("tools-card-result");
    teacher().screen().saveShot("tools-card-stopped");
    EXPECT_GT(ScreenReading::countNear(student(1).screen().grab(result), CardGreen, 8), 200)
        << "the result shows no ring of A's answer";

    // 重新开始答题 ends the card, which closes the student's result, and opens a new set-up.
    ASSERT_FALSE(press(teacher(), QStringLiteral("重新开始答题")).isEmpty());
    EXPECT_TRUE(TestWait::until([&] {
        return !tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("重新开始答题"))
               && tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发布"));
    })) << "pressed again, the running card stays or no new set-up window opens";
    EXPECT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "the card ended, the student's result stays";
    teacher().screen().saveShot("tools-card-again");
}

// The teacher calls the roll from the tool box for 10 s; the student signs in with the pointer in
// the sign-in window that opens; when the count-down ends the teacher's window shows its result
// with the rate grown from "0%" to "100%", as its label reads and shows.
TEST_F(ToolFlow, teacherCallsTheRollTheStudentSignsIn)
{
    startClass(1);
    joinAll();
    pressTool(QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());
    const QRect tenSeconds = press(teacher(), QStringLiteral("10秒"));
    ASSERT_FALSE(tenSeconds.isEmpty()) << "the tool box opens no roll call with 10秒";
    ASSERT_TRUE(TestWait::until([&] { return filledWith(teacher(), tenSeconds, Blue); }))
        << "the 10 s button does not turn blue";
    teacher().screen().saveShot("tools-rollcall-start");
    ASSERT_FALSE(press(teacher(), QStringLiteral("开始点名")).isEmpty());
    // The rate: the label that reads a share.
    const auto rate = [this](const QString &text) {
        return tree(teacher()).all([&](const AccessibleControl &c) {
            return c.role == AccessibleRoles::Label && c.name == text && !c.extents.isEmpty();
        });
    };
    ASSERT_TRUE(TestWait::until([&] { return !rate(QStringLiteral("0%")).isEmpty(); }))
        << "the teacher's roll call shows no rate of 0%";

    const std::optional<AccessibleControl> sign
        = tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("签到"));
    ASSERT_TRUE(sign && !sign->extents.isEmpty())
        << "the student's screen shows no sign-in window with 签到";
    student(1).screen().saveShot("tools-rollcall-student");
    EXPECT_TRUE(filledWith(student(1), sign->extents, Blue)) << "签到 is not blue";
    student(1).screen().click(sign->centre());
    ASSERT_TRUE(TestWait::until([this] { return student(1).smallWindows().isEmpty(); }))
        << "signed in, the student's sign-in window stays";

    // The result shows with 重新开始点名 once the 10 s have run out; the rate reads 100%, drawn
    // white on the window's dark ground.
    ASSERT_TRUE(
        tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始点名"), 30000))
        << "the teacher's roll call shows no result";
    teacher().screen().saveShot("tools-rollcall-result");
    const QList<AccessibleControl> full = rate(QStringLiteral("100%"));
    ASSERT_FALSE(full.isEmpty()) << "the teacher's rate does not grow from 0% to 100%";
    EXPECT_GT(
        ScreenReading::countNear(teacher().screen().grab(full.first().extents), Qt::white, 60), 20)
        << "the rate of 100% does not show";
}

// The teacher starts a buzzer turn from the tool box; after the 3-2-1 ready count the
// student presses the orange buzzer button with the pointer; the only student having answered,
// the teacher's panel shows its result at once with the list and new-turn buttons, and the
// student's card shows the announced winner.
TEST_F(ToolFlow, teacherRunsABuzzerTurnTheStudentWins)
{
    startClass(1);
    joinAll();
    const QColor buzzerOrange(0xF5, 0x6D, 0x00);
    pressTool(QStringLiteral("抢答"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(press(teacher(), QStringLiteral("开始抢答")).isEmpty())
        << "the tool box opens no buzzer panel";
    teacher().screen().saveShot("tools-buzzer-start");
    const std::optional<AccessibleControl> buzzer
        = tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("抢答"));
    ASSERT_TRUE(buzzer && !buzzer->extents.isEmpty())
        << "started, the student's screen shows no buzzer button";
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(student(1).screen().grab(buzzer->extents), buzzerOrange, 8)
               > buzzer->extents.width() * buzzer->extents.height() / 3;
    })) << "the student's buzzer is not orange";
    student(1).screen().saveShot("tools-buzzer-student");
    teacher().screen().saveShot("tools-buzzer-teacher-answering");
    student(1).screen().click(buzzer->centre());
    EXPECT_TRUE(TestWait::until([&] {
        return !tree(student(1)).find(AccessibleRoles::Button, QStringLiteral("抢答"));
    })) << "pressed, the student's buzzer button stays";
    // The only student having answered, the teacher's panel shows the result at once with its
    // list and new-turn buttons.
    EXPECT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("名单"))
               && tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("再来一轮"));
    })) << "the teacher's panel shows no result with its list and new-turn buttons";
    teacher().screen().saveShot("tools-buzzer-teacher-result");
    student(1).screen().saveShot("tools-buzzer-student-result");
}

} // namespace ToolFlows
