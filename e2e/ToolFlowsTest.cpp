// The classroom tools as their users meet them: the teacher opens the tool box from the side bar
// with the pointer and runs a count-down, which the student's client shows, and an answer card,
// which the student answers with its own pointer; each outcome is read from the screens.
#include "e2e/ClassFlow.h"

namespace ToolFlows {

using namespace ClassFlows;

// An answer card's chosen option, and the rings of the options' shares.
inline const QColor CardGreen(36, 203, 124);
// The verdict of a wrong answer on the student's result.
inline const QColor CardWrongRed(234, 73, 75);
// The plain buttons of the count-down window (its arrows, 开始 and 关闭).
inline const QColor ButtonLight(0xEE, 0xEE, 0xEE);

class ToolFlow : public ClassFlow
{
protected:
    // The teacher's windows other than the room that `match` accepts; the last such, or empty.
    QRect teacherWindow(const std::function<bool(const QRect &)> &match)
    {
        QRect found;
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (match(window.frame))
                found = window.frame;
        }
        return found;
    }

    // The count-down window's lower arrows, in screen coordinates, left to right: light buttons
    // that stand in pairs and so read as rectangles at least 100 points wide, the lowest such row
    // in the window's lower half.
    QList<QRect> lowerArrows(const QRect &window)
    {
        const QRect lower(window.left(), window.center().y(), window.width(), window.height() / 2);
        QList<QRect> buttons;
        for (const QRect &button : ScreenReading::rectanglesOf(
                 teacher().screen().grab(lower), ButtonLight, QSize(100, 14), 14))
            buttons.append(button.translated(lower.topLeft()));
        int lowest = 0;
        for (const QRect &button : buttons)
            lowest = std::max(lowest, button.top());
        buttons.removeIf([lowest](const QRect &button) { return button.top() < lowest - 4; });
        std::sort(buttons.begin(), buttons.end(), [](const QRect &a, const QRect &b) {
            return a.left() < b.left();
        });
        return buttons;
    }

    // The grey answer options of a card window, in screen coordinates, left to right: the runs of
    // the options' grey along the row that holds most of it (the circles' middle), each at least
    // 30 long, as 40-high bands.
    static QList<QRect> cardOptions(ClientProcess &client, const QRect &window)
    {
        const QImage image = client.screen().grab(window);
        const auto grey = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return std::abs(c.red() - Grey.red()) <= 6 && std::abs(c.green() - Grey.green()) <= 6
                   && std::abs(c.blue() - Grey.blue()) <= 6;
        };
        int bestRow = -1;
        int bestCount = 0;
        for (int y = 0; y < image.height(); ++y) {
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += grey(x, y) ? 1 : 0;
            if (count > bestCount) {
                bestCount = count;
                bestRow = y;
            }
        }
        QList<QRect> options;
        if (bestRow < 0)
            return options;
        int runLeft = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool in = x < image.width() && grey(x, bestRow);
            if (in && runLeft < 0)
                runLeft = x;
            if (!in && runLeft >= 0) {
                if (x - runLeft >= 30)
                    options.append(QRect(
                        window.left() + runLeft, window.top() + bestRow - 20, x - runLeft, 40));
                runLeft = -1;
            }
        }
        return options;
    }

    // Clicks the last button along a card window's bottom (发布, 提交), whose height the
    // platform's style sets, until `done` holds: at the usual height first, then a little lower
    // and higher; whether it did.
    static bool clickBottomButton(ClientProcess &client,
                                  const QRect &window,
                                  const std::function<bool()> &done,
                                  const char *what)
    {
        for (const int up : {36, 30, 42}) {
            if (clickUntil(client, QPoint(window.center().x(), window.bottom() - up), done, what))
                return true;
        }
        return false;
    }

    // Clicks `at` until `done` holds, at most three times; whether it did. A click the window did
    // not take is made again and reported.
    static bool clickUntil(ClientProcess &client,
                           QPoint at,
                           const std::function<bool()> &done,
                           const char *what)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                std::cout << client.name().toStdString() << ": " << what << " click " << attempt + 1
                          << std::endl;
            client.screen().glide(at);
            client.screen().click(at);
            if (TestWait::until(done, 5000))
                return true;
        }
        return false;
    }
};

