// The census of the paper's windows as a lesson meets them: the teacher writes a paper in the
// paper window (its answer time, the question editor, the question left unsaved), thinks better
// of deleting it, publishes it and reviews it; the student answers it (the unanswered question
// asked about first) and reads the result. Each window is opened as its user meets it and checked
// for what the user sees (WindowCensus).
#include "e2e/CensusFlow.h"

namespace CensusPaper {

using namespace CensusTaking;

// A field a user types into.
inline const QString TextField = QStringLiteral("text");
// The question editor's text options, which its list draws without telling the tree: the list's
// first row (rows 40 high) with its mark at the left and its text's field from 74.
inline constexpr QPoint OptionsTopLeft(53, 196);
inline constexpr int OptionRow = 40;
// The paper list's rows, drawn the same way: the first row's publish and delete buttons.
inline constexpr QRect FirstRowPublish(370, 117, 72, 28);
inline constexpr QRect FirstRowDelete(630, 117, 52, 28);

class PaperCensusFlow : public CensusFlow
{
protected:
    // Clicks into a text field the tree does not show (at `field`, on the screen) and types,
    // once the field shows the focus; then waits for the typed text to show.
    void typeAt(ClientProcess &client, const QRect &field, const QString &text)
    {
        const QImage before = client.screen().grab(field);
        client.screen().glide(field.center());
        client.screen().click(field.center());
        TestWait::until(
            [&] { return ScreenReading::changedShare(before, client.screen().grab(field)) > 0; });
        client.screen().type(text);
        const int least = std::max(40, int(field.width() * field.height() * 0.002));
        ASSERT_TRUE(TestWait::until([&] {
            return ScreenReading::changedShare(before, client.screen().grab(field)) * field.width()
                       * field.height()
                   >= least;
        })) << client.name().toStdString()
            << ": the field at " << field.x() << "," << field.y() << " does not show the typed "
            << text.toStdString();
    }

    // Clicks the middle of `inside` (a place in the window of this title) as a hand does.
    void clickIn(ClientProcess &client, const QString &title, const QRect &inside)
    {
        const std::optional<XScreen::Window> window = windowTitled(client, title);
        ASSERT_TRUE(window) << client.name().toStdString() << ": no window " << title.toStdString();
        const QPoint at = inside.translated(window->frame.topLeft()).center();
        client.screen().glide(at);
        client.screen().click(at);
    }

    // Waits for the window of this title to go from the client's screen.
    void waitGone(ClientProcess &client, const QString &title)
    {
        EXPECT_TRUE(TestWait::until([&] {
            const QList<XScreen::Window> windows = client.smallWindows();
            return std::none_of(windows.begin(), windows.end(), [&](const XScreen::Window &w) {
                return w.title == title;
            });
        })) << client.name().toStdString()
            << ": the window " << title.toStdString() << " stays";
    }
};

TEST_F(PaperCensusFlow, theWindowsOfAPaperShowWhatTheirUsersNeed)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());
    const QString paper = QStringLiteral("试卷");
    const QString title = QStringLiteral("Quiz one");
    const QString notice = QStringLiteral("提示");

    pressTool(QStringLiteral("投票"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windowTitled(teacher(), paper)) << "the tool box opens no paper window";

    // The outside vote page, from the paper list.
    censusOf(teacher(),
             {"VoteThirdUrlWindowController",
              "teacher",
              QStringLiteral("第三方问卷"),
              Placement::CentredOverRoom,
              true,
              {}},
             [&] { pressShown(teacher(), paper, QStringLiteral("第三方问卷")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("第三方问卷"));
    ASSERT_FALSE(HasFatalFailure());

    // A new paper with a title.
    pressShown(teacher(), paper, QStringLiteral("创建试卷"));
    ASSERT_FALSE(HasFatalFailure());
    QList<AccessibleControl> fields;
    ASSERT_TRUE(TestWait::until([&] {
        fields = shownIn(teacher(), paper, TextField);
        return !fields.isEmpty();
    })) << "创建试卷 shows no field for the paper's title";
    typeInto(teacher(), fields.first(), title);
    ASSERT_FALSE(HasFatalFailure());
    pressShown(teacher(), paper, QStringLiteral("确定"));
    ASSERT_FALSE(HasFatalFailure());

    // Its answer time, left without a limit.
    censusOf(teacher(),
             {"VoteAskTimeWindowController",
              "teacher",
              QStringLiteral("设置答题时间"),
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("不限时")}},
             [&] { pressShown(teacher(), paper, QStringLiteral("答题时间")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), QStringLiteral("设置答题时间"), QStringLiteral("不限时"), true);
    ASSERT_FALSE(HasFatalFailure());

    // Going back from a paper with a title asks first; 取消 stays.
    censusOf(teacher(),
             {"VoteSaveRemindWindowController",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] { pressShown(teacher(), paper, QStringLiteral("返回")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());

    // The question editor: a stem, four text options, B marked right.
    const QString editor = QStringLiteral("添加试题");
    censusOf(teacher(),
             {"VoteAddQAWindowController",
              "teacher",
              editor,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("添加选项")}},
             [&] { pressShown(teacher(), paper, editor); });
    ASSERT_FALSE(HasFatalFailure());
    // The stem, the first field the tree shows; then the options' texts and B's mark.
    ASSERT_TRUE(TestWait::until([&] {
        fields = shownIn(teacher(), editor, TextField);
        return !fields.isEmpty();
    })) << "the question editor shows no field for the stem";
    typeInto(teacher(), fields.first(), QStringLiteral("What is two plus two"));
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<XScreen::Window> editing = windowTitled(teacher(), editor);
    ASSERT_TRUE(editing);
    const QPoint rows = editing->frame.topLeft() + OptionsTopLeft;
    const QStringList options{"three", "four", "five", "six"};
    for (int i = 0; i < options.size(); ++i) {
        typeAt(
            teacher(), QRect(rows + QPoint(74, OptionRow * i + 6), QSize(400, 28)), options.at(i));
        ASSERT_FALSE(HasFatalFailure());
    }
    const QPoint markB = rows + QPoint(12, OptionRow + 20);
    teacher().screen().glide(markB);
    teacher().screen().click(markB);
    pressIn(teacher(), editor, QStringLiteral("保存"), true);
    ASSERT_FALSE(HasFatalFailure());

    // Saved and published: the teacher's review and the student's answer sheet.
    pressShown(teacher(), paper, QStringLiteral("保存"));
    ASSERT_FALSE(HasFatalFailure());
    // The saved paper comes back from the class service as the list's first row, its publish
    // button blue.
    {
        const std::optional<XScreen::Window> list = windowTitled(teacher(), paper);
        ASSERT_TRUE(list);
        const QRect publish = FirstRowPublish.translated(list->frame.topLeft());
        ASSERT_TRUE(TestWait::until([&] {
            return ScreenReading::countNear(teacher().screen().grab(publish), Blue, 8)
                   > publish.width() * publish.height() / 2;
        })) << "the saved paper shows no row with its blue 发布试卷";
    }

    // Deleting the saved paper asks first; 取消 keeps it.
    censusOf(teacher(),
             {"VoteDeleteWindowController",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] { clickIn(teacher(), paper, FirstRowDelete); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());

    // Published: the student's answer sheet and the teacher's review.
    {
        const QList<XScreen::Window> teachers = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        censusOf(student(1),
                 {"VoteStuAnsWindowController",
                  "student",
                  paper,
                  Placement::CentredOverRoom,
                  true,
                  {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("提交")}},
                 [&] { clickIn(teacher(), paper, FirstRowPublish); });
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"VoteReviewWindowController",
                "teacher",
                title,
                Placement::CentredOverRoom,
                true,
                {QStringLiteral("返回"), QStringLiteral("结束答题")}},
               teachers,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }

    // Submitted unanswered, the sheet asks first; the student goes on, chooses B and submits.
    censusOf(student(1),
             {"VoteUnfinishedWindowController",
              "student",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确认提交"), QStringLiteral("继续答题")}},
             [&] { pressShown(student(1), paper, QStringLiteral("提交")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(student(1), notice, QStringLiteral("继续答题"), true);
    ASSERT_FALSE(HasFatalFailure());
    pressShown(student(1), paper, QStringLiteral("B"));
    ASSERT_FALSE(HasFatalFailure());
    pressShown(student(1), paper, QStringLiteral("提交"));
    ASSERT_FALSE(HasFatalFailure());

    // Ended and its results published: the student's result.
    pressShown(teacher(), title, QStringLiteral("结束答题"));
    ASSERT_FALSE(HasFatalFailure());
    censusOf(
        student(1),
        {"VoteStuResultWindowController", "student", title, Placement::CentredOverRoom, true, {}},
        [&] { pressShown(teacher(), title, QStringLiteral("发布结果")); });
    ASSERT_FALSE(HasFatalFailure());

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusPaper
