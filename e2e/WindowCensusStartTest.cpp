// The census of the windows met at a class's edges and beside its lesson: a launch code the class
// refuses (told in a window of its own), the student's settings, the fault report and version
// windows of the room's menu, the random pick as the teacher runs it and the student watches it,
// the medal a rewarded student sees, and the presenter's code window for a picture from a phone.
// Each window is opened as its user meets it and checked for what the user sees (WindowCensus).
#include "e2e/CensusFlow.h"

namespace CensusStart {

using namespace CensusTaking;

// The row of the teacher's participant list: its cells are ColumnWidths of the list wide, the
// give-a-medal button the 17th (its middle 577 points from the list's left edge).
inline constexpr int GiveMedalColumnCentre = 562 + 15;

class StartCensusFlow : public CensusFlow
{
protected:
    // Whether the client shows a window of this title.
    static bool shows(ClientProcess &client, const QString &title)
    {
        const QList<XScreen::Window> windows = client.smallWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const XScreen::Window &w) {
            return w.title == title;
        });
    }

    // Opens the room window's menu (菜单 on its title strip) and presses its item of this name,
    // both found in the tree as a screen reader finds them.
    void chooseFromMenu(ClientProcess &client, const QString &item)
    {
        const std::optional<AccessibleControl> menu
            = tree(client).waitFor(AccessibleRoles::Button, QStringLiteral("菜单"));
        ASSERT_TRUE(menu && !menu->extents.isEmpty())
            << client.name().toStdString() << ": no 菜单 on the room's title strip";
        client.screen().glide(menu->centre());
        client.screen().click(menu->centre());
        const std::optional<AccessibleControl> choice
            = tree(client).waitFor(AccessibleRoles::MenuItem, item);
        ASSERT_TRUE(choice && !choice->extents.isEmpty())
            << client.name().toStdString() << ": the room's menu shows no item "
            << item.toStdString();
        client.screen().glide(choice->centre());
        client.screen().click(choice->centre());
    }

    // A code line whose launch code was altered in the last digit of its seal: a code the class
    // service did not issue.
    static QByteArray alteredCodeLine(QByteArray line)
    {
        line = line.trimmed();
        if (!line.isEmpty())
            line.back() = line.back() == '0' ? '1' : '0';
        return line + "\n";
    }
};