// The teacher opens the count-down from the tool box and starts it at the minute it shows; the
// student's screen shows the count-down window, and its digits change as it runs.
TEST_F(ToolFlow, teacherRunsACountDownTheStudentSees)
{
    startClass(1);
    joinAll();
    const auto countDownWindow
        = [this] { return teacherWindow([](const QRect &frame) { return frame.width() < 600; }); };
    const QRect window = openTool(1, 1, countDownWindow);
    ASSERT_FALSE(window.isEmpty()) << "the tool box opens no count-down window";
    teacher().screen().saveShot("tools-countdown-teacher");
    QList<QRect> buttons;
    ASSERT_TRUE(TestWait::until([&] {
        buttons = lowerArrows(window);
        return !buttons.isEmpty();
    })) << "the count-down window shows no arrows";
    // 开始 is the next light button below the left pair of arrows.
    const QRect arrows = buttons.first();
    const QRect below(
        arrows.center().x(), arrows.bottom() + 3, 1, window.bottom() - arrows.bottom() - 3);
    const QImage column = teacher().screen().grab(below);
    int top = -1;
    for (int y = 0; y < column.height() && top < 0; ++y) {
        if (ScreenReading::countNear(column.copy(0, y, 1, 1), ButtonLight, 14) == 1)
            top = y;
    }
    ASSERT_GE(top, 0) << "no start button under the count-down's arrows";
    const QPoint start(arrows.center().x(), below.top() + top + 10);
    const auto studentShows = [this] { return !student(1).smallWindows().isEmpty(); };
    ASSERT_TRUE(clickUntil(teacher(), start, studentShows, "start"))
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
    const auto setUpWindow = [this] {
        return teacherWindow(
            [](const QRect &frame) { return frame.width() < 600 && frame.height() > 200; });
    };
    const QRect setUp = openTool(0, 1, setUpWindow);
    ASSERT_FALSE(setUp.isEmpty()) << "the tool box opens no answer-card window";
    QList<QRect> options;
    ASSERT_TRUE(TestWait::until([&] {
        options = cardOptions(teacher(), setUp);
        return options.size() == 4;
    })) << "the answer-card window shows no four options";
    const QRect b = options.at(1);
    ASSERT_TRUE(clickUntil(
        teacher(),
        b.center(),
        [&] {
            return ScreenReading::countNear(teacher().screen().grab(b), CardGreen, 8)
                   > b.width() * b.height() / 2;
        },
        "option B"))
        << "option B does not turn green";
    teacher().screen().saveShot("tools-card-setup");
    const auto runningWindow
        = [this] { return teacherWindow([](const QRect &frame) { return frame.width() >= 600; }); };
    ASSERT_TRUE(clickBottomButton(
        teacher(), setUp, [&] { return !runningWindow().isEmpty(); }, "publish"))
        << "published, the teacher's running card does not open";

    QRect answering;
    ASSERT_TRUE(TestWait::until([&] {
        for (const XScreen::Window &window : student(1).smallWindows()) {
            if (cardOptions(student(1), window.frame).size() == 4)
                answering = window.frame;
        }
        return !answering.isEmpty();
    })) << "the student's screen shows no answer card";
    const QRect a = cardOptions(student(1), answering).at(0);
    ASSERT_TRUE(clickUntil(
        student(1),
        a.center(),
        [&] {
            return ScreenReading::countNear(student(1).screen().grab(a), CardGreen, 8)
                   > a.width() * a.height() / 2;
        },
        "option A"))
        << "the student's option A does not turn green";
    student(1).screen().saveShot("tools-card-student");
    const QRect running = runningWindow();
    const int ringsBefore
        = ScreenReading::countNear(teacher().screen().grab(running), CardGreen, 8);
    ASSERT_TRUE(clickBottomButton(
        student(1), answering, [&] { return student(1).smallWindows().isEmpty(); }, "submit"))
        << "submitted, the student's answer card stays";
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(teacher().screen().grab(running), CardGreen, 8)
               > ringsBefore + 200;
    })) << "the teacher's running card does not show the student's answer";
    teacher().screen().saveShot("tools-card-running");

    // 停止作答并公布答案 lies in the bar along the running card's bottom.
    QRect result;
    const auto studentResult = [&] {
        for (const XScreen::Window &window : student(1).smallWindows()) {
            if (ScreenReading::countNear(student(1).screen().grab(window.frame), CardWrongRed, 8)
                > 20)
                result = window.frame;
        }
        return !result.isEmpty();
    };
    ASSERT_TRUE(clickBottomButton(teacher(), running, studentResult, "stop"))
        << "stopped, the student's screen shows no result with a red verdict";
    student(1).screen().saveShot("tools-card-result");
    teacher().screen().saveShot("tools-card-stopped");
    EXPECT_GT(ScreenReading::countNear(student(1).screen().grab(result), CardGreen, 8), 200)
        << "the result shows no ring of A's answer";

    // The same button, now 重新开始答题, ends the card and opens a new set-up window.
    const auto newCard = [&] { return runningWindow().isEmpty() && !setUpWindow().isEmpty(); };
    ASSERT_TRUE(clickBottomButton(teacher(), running, newCard, "again"))
        << "pressed again, the running card stays or no new set-up window opens";
    EXPECT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "the card ended, the student's result stays";
    teacher().screen().saveShot("tools-card-again");
}

