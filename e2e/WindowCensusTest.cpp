// A census of the program's windows as a user meets them: a teacher and a student, each on a
// screen of their own, open each window the way a user does, and every window is checked for what
// the user sees (WindowCensus). A failure names the window, the control and what was wrong, and
// keeps the screen.
#include "e2e/ClassFlow.h"
#include "e2e/WindowCensus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace Census {

using namespace ClassFlows;
using WindowCensus::Entry;
using WindowCensus::Placement;

class WindowCensusFlow : public ClassFlow
{
protected:
    // Every picture name the client's catalogue reported missing so far (its output and logs).
    QSet<QString> missingPictures(ClientProcess &client)
    {
        static const QRegularExpression missing(QStringLiteral(
            R"(\[ImageCatalogue\] (?:no picture named|cannot draw the picture) (.+))"));
        QSet<QString> names;
        const QString profile = m_folder.path() + "/" + client.name();
        QDirIterator files(
            profile, {"*.log", "output.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            auto matches = missing.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                names.insert(matches.next().captured(1).trimmed());
        }
        return names;
    }

    // Waits for a window of the client that was not there before (`before`), then checks it.
    void census(ClientProcess &client,
                const Entry &entry,
                const QList<XScreen::Window> &before,
                const QSet<QString> &missingBefore)
    {
        std::optional<XScreen::Window> opened;
        const auto isNew = [&](const XScreen::Window &w) {
            return std::none_of(
                before.begin(), before.end(), [&](const auto &b) { return b.id == w.id; });
        };
        // The window of this title (another new window, the room window while it is still
        // small, say, is passed over); without one by the deadline, any new window, whose title
        // the census then reports.
        const auto newWindow = [&](bool titled) {
            for (const XScreen::Window &window : client.smallWindows()) {
                if (isNew(window) && (!titled || window.title == entry.title))
                    opened = window;
            }
            return opened.has_value();
        };
        if (entry.title.isEmpty() || !TestWait::until([&] { return newWindow(true); }))
            TestWait::until([&] { return newWindow(false); });
        ASSERT_TRUE(opened) << entry.window.toStdString() << " (" << entry.who.toStdString()
                            << ") does not open";
        checkWindow(client, entry, *opened, missingBefore);
    }

    void checkWindow(ClientProcess &client,
                     const Entry &entry,
                     const XScreen::Window &shown,
                     const QSet<QString> &missingBefore)
    {
        // The window settles (placed, raised, its controls laid out and published) before it is
        // read: its listed buttons show in the tree, and the findings are taken again until they
        // stop changing or are gone.
        TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(client).controls();
            return std::all_of(entry.buttons.begin(), entry.buttons.end(), [&](const QString &b) {
                return std::any_of(controls.begin(), controls.end(), [&](const auto &c) {
                    return c.is(AccessibleRoles::Button) && c.name == b && !c.extents.isEmpty();
                });
            });
        });
        QStringList last;
        QStringList now;
        TestWait::until([&] {
            XScreen::Window window = shown;
            for (const XScreen::Window &w : client.screen().windows()) {
                if (w.id == shown.id)
                    window = w;
            }
            QStringList missing;
            for (const QString &name : missingPictures(client) - missingBefore)
                missing << name;
            WindowCensus::Seen seen{
                client.screen(), window, client.roomWindow(), tree(client).controls(), missing};
            last = now;
            now = WindowCensus::findings(entry, seen);
            return now.isEmpty() || (now == last && !last.isEmpty());
        });
        m_covered << entry.window + " (" + entry.who + ")";
        bool failed = false;
        for (const QString &finding : now) {
            ADD_FAILURE() << finding.toStdString();
            failed = true;
        }
        if (failed) {
            const QString shot
                = client.screen().saveShot("census-" + entry.window + "-" + entry.who);
            std::cout << "screen kept in " << shot.toStdString() << std::endl;
        }
    }

    // Closes the window with the close button of its title strip; a window the window manager
    // frames closes with the frame's close, as a user closes it (a 关闭 inside it may be a
    // setting's choice).
    void closeWindow(ClientProcess &client, const QString &title)
    {
        const QList<XScreen::Window> windows = client.smallWindows();
        const auto window = std::find_if(
            windows.begin(), windows.end(), [&](const auto &w) { return w.title == title; });
        ASSERT_NE(window, windows.end()) << "no window " << title.toStdString() << " to close";
        const QRect strip(window->frame.topLeft(), QSize(window->frame.width(), 40));
        const QList<AccessibleControl> closers = tree(client).all([&](const auto &c) {
            return c.is(AccessibleRoles::Button) && c.name == QStringLiteral("关闭")
                   && c.window == title && strip.contains(c.centre());
        });
        const int before = int(windows.size());
        if (!closers.isEmpty())
            client.screen().click(closers.first().centre());
        else
            client.screen().closeWindow(window->id);
        EXPECT_TRUE(TestWait::until([&] { return client.smallWindows().size() < before; }))
            << "the window " << title.toStdString() << " stays after 关闭";
    }

    // Takes the census of the window of the client that `act` opens (on this client or, as a
    // teacher's tool does, on another).
    void censusOf(ClientProcess &client, const Entry &entry, const std::function<void()> &act)
    {
        const QList<XScreen::Window> before = client.smallWindows();
        const QSet<QString> missing = missingPictures(client);
        act();
        if (HasFatalFailure())
            return;
        census(client, entry, before, missing);
    }

    void press(ClientProcess &client, const QString &name)
    {
        const std::optional<QRect> pressed = pressButton(client, name);
        ASSERT_TRUE(pressed) << client.name().toStdString() << ": no button " << name.toStdString();
    }

    // Opens the page's zoom list with the zoom button (named by the zoom in use) and checks that
    // its last row shows whole: its text inside the list and drawn.
    void zoomListShowsItsLastRow(ClientProcess &client)
    {
        const QStringList zooms{"25%",
                                "50%",
                                "75%",
                                "100%",
                                "125%",
                                "150%",
                                "200%",
                                "400%",
                                "适合页面",
                                "适合宽度",
                                "适合高度"};
        std::optional<AccessibleControl> zoom;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> found = tree(client).all([&](const auto &c) {
                return c.is(AccessibleRoles::Button) && zooms.contains(c.name)
                       && !c.extents.isEmpty();
            });
            if (!found.isEmpty())
                zoom = found.first();
            return zoom.has_value();
        })) << client.name().toStdString()
            << ": no zoom button on the page's bar";
        client.screen().glide(zoom->centre());
        client.screen().click(zoom->centre());
        // The list: a table of a row for each zoom (its cells hold the rows' texts as drawn
        // widgets, so the cells' places and the pixels tell what shows).
        std::optional<AccessibleControl> last;
        std::optional<AccessibleControl> table;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(client).controls();
            last.reset();
            table.reset();
            for (int i = 0; i < controls.size(); ++i) {
                if (controls[i].role != QLatin1String("table"))
                    continue;
                QList<AccessibleControl> cells;
                for (const AccessibleControl &c : controls) {
                    if (c.parent == i && c.role == QLatin1String("table cell"))
                        cells << c;
                }
                if (cells.size() != zooms.size())
                    continue;
                table = controls[i];
                last = *std::max_element(
                    cells.begin(), cells.end(), [](const auto &a, const auto &b) {
                        return a.extents.top() < b.extents.top();
                    });
            }
            return last && table;
        })) << client.name().toStdString()
            << ": the zoom button opens no list of " << zooms.size() << " rows";
        EXPECT_TRUE(table->extents.contains(last->extents))
            << "the zoom list (" << table->extents.height() << " high) cuts its last row by "
            << last->extents.bottom() - table->extents.bottom() << " points";
        const QRect seen = last->extents.intersected(table->extents);
        EXPECT_TRUE(seen.height() >= 4
                    && WindowCensus::showsMarks(client.screen().grab(seen), 60, 8))
            << "the zoom list's last row (" << zooms.last().toStdString() << ") shows no text";
        // The list closes with its button again.
        client.screen().click(zoom->centre());
    }

    // Opens a teacher's tool window from the tool box and takes its census, then closes it.
    void toolWindow(const QString &caption, const Entry &entry)
    {
        const QList<XScreen::Window> before = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        pressTool(caption);
        if (HasFatalFailure())
            return;
        census(teacher(), entry, before, missing);
        if (HasFatalFailure())
            return;
        const QList<XScreen::Window> now = teacher().smallWindows();
        if (!now.isEmpty())
            closeWindow(teacher(), now.last().title);
    }

    // Opens a window with the side bar's button of this name and takes its census, then closes it.
    void sideBarWindow(ClientProcess &client, const QString &button, const Entry &entry)
    {
        const QList<XScreen::Window> before = client.smallWindows();
        const QSet<QString> missing = missingPictures(client);
        const std::optional<AccessibleControl> pressed
            = tree(client).waitFor(AccessibleRoles::Button, button);
        ASSERT_TRUE(pressed && !pressed->extents.isEmpty())
            << client.name().toStdString() << ": no " << button.toStdString() << " on the side bar";
        client.screen().glide(pressed->centre());
        client.screen().click(pressed->centre());
        census(client, entry, before, missing);
        if (HasFatalFailure())
            return;
        const QList<XScreen::Window> now = client.smallWindows();
        if (!now.isEmpty())
            closeWindow(client, now.last().title);
    }

    QStringList m_covered;
};

// The windows of a lesson's first minutes, teacher's and student's, as they open.
TEST_F(WindowCensusFlow, everyWindowShowsWhatItsUserNeeds)
{
    startClass(1);
    ASSERT_FALSE(HasFatalFailure());

    // The device check opens first on each client, alone on the screen.
    for (ClientProcess *client : {&teacher(), &student(1)}) {
        const QString who = client == &teacher() ? "teacher" : "student";
        census(*client,
               {"DeviceTestWindowController",
                who,
                QStringLiteral("课前检测"),
                Placement::CentredOnScreen,
                true,
                {QStringLiteral("跳过")}},
               {},
               {});
        ASSERT_FALSE(HasFatalFailure());
    }
    joinAll();
    ASSERT_FALSE(HasFatalFailure());

    // The room window: words for a title, and the teacher's 上课.
    for (ClientProcess *client : {&teacher(), &student(1)}) {
        const std::optional<XScreen::Window> room = client->roomWindow();
        ASSERT_TRUE(room);
        const bool isTeacher = client == &teacher();
        checkWindow(*client,
                    {"RoomViewController",
                     isTeacher ? "teacher" : "student",
                     QString(),
                     Placement::Elsewhere,
                     true,
                     isTeacher ? QStringList{QStringLiteral("上课")} : QStringList{}},
                    *room,
                    {});
    }
    startLesson();
    ASSERT_FALSE(HasFatalFailure());
    // The share chooser and the collaborative mode are the presenter's.
    takePresenterSeat();
    ASSERT_FALSE(HasFatalFailure());
    zoomListShowsItsLastRow(teacher());
    ASSERT_FALSE(HasFatalFailure());

    // The teacher's tools, most used first.
    const struct
    {
        const char *caption;
        Entry entry;
    } tools[] = {
        {"答题卡",
         {"AnswerCardWindowController", "teacher", "答题卡", Placement::CentredOverRoom, true, {}}},
        {"点名",
         {"RollCallWindowController",
          "teacher",
          "点名",
          Placement::CentredOverRoom,
          true,
          {QStringLiteral("开始点名")}}},
        // The count-down has its own place in the document area, and its buttons take the
        // pointer only: it need not take the keyboard's focus.
        {"倒计时", {"CountDownWindow", "teacher", "倒计时", Placement::Elsewhere, false, {}}},
        {"抽奖",
         {"LotteryMainWindowController",
          "teacher",
          "抽奖",
          Placement::CentredOverRoom,
          true,
          {QStringLiteral("开始抽奖")}}},
        {"随机选人",
         {"SelectMainWindowController",
          "teacher",
          QString(),
          Placement::CentredOverRoom,
          true,
          {}}},
        {"投票", {"VoteWindowController", "teacher", "试卷", Placement::CentredOverRoom, true, {}}},
        {"广播",
         {"SendMessageWindowController",
          "teacher",
          "老师广播",
          Placement::CentredOverRoom,
          true,
          {}}},
        {"协同浏览",
         {"CollaborativeModeWindow",
          "teacher",
          "协同浏览器（移动端仅支持被动唤起）",
          Placement::CentredOverRoom,
          true,
          {QStringLiteral("确定")}}},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.entry.window.toStdString());
        toolWindow(QString::fromUtf8(tool.caption), tool.entry);
        ASSERT_FALSE(HasFatalFailure());
    }

    // The side bar's windows, each opened by its button.
    const struct
    {
        bool teachers;
        const char *button;
        Entry entry;
    } bars[] = {
        {true,
         "用户列表",
         {"UserListWindow", "teacher", "用户列表", Placement::CentredOverRoom, true, {}}},
        {true,
         "文档",
         {"DocManageWindow", "teacher", "文档管理", Placement::CentredOverRoom, true, {}}},
        {true,
         "桌面共享",
         {"StartSharingWindow",
          "teacher",
          "桌面共享",
          Placement::CentredOverRoom,
          true,
          {QStringLiteral("开始共享")}}},
        {false,
         "用户列表",
         {"StuUserListWindow", "student", "用户列表", Placement::CentredOverRoom, true, {}}},
    };
    for (const auto &bar : bars) {
        SCOPED_TRACE(bar.entry.window.toStdString());
        sideBarWindow(
            bar.teachers ? teacher() : student(1), QString::fromUtf8(bar.button), bar.entry);
        ASSERT_FALSE(HasFatalFailure());
    }

    // The paper window's import format notice, shown while the pointer rests on 导入试卷.
    {
        const QList<XScreen::Window> before = teacher().smallWindows();
        pressTool(QStringLiteral("投票"));
        ASSERT_FALSE(HasFatalFailure());
        const std::optional<AccessibleControl> import
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("导入试卷"));
        ASSERT_TRUE(import && !import->extents.isEmpty()) << "the paper window shows no 导入试卷";
        const QList<XScreen::Window> withPaper = teacher().smallWindows();
        censusOf(teacher(),
                 {"VoteImportInfoViewController",
                  "teacher",
                  QString(),
                  Placement::Elsewhere,
                  false,
                  {},
                  true},
                 [&] { teacher().screen().glide(import->centre()); });
        ASSERT_FALSE(HasFatalFailure());
        teacher().screen().glide(import->centre() + QPoint(0, -import->extents.height()));
        EXPECT_TRUE(TestWait::until([&] {
            return teacher().smallWindows().size() == withPaper.size();
        })) << "the import format notice stays once the pointer leaves 导入试卷";
        closeWindow(teacher(), QStringLiteral("试卷"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(teacher().smallWindows().size(), before.size());
    }

    // The chat's screen-cut pop-up: both choices whole, their texts short of their right ends.
    {
        const std::optional<QRect> chat = pressButton(teacher(), QStringLiteral("聊天"));
        ASSERT_TRUE(chat) << "no 聊天 on the teacher's side bar";
        const QStringList choices{QStringLiteral("截图时显示当前窗口"),
                                  QStringLiteral("截图时隐藏当前窗口")};
        censusOf(teacher(),
                 {"ScreenCutViewController",
                  "teacher",
                  QString(),
                  Placement::Elsewhere,
                  false,
                  choices,
                  true},
                 [&] { press(teacher(), QStringLiteral("截屏")); });
        ASSERT_FALSE(HasFatalFailure());
        for (const QString &choice : choices) {
            const std::optional<AccessibleControl> button
                = tree(teacher()).find(AccessibleRoles::Button, choice);
            ASSERT_TRUE(button) << "the screen-cut pop-up shows no " << choice.toStdString();
            EXPECT_FALSE(
                WindowCensus::marksReachRightEdge(teacher().screen().grab(button->extents), 60))
                << "the screen-cut pop-up cuts the end of " << choice.toStdString();
        }
    }

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// The windows the teacher's tools open on the student's screen, the responder list, each role's
// settings, and the windows of the class's end, as they open in a lesson.
// A suite of its own, so that each half of the census keeps within a test's time limit.
class ClassEndCensusFlow : public WindowCensusFlow
{};

TEST_F(ClassEndCensusFlow, theStudentsAndTheClassEndsWindowsShowWhatTheirUsersNeed)
{
    startClass(1);
    ASSERT_FALSE(HasFatalFailure());
    joinAll();
    ASSERT_FALSE(HasFatalFailure());
    startLesson();
    ASSERT_FALSE(HasFatalFailure());

    // Each role's settings from the title strip.
    for (ClientProcess *client : {&teacher(), &student(1)}) {
        const bool isTeacher = client == &teacher();
        SCOPED_TRACE(client->name().toStdString());
        censusOf(*client,
                 {isTeacher ? "VideoSettingWindow" : "StuVideoSettingWindow",
                  isTeacher ? "teacher" : "student",
                  QStringLiteral("直播设置"),
                  Placement::CentredOverRoom,
                  true,
                  {}},
                 [&] { press(*client, QStringLiteral("音视频设置")); });
        ASSERT_FALSE(HasFatalFailure());
        closeWindow(*client, QStringLiteral("直播设置"));
        ASSERT_FALSE(HasFatalFailure());
    }

    // A raised hand: the teacher's pane of raised hands beside the hand button, a row that names
    // the student and 一键上台.
    raiseHand(student(1));
    ASSERT_FALSE(HasFatalFailure());
    teacher().screen().glide(handButton(teacher()));
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("一键上台")))
        << "the teacher's hand button opens no pane of raised hands";
    checkWindow(teacher(),
                {"HandRaiseViewController",
                 "teacher",
                 QString(),
                 Placement::Elsewhere,
                 false,
                 {QStringLiteral("一键上台")}},
                *teacher().roomWindow(),
                {});
    teacher().screen().glide(roomView(teacher()).center());

    // A buzzer turn: the student's buzzer over the room, and the teacher's list of who pressed.
    pressTool(QStringLiteral("抢答"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("开始抢答"));
    ASSERT_FALSE(HasFatalFailure());
    // The buzzer shows its word on its orange while the turn lasts, and is pressed at once: a turn
    // is short. The student's room is then looked at with the buzzer's answer over it.
    const std::optional<AccessibleControl> buzzer
        = tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("抢答"));
    ASSERT_TRUE(buzzer && !buzzer->extents.isEmpty()) << "the student's room shows no buzzer";
    EXPECT_TRUE(WindowCensus::showsMarks(student(1).screen().grab(buzzer->extents), 60, 8))
        << "the student's buzzer shows no word";
    student(1).screen().click(buzzer->centre());
    ASSERT_TRUE(TestWait::until([&] {
        return !tree(student(1)).find(AccessibleRoles::Button, QStringLiteral("抢答"));
    })) << "pressed, the student's buzzer stays";
    checkWindow(student(1),
                {"StuResponderView", "student", QString(), Placement::Elsewhere, true, {}},
                *student(1).roomWindow(),
                {});
    censusOf(teacher(),
             {"ResponderListWindow",
              "teacher",
              QStringLiteral("抢答名单"),
              Placement::CentredOverRoom,
              true,
              {}},
             [&] { press(teacher(), QStringLiteral("名单")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("抢答名单"));
    ASSERT_FALSE(HasFatalFailure());

    // A roll call of 10 s: the student's sign-in window, then the teacher's count of who signed.
    pressTool(QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("10秒"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(student(1),
             {"RollCallStuWindowController",
              "student",
              QStringLiteral("点名"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("签到")}},
             [&] { press(teacher(), QStringLiteral("开始点名")); });
    ASSERT_FALSE(HasFatalFailure());
    press(student(1), QStringLiteral("签到"));
    ASSERT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "signed in, the student's sign-in window stays";
    // The teacher's count shows its result with 重新开始点名 once the 10 s are over.
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始点名")))
        << "the teacher's roll call shows no result";
    const QList<XScreen::Window> teachers = teacher().smallWindows();
    const auto rollCall = std::find_if(teachers.begin(), teachers.end(), [](const auto &w) {
        return w.title == QStringLiteral("点名");
    });
    ASSERT_NE(rollCall, teachers.end()) << "the teacher's roll call is no window titled 点名";
    checkWindow(teacher(),
                {"RollCallTimeWindowController",
                 "teacher",
                 QStringLiteral("点名"),
                 Placement::CentredOverRoom,
                 true,
                 {QStringLiteral("重新开始点名")}},
                *rollCall,
                {});

    // An answer card with B right: the student answers it in a window of its own.
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("B"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(student(1),
             // Titled with the card's kind and what to do: "答题卡  请选择正确答案".
             {"AnswerStuCardWindowController",
              "student",
              QString(),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("提交")}},
             [&] { press(teacher(), QStringLiteral("发布")); });
    ASSERT_FALSE(HasFatalFailure());
    press(student(1), QStringLiteral("A"));
    press(student(1), QStringLiteral("提交"));
    ASSERT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "submitted, the student's answer card stays";
    // The teacher's running card stays open, as the class's end closes it.

    // The class ends: 下课 asks, and its count-down brings the student the class report; then the
    // room window's close asks how to leave, and ending the class for everybody brings the
    // student the notice beside the report.
    const QList<XScreen::Window> before = student(1).smallWindows();
    const QSet<QString> missing = missingPictures(student(1));
    censusOf(teacher(),
             {"OverClsRmdWindowController",
              "teacher",
              QStringLiteral("提示"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("取消"), QStringLiteral("确定")}},
             [&] { press(teacher(), QStringLiteral("下课")); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(confirmButton(teacher()));
    teacher().screen().click(confirmButton(teacher())->center());
    ASSERT_TRUE(TestWait::until([&] {
        const QList<XScreen::Window> windows = teacher().smallWindows();
        return std::none_of(windows.begin(), windows.end(), [](const auto &w) {
            return w.title == QStringLiteral("提示");
        });
    })) << "the question of 下课 stays after 确定";
    const QString endForAll = QStringLiteral("结束课堂（全体学生离开）");
    const QRect strip = titleStrip(teacher());
    censusOf(teacher(),
             {"QuitWindow",
              "teacher",
              QStringLiteral("退出课堂"),
              Placement::CentredOverRoom,
              true,
              {endForAll, QStringLiteral("仅自己离开课堂"), QStringLiteral("取消")}},
             [&] { teacher().screen().click(QPoint(strip.right() + 1 - 21, strip.center().y())); });
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), endForAll);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TestWait::until([&] { return confirmButton(teacher()).has_value(); }))
        << "choosing to end the class leaves 确定 disabled";
    teacher().screen().click(confirmButton(teacher())->center());
    census(student(1),
           {"StudentClassReport",
            "student",
            QStringLiteral("课堂报告"),
            Placement::Elsewhere,
            false,
            {}},
           before,
           missing);
    ASSERT_FALSE(HasFatalFailure());
    census(student(1),
           {"AttentEjectWindow",
            "student",
            QStringLiteral("提示"),
            Placement::Elsewhere,
            true,
            {QStringLiteral("确定")}},
           before,
           missing);

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace Census
