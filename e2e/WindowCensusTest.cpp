// A census of the program's windows as a user meets them: a teacher and a student, each on a
// screen of their own, open each window the way a user does, and every window is checked for what
// the user sees (WindowCensus). A failure names the window, the control and what was wrong, and
// keeps the screen.
#include "e2e/CensusFlow.h"

namespace Census {

using namespace CensusTaking;

class WindowCensusFlow : public CensusFlow
{
protected:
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

    // The room window: words for a title, the teacher's 上课, and 举手 with nothing over it.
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
                     isTeacher ? QStringList{QStringLiteral("上课"), QStringLiteral("举手")}
                               : QStringList{QStringLiteral("举手")}},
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
    enterLesson(1);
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

// The announcement as its class meets it: the teacher's composer on its dark title strip, then the
// student's prompt strip and chat rows with the announcement's text, each read from the screen.
// A suite of its own, so that each part of the census keeps within a test's time limit.
class AnnouncementCensusFlow : public WindowCensusFlow
{
protected:
    // The composer's colours: the dark title strip and background of the floating windows.
    static inline const QColor WindowDark{56, 59, 66};
    // The room's prompt strip and the chat's announcement bubbles.
    static inline const QColor PromptStrip{0x14, 0x16, 0x1A};
    static inline const QColor NoticeBubble{0x4F, 0x54, 0x66};
    // Glyphs count where they lie this far from the colour behind them.
    static constexpr int GlyphDistance = 60;
    // Rows of a band's own colour a text keeps clear of the band's edges.
    static constexpr int TextClearance = 4;

    // The teacher opens the composer, types `text` into it and publishes it.
    void publish(const QString &text)
    {
        pressTool(QStringLiteral("广播"));
        ASSERT_FALSE(HasFatalFailure());
        std::optional<XScreen::Window> composer;
        ASSERT_TRUE(TestWait::until([&] {
            for (const XScreen::Window &w : teacher().smallWindows()) {
                if (w.title == QStringLiteral("老师广播"))
                    composer = w;
            }
            return composer.has_value();
        })) << "the tool box's 广播 opens no composer";
        const QPoint input = composer->frame.center();
        teacher().screen().glide(input);
        teacher().screen().click(input);
        teacher().screen().type(text);
        ASSERT_TRUE(TestWait::until([&] {
            const std::optional<AccessibleControl> send
                = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发布"));
            return send && send->enabled;
        })) << "the composer's 发布 stays unavailable after typing";
        press(teacher(), QStringLiteral("发布"));
        ASSERT_TRUE(TestWait::until([&] {
            const QList<XScreen::Window> windows = teacher().smallWindows();
            return std::none_of(windows.begin(), windows.end(), [](const auto &w) {
                return w.title == QStringLiteral("老师广播");
            });
        })) << "published, the composer stays";
    }

    // The prompt strip at the right of the client's room view, left of the side bar, once it has
    // come to rest there.
    std::optional<QRect> restingPromptStrip(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return std::nullopt;
        const QRect area(view.right() + 1 - 10 - 60 - 270, view.top(), 270, view.height());
        std::optional<QRect> last;
        std::optional<QRect> rest;
        TestWait::until(
            [&] {
                const QList<QRect> found = ScreenReading::rectanglesOf(
                    client.screen().grab(area), PromptStrip, QSize(150, 3), 3);
                const std::optional<QRect> now
                    = found.isEmpty()
                          ? std::nullopt
                          : std::optional<QRect>(found.first().translated(area.topLeft()));
                if (now && last && *now == *last)
                    rest = now;
                last = now;
                return rest.has_value();
            },
            2800);
        return rest;
    }
};

// The teacher's composer shows its dark title strip over the middle of the room; an announcement
// on two lines keeps its text clear of the student's prompt strip's edges; in the student's chat
// each announcement is a bubble as wide as its text, centred on its row, the text clear of the
// bubble's bottom.
TEST_F(AnnouncementCensusFlow, theAnnouncementShowsAsItsPartsDrawIt)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());

    // The composer: the census's row, then its colours: the dark strip across its top and the
    // dark background, not a light window the window manager frames.
    toolWindow(QStringLiteral("广播"),
               {"SendMessageWindowController",
                "teacher",
                QStringLiteral("老师广播"),
                Placement::CentredOverRoom,
                true,
                {QStringLiteral("取消"), QStringLiteral("发布")}});
    ASSERT_FALSE(HasFatalFailure());
    {
        pressTool(QStringLiteral("广播"));
        ASSERT_FALSE(HasFatalFailure());
        std::optional<XScreen::Window> composer;
        ASSERT_TRUE(TestWait::until([&] {
            for (const XScreen::Window &w : teacher().smallWindows()) {
                if (w.title == QStringLiteral("老师广播"))
                    composer = w;
            }
            return composer.has_value();
        }));
        // Its strip has painted once 发布 shows.
        ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("发布")));
        const QRect frame = composer->frame;
        const QImage strip
            = teacher().screen().grab(QRect(frame.topLeft(), QSize(frame.width(), 30)));
        EXPECT_GE(ScreenReading::countNear(strip, WindowDark, 6), strip.width() * 30 * 7 / 10)
            << "the composer's top is no dark title strip";
        const QImage whole = teacher().screen().grab(frame);
        int light = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                light += qGray(whole.pixel(x, y)) > 200 ? 1 : 0;
        }
        EXPECT_LT(light, whole.width() * whole.height() / 10)
            << "the composer is a light window (" << light << " light pixels)";
        closeWindow(teacher(), QStringLiteral("老师广播"));
        ASSERT_FALSE(HasFatalFailure());
    }

    // An announcement on two lines in the student's prompt strip.
    const QString twoLines = QStringLiteral("please open the second page of the book");
    publish(twoLines);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<QRect> prompt = restingPromptStrip(student(1));
    ASSERT_TRUE(prompt) << "the student's room shows no prompt strip with the announcement";
    {
        const QImage shot = student(1).screen().grab();
        const WindowCensus::Clearance text
            = WindowCensus::clearanceOfMarks(shot, PromptStrip, *prompt, GlyphDistance);
        EXPECT_TRUE(text.marks) << "the prompt strip shows no text";
        EXPECT_GE(text.above, TextClearance)
            << "the prompt strip's text touches its top (" << text.above << " rows clear)";
        EXPECT_GE(text.below, TextClearance)
            << "the prompt strip's text touches its bottom (" << text.below << " rows clear)";
        if (!text.marks || text.above < TextClearance || text.below < TextClearance)
            std::cout << "screen kept in "
                      << student(1).screen().saveShot("census-prompt-strip").toStdString()
                      << std::endl;
    }

    // A short one, then the student's chat: each announcement a centred bubble as wide as its
    // text, the texts clear of their bubbles' edges.
    publish(QStringLiteral("hello class"));
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<QRect> chat = pressButton(student(1), QStringLiteral("聊天"));
    ASSERT_TRUE(chat) << "no 聊天 on the student's side bar";
    // The panel's column left of the side bar.
    const QRect view = roomView(student(1));
    const QRect column(view.right() + 1 - 10 - 60 - 10 - 320, view.top(), 320, view.height());
    // The bubbles, each once: the runs of the bubble's colour a text's rows leave between its
    // lines make one bubble, whose widest run is its width.
    struct Bubble
    {
        QRect widest;
        WindowCensus::Clearance text;
    };
    QList<Bubble> bubbles;
    QImage list;
    const auto readBubbles = [&] {
        bubbles.clear();
        list = student(1).screen().grab(column);
        for (const QRect &run : ScreenReading::rectanglesOf(list, NoticeBubble, QSize(40, 2), 3)) {
            const WindowCensus::Clearance text
                = WindowCensus::clearanceOfMarks(list, NoticeBubble, run, GlyphDistance);
            const auto same = std::find_if(bubbles.begin(), bubbles.end(), [&](const Bubble &b) {
                return b.text.band.top() == text.band.top()
                       && b.text.band.bottom() == text.band.bottom();
            });
            if (same == bubbles.end())
                bubbles.append({run, text});
            else if (run.width() > same->widest.width())
                *same
                    = {run, WindowCensus::clearanceOfMarks(list, NoticeBubble, run, GlyphDistance)};
        }
        const auto twoLinesHigh = [](const Bubble &b) { return b.text.band.height() >= 30; };
        return bubbles.size() >= 2 && std::any_of(bubbles.begin(), bubbles.end(), twoLinesHigh);
    };
    ASSERT_TRUE(TestWait::until(readBubbles))
        << "the student's chat shows no two announcement bubbles, one of two lines ("
        << bubbles.size() << " bubbles)";
    bool narrow = false;
    for (const Bubble &bubble : bubbles) {
        const QRect &run = bubble.widest;
        const int offCentre = std::abs((run.left() + run.right() + 1) - column.width());
        EXPECT_LE(offCentre, 8) << "an announcement bubble at " << run.top()
                                << " is not centred on its row";
        EXPECT_LE(run.width(), column.width() - 36)
            << "an announcement row is a band " << run.width() << " wide, not its text's bubble";
        narrow = narrow || run.width() < column.width() / 2;
        if (!bubble.text.marks)
            continue;
        EXPECT_GE(bubble.text.below, TextClearance)
            << "the text of the bubble at " << run.top() << " (" << bubble.text.band.height()
            << " high) touches its bottom (" << bubble.text.below << " rows clear)";
        EXPECT_GE(bubble.text.above, TextClearance)
            << "the text of the bubble at " << run.top() << " touches its top ("
            << bubble.text.above << " rows clear)";
    }
    EXPECT_TRUE(narrow) << "the short announcement's bubble is not as narrow as its text";
    if (HasFailure())
        std::cout << "screen kept in "
                  << student(1).screen().saveShot("census-chat-announcements").toStdString()
                  << std::endl;
}

// The chat's screen cut on a bare X server (a window manager, no compositor): the cut window
// shows the frozen screen under its veil, not black, and Escape leaves it.
class ScreenCutCensusFlow : public WindowCensusFlow
{};

TEST_F(ScreenCutCensusFlow, theCutShowsTheFrozenScreenAndEscapeLeavesIt)
{
    enterLesson(0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(teacher().screen().compositing());
    std::optional<QRect> whole;
    ASSERT_TRUE(TestWait::until([&] {
        whole = whitePage(teacher());
        return whole.has_value();
    })) << "the teacher's room shows no whiteboard page";
    // A part of the page the chat panel does not cover.
    const QRect page(whole->topLeft() + QPoint(8, 8), QSize(120, 80));
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 on the side bar";
    press(teacher(), QStringLiteral("截屏"));
    ASSERT_FALSE(HasFatalFailure());
    const QList<XScreen::Window> before = teacher().screen().windows();
    press(teacher(), QStringLiteral("截图时显示当前窗口"));
    ASSERT_FALSE(HasFatalFailure());
    const QSize screen = teacher().screen().size();
    const auto cutShows = [&] {
        const QList<XScreen::Window> windows = teacher().screen().windows();
        return std::any_of(windows.begin(), windows.end(), [&](const XScreen::Window &w) {
            return w.viewable && w.frame.size() == screen
                   && std::none_of(
                       before.begin(), before.end(), [&](const auto &b) { return b.id == w.id; });
        });
    };
    ASSERT_TRUE(TestWait::until(cutShows)) << "the screen cut shows no window over the screen";
    // Under the cut's half-dark veil the white page shows mid grey, as the frozen screen does;
    // a window the server shows without its backdrop is black.
    const QColor veiledWhite(127, 127, 127);
    const auto frozenScreenShows = [&] {
        return ScreenReading::countNear(teacher().screen().grab(page), veiledWhite, 16)
               >= page.width() * page.height() * 9 / 10;
    };
    EXPECT_TRUE(TestWait::until(frozenScreenShows, TestWait::deadlineMs() / 4))
        << "the screen cut's backdrop is not the frozen screen under its veil";
    if (HasFailure())
        std::cout << "screen kept in "
                  << teacher().screen().saveShot("census-screen-cut").toStdString() << std::endl;
    teacher().screen().key(QStringLiteral("Escape"));
    EXPECT_TRUE(TestWait::until([&] { return !cutShows(); })) << "Escape does not leave the cut";
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(teacher().screen().grab(page), Qt::white, 4)
               >= page.width() * page.height() * 9 / 10;
    })) << "the page does not show again once the cut is left";
}

// A short notice (the tip box in the middle of the room, shown 1.5 s) read from the screen while
// it shows, as a user reads it: its words whole on the box, clear of its edges.
class ShortNoticeCensusFlow : public WindowCensusFlow
{};

TEST_F(ShortNoticeCensusFlow, aTipShowsItsWordsWholeWhileItShows)
{
    enterLesson(0);
    ASSERT_FALSE(HasFatalFailure());
    // Without the presenter's seat, the collaborative mode is refused with a tip.
    pressTool(QStringLiteral("协同浏览"));
    ASSERT_FALSE(HasFatalFailure());
    // The box in the middle of the room view, read from the screen the moment it shows: the
    // pixels come far quicker than the tree.
    const QRect view = roomView(teacher());
    const QRect area(view.center() - QPoint(220, 60), QSize(440, 120));
    const QColor box(0x14, 0x16, 0x1A);
    QImage shot;
    QList<QRect> runs;
    ASSERT_TRUE(TestWait::until(
        [&] {
            shot = teacher().screen().grab(area);
            runs = ScreenReading::rectanglesOf(shot, box, QSize(60, 2), 3);
            return !runs.isEmpty();
        },
        8000))
        << "the refused collaborative mode shows no tip";
    ASSERT_FALSE(runs.isEmpty()) << "the tip shows no box behind its words";
    const QRect widest
        = *std::max_element(runs.begin(), runs.end(), [](const auto &a, const auto &b) {
              return a.width() < b.width();
          });
    const WindowCensus::Clearance text = WindowCensus::clearanceOfMarks(shot, box, widest, 60);
    EXPECT_TRUE(text.marks) << "the tip's words do not show on its box";
    EXPECT_GE(text.above, 4) << "the tip's words touch its top (" << text.above << " rows)";
    EXPECT_GE(text.below, 4) << "the tip's words touch its bottom (" << text.below << " rows)";
    // Inside its rounded corners (5).
    const QRect inside = QRect(widest.left(), text.band.top(), widest.width(), text.band.height())
                             .adjusted(6, 5, -6, -5);
    EXPECT_FALSE(WindowCensus::marksReachRightEdge(shot.copy(inside), 60))
        << "the tip's words are cut at the box's right edge";
    if (HasFailure())
        std::cout << "screen kept in "
                  << teacher().screen().saveShot("census-short-notice").toStdString() << std::endl;
    // It goes by itself.
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::rectanglesOf(teacher().screen().grab(area), box, QSize(60, 2), 3)
            .isEmpty();
    })) << "the tip stays";
}

} // namespace Census