// A student's client started with a code the class did not issue: after the device check a notice
// tells that the class link no longer holds, and its 确定 ends the program.
TEST_F(StartCensusFlow, aRefusedCodeIsToldInANoticeThatEndsTheProgram)
{
    m_service = std::make_unique<ClassServiceProcess>(m_folder.path() + "/service");
    ASSERT_TRUE(m_service->start(1)) << m_service->why().toStdString();
    QString why;
    ASSERT_TRUE(AccessibilityBus::ensure(&why)) << why.toStdString();
    auto screen = std::make_unique<XScreen>();
    ASSERT_TRUE(screen->start(ClientScreen)) << screen->why().toStdString();
    auto client
        = std::make_unique<ClientProcess>(QStringLiteral("student1"), m_folder.path(), *screen);
    ASSERT_TRUE(client->start(alteredCodeLine(m_service->codeLine(2))));
    m_screens.push_back(std::move(screen));
    m_clients.push_back(std::move(client));

    const std::optional<AccessibleControl> skip
        = tree(student(0)).waitFor(AccessibleRoles::Button, QStringLiteral("跳过"));
    ASSERT_TRUE(skip && !skip->extents.isEmpty()) << "no device check with a 跳过 button";
    censusOf(student(0),
             {"JoinErrorTipsWindow",
              "student",
              QStringLiteral("提示"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] {
                 student(0).screen().glide(skip->centre());
                 student(0).screen().click(skip->centre());
             });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(
        tree(student(0)).find(AccessibleRoles::Label, QStringLiteral("课堂链接已失效，请重新登录")))
        << "the notice does not say that the class link no longer holds";
    pressIn(student(0), QStringLiteral("提示"), QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(student(0).waitForExit().has_value()) << "确定 leaves the program running";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// In a lesson: the student's settings, the teacher's fault report and version windows, then the
// random pick: the teacher's pick window rolls on the student's screen, and once stopped the
// teacher's result and the student's own show; closing the result ends the pick for everybody.
// Last, the teacher gives the student a medal, then takes the presenter's seat and opens the code
// window for a picture from a phone.
TEST_F(StartCensusFlow, theSettingsTheMenusWindowsTheRandomPickAndTheMedalShowWhatTheirUsersNeed)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());

    // The student's settings from the title strip: the device tests and the switches.
    censusOf(student(1),
             {"StuVideoSettingWindow",
              "student",
              QStringLiteral("直播设置"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("检测麦克风"),
               QStringLiteral("检测扬声器"),
               QStringLiteral("自动调节麦克风音量"),
               QStringLiteral("画面翻转"),
               QStringLiteral("画面镜像")}},
             [&] { press(student(1), QStringLiteral("音视频设置")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(student(1), QStringLiteral("直播设置"));
    ASSERT_FALSE(HasFatalFailure());

    // The teacher's fault report and version windows, from the room's menu.
    censusOf(teacher(),
             {"BugReportWindowController",
              "teacher",
              QStringLiteral("故障报告"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("发送")}},
             [&] { chooseFromMenu(teacher(), QStringLiteral("故障报告")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("故障报告"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(teacher(),
             {"VersionUpdateWindowController",
              "teacher",
              QStringLiteral("版本与更新"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("重新检查")}},
             [&] { chooseFromMenu(teacher(), QStringLiteral("版本信息")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("版本与更新"));
    ASSERT_FALSE(HasFatalFailure());

    const QString pick = QStringLiteral("抽选");
    pressTool(QStringLiteral("随机选人"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windowTitled(teacher(), pick)) << "the tool box opens no " << pick.toStdString();
    censusOf(student(1),
             {"SelectStuWindowController", "student", pick, Placement::CentredOverRoom, true, {}},
             [&] { pressIn(teacher(), pick, QStringLiteral("开始抽选"), false); });
    ASSERT_FALSE(HasFatalFailure());
    {
        const QList<XScreen::Window> teachers = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        censusOf(student(1),
                 {"SelectStuResultWindowController",
                  "student",
                  pick,
                  Placement::CentredOverRoom,
                  true,
                  {}},
                 [&] { pressIn(teacher(), pick, QStringLiteral("停止抽选"), true); });
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"SelectResultWindowController",
                "teacher",
                QStringLiteral("抽选结果"),
                Placement::CentredOverRoom,
                true,
                {QStringLiteral("全部上台"), QStringLiteral("再抽一次")}},
               teachers,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(tree(student(1)).find(AccessibleRoles::Label, QStringLiteral("恭喜您，被抽中了")))
        << "the picked student's result does not say so";
    closeWindow(teacher(), QStringLiteral("抽选结果"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TestWait::until([&] { return !shows(student(1), pick); }))
        << "the pick ended, the student's result stays";

    // The medal: 发勋章 in the student's row of the teacher's participant list plays the medal in
    // the middle of the student's room (450 points square, in the child room view that holds the
    // hand button), its line of the receiver's name (white) and the message (light yellow) over
    // it. The line shows for about a second, less than the tree takes to read on a busy machine,
    // so it is read from the screen where the medal draws it: 90 to 109 points under the medal's
    // top.
    std::optional<QRect> childRoom;
    ASSERT_TRUE(TestWait::until([&] {
        const QList<AccessibleControl> controls = tree(student(1)).controls();
        for (const AccessibleControl &c : controls) {
            if (c.is(AccessibleRoles::Button) && c.name == QStringLiteral("举手") && c.parent >= 0)
                childRoom = controls.at(c.parent).extents;
        }
        return childRoom && childRoom->height() >= 450;
    })) << "the student's room shows no 举手 in a view that holds the medal";
    const QRect medal(childRoom->x() + (childRoom->width() - 450) / 2,
                      childRoom->y() + (childRoom->height() - 450) / 2,
                      450,
                      450);
    const QRect line(medal.x(), medal.y() + 90, medal.width(), 24 + 19);
    const QImage medalBefore = student(1).screen().grab(medal);

    const std::optional<XScreen::Window> list = openParticipantList();
    ASSERT_TRUE(list) << "the side bar opens no participant list";
    const std::optional<AccessibleControl> row = rowNaming(*list, studentName(1));
    ASSERT_TRUE(row) << "the participant list shows no row that names "
                     << studentName(1).toStdString();
    const QSet<QString> missingBefore = missingPictures(student(1));
    const QPoint give(list->frame.left() + 1 + GiveMedalColumnCentre, row->centre().y());
    teacher().screen().glide(give);
    teacher().screen().click(give);
    bool drawn = false;
    const bool legible = TestWait::until([&] {
        drawn = drawn
                || ScreenReading::changedShare(medalBefore, student(1).screen().grab(medal)) > 0.1;
        const QImage now = student(1).screen().grab(line);
        // The name's white and the message's light yellow, each inside the line's dark band: no
        // frame of the medal draws either (its golds and glints keep their blue lower), and the
        // page's white lies outside the band.
        const auto dark = [&](int x, int y) {
            const QColor p = now.pixelColor(std::clamp(x, 0, now.width() - 1),
                                            std::clamp(y, 0, now.height() - 1));
            return std::max({p.red(), p.green(), p.blue()}) <= 90;
        };
        int white = 0;
        int yellow = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                const QColor p = now.pixelColor(x, y);
                const bool isWhite = p.red() >= 245 && p.green() >= 245 && p.blue() >= 245;
                const bool isYellow = std::abs(p.red() - 251) <= 8 && std::abs(p.green() - 230) <= 8
                                      && std::abs(p.blue() - 160) <= 8;
                // A glyph's stroke has the band on both sides, across it or along it.
                const bool inBand
                    = (dark(x - 3, y) && dark(x + 3, y)) || (dark(x, y - 3) && dark(x, y + 3));
                if ((!isWhite && !isYellow) || !inBand)
                    continue;
                (isWhite ? white : yellow) += 1;
            }
        }
        return white >= 20 && yellow >= 20;
    });
    m_covered << "MedalView (student)";
    EXPECT_TRUE(drawn) << "the medal draws nothing in the middle of the student's room";
    EXPECT_TRUE(legible)
        << "the medal shows no legible line of the receiver's name and the message";
    for (const QString &picture : missingPictures(student(1)) - missingBefore)
        ADD_FAILURE() << "the medal misses the picture " << picture.toStdString();
    if (!legible || !drawn)
        std::cout << "screen kept in "
                  << student(1).screen().saveShot("census-MedalView-student").toStdString()
                  << std::endl;

    // The presenter's picture by a phone: the tool bar's 图片 opens its list while the pointer
    // rests on it, and 扫码上传图片 there opens the code window.
    closeWindow(teacher(), QStringLiteral("用户列表"));
    ASSERT_FALSE(HasFatalFailure());
    takePresenterSeat();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<AccessibleControl> picture
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("图片"));
    ASSERT_TRUE(picture && !picture->extents.isEmpty()) << "the tool bar shows no 图片";
    teacher().screen().glide(picture->centre());
    const std::optional<AccessibleControl> byPhone
        = tree(teacher()).waitFor(QStringLiteral("table cell"), QStringLiteral("扫码上传图片"));
    ASSERT_TRUE(byPhone && !byPhone->extents.isEmpty()) << "图片 opens no list with 扫码上传图片";
    censusOf(teacher(),
             {"ScanCodeWindow",
              "teacher",
              QStringLiteral("扫码上传图片"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("刷新"), QStringLiteral("关闭")}},
             [&] {
                 teacher().screen().glide(QPoint(byPhone->centre().x(), picture->centre().y()));
                 teacher().screen().glide(byPhone->centre());
                 teacher().screen().click(byPhone->centre());
             });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("扫码上传图片"));

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusStart
