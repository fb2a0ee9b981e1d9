// The census of the windows a lesson's tools open beyond their first windows: what the students
// watch and are told (the lottery's rolling and winners, a missed roll call, a count-down, a
// card's result, a picture sent in the chat) and what the teacher is asked or shown on the way
// (the last candidate kept, the running card, the eject question, the file dialog). Each window is
// opened as its user meets it, and checked for what the user sees (WindowCensus).
#include "e2e/CensusFlow.h"

namespace CensusMore {

using namespace CensusTaking;

// The row of the teacher's participant list: its cells are ColumnWidths of the list wide, the
// eject button the 14th (its middle 517 points from the list's left edge).
inline constexpr int EjectColumnCentre = 502 + 15;
// The private chat button, the 11th.
inline constexpr int PrivateChatColumnCentre = 412 + 15;

class StudentToolsCensusFlow : public CensusFlow
{
protected:
    // The title of the client's window whose title starts with `words` (a running card's title
    // carries its clock).
    std::optional<QString> titleOf(ClientProcess &client, const QString &words)
    {
        for (const XScreen::Window &window : client.smallWindows()) {
            if (window.title.startsWith(words))
                return window.title;
        }
        return std::nullopt;
    }
};

TEST_F(StudentToolsCensusFlow, theWindowsOfTheToolsRunShowWhatTheirUsersNeed)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());

    // The eject question from the student's row of the teacher's participant list, answered
    // with 取消.
    const std::optional<XScreen::Window> list = openParticipantList();
    ASSERT_TRUE(list) << "the side bar opens no participant list";
    // The student's row: where the list names the student.
    const std::optional<AccessibleControl> name = rowNaming(*list, studentName(1));
    ASSERT_TRUE(name) << "the participant list shows no row that names "
                      << studentName(1).toStdString();
    const QPoint eject(list->frame.left() + 1 + EjectColumnCentre, name->centre().y());
    censusOf(teacher(),
             {"EjectUserWindow",
              "teacher",
              QStringLiteral("提示"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] {
                 teacher().screen().glide(eject);
                 teacher().screen().click(eject);
             });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), QStringLiteral("提示"), QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(student(1).roomWindow().has_value()) << "取消 ejected the student all the same";
    closeWindow(teacher(), QStringLiteral("用户列表"));
    ASSERT_FALSE(HasFatalFailure());

    // The lottery. Striking out its only candidate is refused with a notice; the draw then rolls
    // on the student's screen, and its winners show on both.
    pressTool(QStringLiteral("抽奖"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windowTitled(teacher(), QStringLiteral("抽奖"))) << "the tool box opens no 抽奖";
    censusOf(
        teacher(),
        {"LotteryEmptyWindowController",
         "teacher",
         QStringLiteral("提示"),
         Placement::CentredOverRoom,
         true,
         {QStringLiteral("确定")}},
        [&] { pressIn(teacher(), QStringLiteral("抽奖"), QStringLiteral("移出名单"), false); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), QStringLiteral("提示"), QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());
    censusOf(
        student(1),
        {"LotteryStuWindowController",
         "student",
         QStringLiteral("抽奖"),
         Placement::CentredOverRoom,
         true,
         {}},
        [&] { pressIn(teacher(), QStringLiteral("抽奖"), QStringLiteral("开始抽奖"), false); });
    ASSERT_FALSE(HasFatalFailure());
    {
        const QList<XScreen::Window> teachers = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        censusOf(
            student(1),
            {"LotteryStuResultWindowController",
             "student",
             QStringLiteral("中奖名单"),
             Placement::CentredOverRoom,
             true,
             {}},
            [&] { pressIn(teacher(), QStringLiteral("抽奖"), QStringLiteral("停止抽奖"), true); });
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"LotteryResultWindowController",
                "teacher",
                QStringLiteral("中奖名单"),
                Placement::CentredOverRoom,
                true,
                {QStringLiteral("再抽一次")}},
               teachers,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Closing the winners ends the lottery for everybody.
    closeWindow(teacher(), QStringLiteral("中奖名单"));
    ASSERT_FALSE(HasFatalFailure());
    const auto winnersShow = [&] {
        const QList<XScreen::Window> windows = student(1).smallWindows();
        return std::any_of(windows.begin(), windows.end(), [](const XScreen::Window &w) {
            return w.title == QStringLiteral("中奖名单");
        });
    };
    EXPECT_TRUE(TestWait::until([&] { return !winnersShow(); }))
        << "the lottery ended, the student's winners stay";

    // A roll call of 10 s the student lets pass: the sign-in window gives way to a notice.
    pressTool(QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("10秒"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(student(1),
             {"RollCallFailWindowController",
              "student",
              QStringLiteral("提示"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] { press(teacher(), QStringLiteral("开始点名")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(student(1), QStringLiteral("提示"), QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始点名")))
        << "the teacher's roll call shows no result";
    closeWindow(teacher(), QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());

    // A count-down: the student's own small count, in its place beside the page, taking no
    // keys.
    pressTool(QStringLiteral("倒计时"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(
        student(1),
        {"ReCountDownWindow", "student", QStringLiteral("倒计时"), Placement::Elsewhere, false, {}},
        [&] { pressIn(teacher(), QStringLiteral("倒计时"), QStringLiteral("开始"), false); });
    ASSERT_FALSE(HasFatalFailure());
    // 停止 leaves both at 00:00; 关闭 then closes the student's too.
    pressIn(teacher(), QStringLiteral("倒计时"), QStringLiteral("停止"), false);
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), QStringLiteral("倒计时"), QStringLiteral("关闭"), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "the count-down closed, the student's count stays";

    // An answer card with B right: the teacher's running card, then the student's result once
    // the teacher stops it.
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("B"));
    ASSERT_FALSE(HasFatalFailure());
    const QString stop = QStringLiteral("停止作答并公布答案");
    // Titled with the card's kind and its running clock.
    censusOf(teacher(),
             {"AnswerTimerWindowController",
              "teacher",
              QString(),
              Placement::CentredOverRoom,
              true,
              {stop},
              false,
              true},
             [&] { press(teacher(), QStringLiteral("发布")); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("A")))
        << "the student's screen shows no answer card";
    press(student(1), QStringLiteral("A"));
    ASSERT_FALSE(HasFatalFailure());
    press(student(1), QStringLiteral("提交"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "submitted, the student's answer card stays";
    censusOf(student(1),
             {"AnswerStuResWindowController",
              "student",
              QStringLiteral("答题卡"),
              Placement::CentredOverRoom,
              true,
              {}},
             [&] { press(teacher(), stop); });
    ASSERT_FALSE(HasFatalFailure());
    // Closing the stopped card ends it, which closes the student's result.
    const std::optional<QString> card = titleOf(teacher(), QStringLiteral("答题卡"));
    ASSERT_TRUE(card) << "stopped, the teacher's running card is gone";
    closeWindow(teacher(), *card);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TestWait::until([&] { return student(1).smallWindows().isEmpty(); }))
        << "the card ended, the student's result stays";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// The chat's picture window: the teacher sends a picture chosen in the file dialog of the chat's
// 图片, and the student opens it with a double click on its message, over the middle of the room
// and showing the picture.
class ChatPictureCensusFlow : public CensusFlow
{
protected:
    // Chat pictures go up to the class site (its stand-in beside the service) and come down
    // from it.
    void SetUp() override
    {
        CensusFlow::SetUp();
        m_runsSite = true;
    }

    // The picture's one colour, which no control of the room shows.
    static inline const QColor PictureColour{200, 40, 160};
    // A tab's unread mark.
    static inline const QColor UnreadRed{0xF0, 0x4B, 0x4B};
    // Where the unread mark and the title's glyphs lie across a tab: the columns of the mark's
    // red and of the title's light marks (`tab` read from the screen).
    struct TabMarks
    {
        int redLeft = -1;
        int textRight = -1;
    };
    static TabMarks tabMarks(const QImage &tab)
    {
        TabMarks found;
        for (int x = 0; x < tab.width(); ++x) {
            for (int y = 0; y < tab.height(); ++y) {
                const QColor pixel = tab.pixelColor(x, y);
                const bool red = std::abs(pixel.red() - UnreadRed.red()) <= 24
                                 && std::abs(pixel.green() - UnreadRed.green()) <= 24
                                 && std::abs(pixel.blue() - UnreadRed.blue()) <= 24;
                if (red && found.redLeft < 0)
                    found.redLeft = x;
                // The title is drawn light on the dark bar.
                if (!red && qGray(pixel.rgb()) > 140)
                    found.textRight = x;
            }
        }
        return found;
    }
};

TEST_F(ChatPictureCensusFlow, aPictureMessageOpensInAWindowOverTheRoom)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());
    const QString path = m_folder.path() + "/classpicture.png";
    {
        QImage picture(QSize(400, 300), QImage::Format_RGB32);
        picture.fill(PictureColour);
        ASSERT_TRUE(picture.save(path));
    }

    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 on the side bar";
    // The file dialog: words for a title, over the room; the path typed into its name field.
    censusOf(teacher(),
             {"QFileDialog", "teacher", QString(), Placement::CentredOverRoom, true, {}},
             [&] { press(teacher(), QStringLiteral("图片")); });
    ASSERT_FALSE(HasFatalFailure());
    chooseInFileDialog(teacher(), path);
    ASSERT_FALSE(HasFatalFailure());

    // The student's chat shows the picture's message; a double click opens it.
    ASSERT_TRUE(pressButton(student(1), QStringLiteral("聊天"))) << "no 聊天 on the side bar";
    const QRect view = roomView(student(1));
    QRect thumbnail;
    ASSERT_TRUE(TestWait::until([&] {
        const QList<QRect> found = ScreenReading::rectanglesOf(
            student(1).screen().grab(view), PictureColour, QSize(20, 15), 8);
        if (!found.isEmpty())
            thumbnail = found.first().translated(view.topLeft());
        return !found.isEmpty();
    })) << "the student's chat shows no picture message";
    censusOf(
        student(1),
        // Titled with the picture's file name.
        {"BigPhotoWindowController", "student", QString(), Placement::CentredOverRoom, true, {}},
        [&] {
            student(1).screen().glide(thumbnail.center());
            student(1).screen().doubleClick(thumbnail.center());
        });
    ASSERT_FALSE(HasFatalFailure());
    // The picture fills its window.
    const QList<XScreen::Window> windows = student(1).smallWindows();
    ASSERT_FALSE(windows.isEmpty());
    const QRect frame = windows.last().frame;
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(student(1).screen().grab(frame), PictureColour, 8)
               >= frame.width() * frame.height() / 2;
    })) << "the picture window does not show the picture";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// A private message from the teacher marks the student's 私聊 tab beside its title.
TEST_F(ChatPictureCensusFlow, aPrivateMessageMarksThePrivateTabBesideItsTitle)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 on the side bar";
    ASSERT_TRUE(pressButton(student(1), QStringLiteral("聊天"))) << "no 聊天 on the side bar";

    // A private message from the teacher (the private chat of the student's row of the
    // participant list) marks the student's 私聊 tab: the red mark right of the title, clear of
    // its last character.
    // The row is pressed once the window manager has placed the list: a press at a frame it is
    // still moving from lands elsewhere.
    const std::optional<XScreen::Window> list = openParticipantList();
    ASSERT_TRUE(list) << "the side bar opens no participant list";
    const std::optional<AccessibleControl> name = rowNaming(*list, studentName(1));
    ASSERT_TRUE(name) << "the participant list shows no row that names "
                      << studentName(1).toStdString();
    const QPoint privateChat(list->frame.left() + 1 + PrivateChatColumnCentre, name->centre().y());
    teacher().screen().glide(privateChat);
    teacher().screen().click(privateChat);
    closeWindow(teacher(), QStringLiteral("用户列表"));
    ASSERT_FALSE(HasFatalFailure());
    QRect input;
    ASSERT_TRUE(TestWait::until([&] {
        input = chatInput(teacher());
        return !input.isEmpty();
    })) << "the teacher's chat panel shows no input";
    teacher().screen().glide(input.center());
    teacher().screen().click(input.center());
    teacher().screen().type(QStringLiteral("see me after class"));
    std::optional<AccessibleControl> send;
    ASSERT_TRUE(TestWait::until([&] {
        send = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发送"));
        return send && send->enabled && !send->extents.isEmpty();
    })) << "the teacher's 发送 does not turn on";
    teacher().screen().click(send->centre());

    std::optional<AccessibleControl> tab;
    ASSERT_TRUE(TestWait::until([&] {
        tab = tree(student(1)).find(AccessibleRoles::ToggleButton, QStringLiteral("私聊"));
        if (!tab)
            tab = tree(student(1)).find(AccessibleRoles::Button, QStringLiteral("私聊"));
        return tab && !tab->extents.isEmpty();
    })) << "the student's chat panel shows no 私聊 tab";
    TabMarks marks;
    ASSERT_TRUE(TestWait::until([&] {
        marks = tabMarks(student(1).screen().grab(tab->extents));
        return marks.redLeft >= 0;
    })) << "the private message marks no 私聊 tab";
    EXPECT_GE(marks.textRight, 0) << "the 私聊 tab shows no title";
    EXPECT_GT(marks.redLeft, marks.textRight + 1)
        << "the unread mark (from " << marks.redLeft << ") lies on the title (to "
        << marks.textRight << ")";
    if (HasFailure())
        std::cout << "screen kept in "
                  << student(1).screen().saveShot("census-private-unread").toStdString()
                  << std::endl;
}

} // namespace CensusMore