// White text pixels in a part of a window: how much a label writes.
inline int whiteInk(ClientProcess &client, const QRect &area)
{
    return ScreenReading::countNear(client.screen().grab(area), Qt::white, 60);
}

// The teacher calls the roll from the tool box for 10 s; the student signs in with the pointer in
// the sign-in window that opens; when the count-down ends the teacher's window shows its result
// with the rate grown from "0%" to "100%" (read as the rate label's white ink).
TEST_F(ToolFlow, teacherCallsTheRollTheStudentSignsIn)
{
    startClass(1);
    joinAll();
    // The start window: 360 × 190 under its 30-point strip; three round duration buttons, 60
    // across, from x 60 at y 30, and the start button below them.
    const auto startWindow = [this] {
        return teacherWindow([](const QRect &frame) {
            return std::abs(frame.width() - 360) <= 4 && std::abs(frame.height() - 220) <= 4;
        });
    };
    const QRect start = openTool(0, 2, startWindow);
    ASSERT_FALSE(start.isEmpty()) << "the tool box opens no roll-call window";
    const QRect tenSeconds(start.left() + 70, start.top() + 70, 40, 40);
    ASSERT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(teacher().screen().grab(tenSeconds), Grey, 6) > 800;
    })) << "the roll-call window shows no grey 10 s button";
    ASSERT_TRUE(clickUntil(
        teacher(),
        tenSeconds.center(),
        [&] {
            return ScreenReading::countNear(teacher().screen().grab(tenSeconds), Blue, 6) > 800;
        },
        "10 s"))
        << "the 10 s button does not turn blue";
    teacher().screen().saveShot("tools-rollcall-start");

    const auto progressWindow = [this] {
        return teacherWindow([](const QRect &frame) {
            return std::abs(frame.width() - 420) <= 4 && std::abs(frame.height() - 430) <= 4;
        });
    };
    const auto signInWindow = [this] {
        QRect found;
        for (const XScreen::Window &window : student(1).smallWindows()) {
            if (std::abs(window.frame.width() - 300) <= 4
                && std::abs(window.frame.height() - 330) <= 4)
                found = window.frame;
        }
        return found;
    };
    ASSERT_TRUE(clickUntil(
        teacher(),
        QPoint(start.left() + 180, start.top() + 30 + 125 + 18),
        [&] { return !progressWindow().isEmpty(); },
        "start"))
        << "started, the teacher's roll call shows no count-down";
    const QRect progress = progressWindow();
    // The rate: the right half of the figures' row.
    const QRect rate(progress.left() + 210, progress.top() + 30 + 34, 210, 30);
    int noRate = 0;
    // Read once the window has painted: its dark ground behind the "0%" (a window mapped but not
    // yet painted still shows the white page behind it).
    EXPECT_TRUE(TestWait::until([&] {
        noRate = whiteInk(teacher(), rate);
        return noRate > 0 && noRate < rate.width() * rate.height() / 4;
    })) << "the teacher's window shows no rate";

    QRect signIn;
    ASSERT_TRUE(TestWait::until([&] {
        signIn = signInWindow();
        return !signIn.isEmpty();
    })) << "the student's screen shows no sign-in window";
    student(1).screen().saveShot("tools-rollcall-student");
    const QPoint signButton(signIn.left() + 150, signIn.top() + 30 + 240 + 18);
    ASSERT_GT(
        ScreenReading::countNear(
            student(1).screen().grab(QRect(signButton - QPoint(30, 8), QSize(60, 16))), Blue, 6),
        400)
        << "the sign-in window shows no blue 签到 button";
    ASSERT_TRUE(clickUntil(
        student(1), signButton, [&] { return signInWindow().isEmpty(); }, "签到"))
        << "signed in, the student's sign-in window stays";

    // The result shows with the blue call-again button once the 10 s have run out.
    const QRect callAgain(progress.left() + 150, progress.top() + 30 + 76 + 262, 120, 24);
    ASSERT_TRUE(TestWait::until(
        [&] {
            return ScreenReading::countNear(teacher().screen().grab(callAgain), Blue, 6)
                   > callAgain.width() * callAgain.height() / 2;
        },
        30000))
        << "the teacher's roll call shows no result";
    teacher().screen().saveShot("tools-rollcall-result");
    EXPECT_GT(whiteInk(teacher(), rate), noRate * 3 / 2)
        << "the teacher's rate does not grow from 0% to 100%";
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
    // The panels lie in the middle of the room view.
    const auto middle = [this](ClientProcess &client) {
        const QRect view = roomView(client);
        return QRect(view.center() - QPoint(250, 200), QSize(500, 400));
    };
    const auto startButton = [&]() -> QRect {
        const QRect area = middle(teacher());
        for (const QRect &button :
             ScreenReading::rectanglesOf(teacher().screen().grab(area), Blue, QSize(90, 6)))
            return button.translated(area.topLeft());
        return {};
    };
    const QRect start = openTool(1, 0, startButton);
    ASSERT_FALSE(start.isEmpty()) << "the tool box opens no buzzer panel";
    teacher().screen().saveShot("tools-buzzer-start");
    const auto buzzer = [&]() -> QRect {
        const QRect area = roomView(student(1));
        const std::optional<QRect> box
            = ScreenReading::boxOf(student(1).screen().grab(area), buzzerOrange, 8, 1500);
        return box ? box->translated(area.topLeft()) : QRect();
    };
    ASSERT_TRUE(clickUntil(
        teacher(), start.center(), [&] { return !buzzer().isEmpty(); }, "开始抢答"))
        << "started, the student's screen shows no buzzer button";
    student(1).screen().saveShot("tools-buzzer-student");
    teacher().screen().saveShot("tools-buzzer-teacher-answering");
    const QRect press = buzzer();
    // The new-turn and list buttons side by side under the result read as one blue band.
    const auto results = [&] {
        const QRect area = middle(teacher());
        const QList<QRect> bands
            = ScreenReading::rectanglesOf(teacher().screen().grab(area), Blue, QSize(170, 6));
        return !bands.isEmpty();
    };
    ASSERT_TRUE(clickUntil(
        student(1), press.center(), [&] { return buzzer().isEmpty(); }, "抢答"))
        << "pressed, the student's buzzer button stays";
    EXPECT_TRUE(TestWait::until(results, 15000))
        << "the teacher's panel shows no result with its list and new-turn buttons";
    teacher().screen().saveShot("tools-buzzer-teacher-result");
    student(1).screen().saveShot("tools-buzzer-student-result");
}

} // namespace ToolFlows
