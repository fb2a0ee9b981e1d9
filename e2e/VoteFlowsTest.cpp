// Papers as their users meet them: the teacher writes a single-choice paper in the paper window
// opened from the tool box, typing with the keys and marking the right option with the pointer,
// saves and publishes it; the student's answer sheet opens on its own screen, the student chooses
// and submits; the teacher's review counts the answer, ends the answering and publishes the
// results, and the student's result shows the verdict. Each step is read from the screens.
#include "e2e/ClassFlow.h"

namespace VoteFlows {

using namespace ClassFlows;

// The right answer's green (letters and the 正确 tag) and a wrong answer's red.
inline const QColor RightGreen(36, 203, 124);
inline const QColor WrongRed(234, 73, 75);
// The buttons' grey while disabled, and the band that shows a submitted sheet's result.
inline const QColor DisabledGrey(71, 75, 89);
inline const QColor ResultBand(65, 68, 77);

// The windows, told apart by their sizes (each with the 30-point title strip on top).
inline constexpr QSize PaperWindow(720, 630);
inline constexpr QSize Editor(660, 640);
inline constexpr QSize Sheet(700, 590);
inline constexpr QSize Review(710, 590); // the teacher's review and the student's result alike

// The paper window: its top bar's buttons, the title entry of a new paper, and the first row of
// the list (90 high under the 56-point bar) with its publish button.
inline constexpr QRect CreateButton(15, 44, 100, 28);
inline constexpr QRect AddQuestionButton(375, 44, 100, 28);
inline constexpr QRect SavePaperButton(605, 44, 100, 28);
inline constexpr QRect TitleField(15, 98, 590, 32);
inline constexpr QRect TitleSureButton(615, 100, 90, 28);
inline constexpr QRect FirstRowPublish(370, 117, 72, 28);
// The editing page's total score ("试卷总分：0分" for a new paper).
inline constexpr QRect TotalScoreLabel(230, 140, 200, 22);
// The question editor without a stem picture: the stem, the score, the text options' list
// (rows 40 high: the mark at 0, the text's field from 74) and the save button.
inline constexpr QRect StemField(85, 46, 540, 90);
inline constexpr QRect ScoreField(552, 160, 56, 26);
inline constexpr QPoint OptionsTopLeft(53, 196);
inline constexpr int OptionRow = 40;
inline constexpr QRect SaveQuestionButton(350, 592, 150, 32);
// The review: the end / publish-results button right in its top bar, the questions below.
inline constexpr QRect ReviewEndButton(610, 40, 80, 30);
inline constexpr int ReviewTableTop = 30 + 50;
// The answer sheet's and the result window's question tables.
inline constexpr int SheetTableTop = 30 + 60;
inline constexpr int ResultTableTop = 30 + 40;

// A student's answer: the option chosen (B is the right one), and whether it is right.
struct Answer
{
    const char *name;
    int option;
    bool right;
};

// What a published paper shows, in screen coordinates: the teacher's review with its end button
// and question table, the student's answer sheet with its option marks and question table.
struct Published
{
    QRect review;
    QRect endButton;
    QRect reviewTable;
    QRect sheet;
    QList<QRect> marks;
    QRect sheetTable;
};

class PaperFlow : public ClassFlow
{
protected:
    // The client's window of this size, in screen coordinates; empty while none is mapped.
    static QRect windowOfSize(ClientProcess &client, QSize size)
    {
        QRect found;
        for (const XScreen::Window &window : client.smallWindows()) {
            if (window.frame.size() == size)
                found = window.frame;
        }
        return found;
    }
    // Waits for the client's window of this size to show what `painted` looks for (a window is
    // mapped, and may still be placed, a moment before its first paint); its frame, or empty.
    static QRect settledWindow(ClientProcess &client,
                               QSize size,
                               const std::function<bool(const QRect &)> &painted)
    {
        QRect found;
        const bool settled = TestWait::until([&] {
            found = windowOfSize(client, size);
            return !found.isEmpty() && painted(found);
        });
        return settled ? found : QRect();
    }
    static QRect part(const QRect &window, const QRect &inside)
    {
        return inside.translated(window.topLeft());
    }
    static int
    pixelsNear(ClientProcess &client, const QRect &area, QColor colour, int tolerance = 8)
    {
        return ScreenReading::countNear(client.screen().grab(area), colour, tolerance);
    }
    // Whether most of a button's face shows this colour.
    static bool filledWith(ClientProcess &client, const QRect &button, QColor colour)
    {
        return pixelsNear(client, button, colour, 6) > button.width() * button.height() / 2;
    }

    // Clicks `at` once, as a user does, and waits for `done`; whether it came.
    static bool clickAndWait(ClientProcess &client, QPoint at, const std::function<bool()> &done)
    {
        client.screen().glide(at);
        client.screen().click(at);
        return TestWait::until(done);
    }

    // Clicks into a text field (at its centre, or at `at`) and types; whether the field's pixels
    // changed (the text shows).
    static bool
    typeInto(ClientProcess &client, const QRect &field, const QString &text, QPoint at = {})
    {
        const QImage before = client.screen().grab(field);
        if (at.isNull())
            at = field.center();
        client.screen().glide(at);
        client.screen().click(at);
        // Typed as a hand types, once the field has taken the focus (its text cursor shows): keys
        // sent with the click can reach the field that had the focus before.
        TestWait::until(
            [&] { return ScreenReading::changedShare(before, client.screen().grab(field)) > 0; },
            3000);
        client.screen().type(text);
        // More than a text cursor's pixels.
        const int least = std::max(40, int(field.width() * field.height() * 0.002));
        return TestWait::until([&] {
            return ScreenReading::changedShare(before, client.screen().grab(field)) * field.width()
                       * field.height()
                   >= least;
        });
    }

    // Opens the tool box and presses its 投票, the papers; the paper window's frame, or empty.
    QRect openPaperWindow()
    {
        pressTool(QStringLiteral("投票"));
        QRect found;
        TestWait::until([&] {
            found = windowOfSize(teacher(), PaperWindow);
            return !found.isEmpty();
        });
        return found;
    }

    // The radio marks of the options of a sheet's one question, top to bottom, in screen
    // coordinates: rings of about 16 points in the column left of the options' texts (the
    // question's first 40 points, its kind and stem, left out).
    static QList<QRect> radioMarks(ClientProcess &client, const QRect &sheet)
    {
        const int top = SheetTableTop + 40;
        const QRect column(sheet.left() + 60, sheet.top() + top, 37, sheet.height() - top);
        const QImage image = client.screen().grab(column);
        const int w = image.width();
        const int h = image.height();
        // Pixels of the ring's light grey or of a chosen mark's blue (their smoothed edges
        // included, so that a thin ring holds together), in connected parts.
        QList<bool> mark(w * h, false);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QColor c = image.pixelColor(x, y);
                const int low = std::min({c.red(), c.green(), c.blue()});
                const int high = std::max({c.red(), c.green(), c.blue()});
                mark[y * w + x] = (low >= 95 && high - low <= 24) || c.blue() - c.red() >= 60;
            }
        }
        QList<QRect> rings;
        QList<bool> seen(w * h, false);
        for (int start = 0; start < w * h; ++start) {
            if (!mark[start] || seen[start])
                continue;
            QRect box(start % w, start / w, 1, 1);
            int count = 0;
            QList<int> stack{start};
            seen[start] = true;
            while (!stack.isEmpty()) {
                const int at = stack.takeLast();
                const int x = at % w;
                const int y = at / w;
                box = box.united(QRect(x, y, 1, 1));
                ++count;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx]
                            || !mark[ny * w + nx])
                            continue;
                        seen[ny * w + nx] = true;
                        stack.append(ny * w + nx);
                    }
                }
            }
            if (box.width() >= 11 && box.width() <= 24 && box.height() >= 11 && box.height() <= 24
                && std::abs(box.width() - box.height()) <= 4 && count >= 24)
                rings.append(box.translated(column.topLeft()));
        }
        std::sort(rings.begin(), rings.end(), [](const QRect &a, const QRect &b) {
            return a.top() < b.top();
        });
        return rings;
    }

    // The teacher opens the paper window from the tool box, writes a paper of one single-choice
    // question (four text options, B right, 5 points), saves and publishes it; the student's
    // answer sheet opens. Fails the test when a step does not show.
    void writeAndPublish(Published &published)
    {
        // The paper window, opened from the tool box, starts a new paper with 创建试卷.
        ASSERT_FALSE(openPaperWindow().isEmpty()) << "the tool box opens no paper window";
        const QRect paper = settledWindow(teacher(), PaperWindow, [this](const QRect &frame) {
            return filledWith(teacher(), part(frame, CreateButton), Blue);
        });
        ASSERT_FALSE(paper.isEmpty()) << "the paper window shows no blue 创建试卷";
        ASSERT_TRUE(clickAndWait(teacher(), part(paper, CreateButton).center(), [&] {
            return filledWith(teacher(), part(paper, AddQuestionButton), DisabledGrey);
        })) << "创建试卷 opens no editing page (添加试题 disabled until the title is confirmed)";

        // The title, typed, is confirmed with 确定; 添加试题 then turns blue.
        ASSERT_TRUE(typeInto(teacher(), part(paper, TitleField), "Quiz one"))
            << "the paper's title does not show what was typed";
        ASSERT_TRUE(clickAndWait(teacher(), part(paper, TitleSureButton).center(), [&] {
            return filledWith(teacher(), part(paper, AddQuestionButton), Blue);
        })) << "the title's 确定 does not enable 添加试题";

        // The question editor: a stem, four text options, B marked right, a score; then 保存.
        const QImage noScore = teacher().screen().grab(part(paper, TotalScoreLabel));
        ASSERT_TRUE(clickAndWait(teacher(), part(paper, AddQuestionButton).center(), [&] {
            return !windowOfSize(teacher(), Editor).isEmpty();
        })) << "添加试题 opens no question editor";
        const QRect editor = settledWindow(teacher(), Editor, [&](const QRect &frame) {
            return filledWith(teacher(), part(frame, SaveQuestionButton), DisabledGrey);
        });
        ASSERT_FALSE(editor.isEmpty()) << "the question editor shows no disabled 保存";
        ASSERT_TRUE(typeInto(teacher(), part(editor, StemField), "What is two plus two"))
            << "the stem does not show what was typed";
        const QStringList options{"three", "four", "five", "six"};
        for (int i = 0; i < options.size(); ++i) {
            const QRect field(OptionsTopLeft + QPoint(74, OptionRow * i + 6), QSize(400, 28));
            ASSERT_TRUE(typeInto(teacher(), part(editor, field), options.at(i)))
                << "option " << i << " does not show what was typed";
        }
        const QRect markB(OptionsTopLeft + QPoint(0, OptionRow + 8), QSize(24, 24));
        ASSERT_TRUE(clickAndWait(teacher(), part(editor, markB).center(), [&] {
            return pixelsNear(teacher(), part(editor, markB), Blue) > 20;
        })) << "option B's mark does not turn blue";
        // At the field's right end, after the 0 it shows: 05 reads as 5 (the paper's total shows it
        // once the question is saved).
        const QRect score = part(editor, ScoreField);
        typeInto(teacher(), score, "5", QPoint(score.right() - 4, score.center().y()));
        const QRect saveQuestion = part(editor, SaveQuestionButton);
        ASSERT_TRUE(TestWait::until([&] { return filledWith(teacher(), saveQuestion, Blue); }))
            << "with a stem and a marked option the editor's 保存 stays disabled";
        teacher().screen().saveShot("votes-editor");
        ASSERT_TRUE(clickAndWait(teacher(), saveQuestion.center(), [&] {
            return windowOfSize(teacher(), Editor).isEmpty();
        })) << "the editor's 保存 does not close the editor";

        // The paper shows the question's score as its total, and can be saved.
        ASSERT_TRUE(TestWait::until([&] {
            return filledWith(teacher(), part(paper, SavePaperButton), Blue);
        })) << "with a question the paper's 保存 stays disabled";
        EXPECT_GT(ScreenReading::changedShare(
                      noScore, teacher().screen().grab(part(paper, TotalScoreLabel))),
                  0)
            << "the paper's total stays at 0 after a question with a score";
        // Saved, the paper comes back from the class service as the list's first row.
        teacher().screen().saveShot("votes-paper");
        ASSERT_TRUE(clickAndWait(teacher(), part(paper, SavePaperButton).center(), [&] {
            return filledWith(teacher(), part(paper, FirstRowPublish), Blue);
        })) << "the saved paper shows no row with 发布试卷";

        // Published: the teacher's review takes the list's place; the student's answer sheet opens.
        ASSERT_TRUE(clickAndWait(teacher(), part(paper, FirstRowPublish).center(), [&] {
            return !windowOfSize(teacher(), Review).isEmpty();
        })) << "published, the paper opens no review on the teacher's screen";
        const QRect review = settledWindow(teacher(), Review, [&](const QRect &frame) {
            return filledWith(teacher(), part(frame, ReviewEndButton), Blue);
        });
        ASSERT_FALSE(review.isEmpty()) << "the review shows no blue 结束答题";
        const QRect endButton = part(review, ReviewEndButton);
        EXPECT_TRUE(TestWait::until([&] { return windowOfSize(teacher(), PaperWindow).isEmpty(); }))
            << "the paper list stays beside the review";
        QList<QRect> marks;
        const QRect sheet = settledWindow(student(1), Sheet, [&](const QRect &frame) {
            marks = radioMarks(student(1), frame);
            return marks.size() == 4;
        });
        ASSERT_FALSE(sheet.isEmpty())
            << "the student's screen shows no answer sheet with 4 options (" << marks.size()
            << " marks)";
        const QRect sheetTable(sheet.left(),
                               sheet.top() + SheetTableTop,
                               sheet.width(),
                               sheet.height() - SheetTableTop);
        EXPECT_EQ(pixelsNear(student(1), sheetTable, RightGreen), 0)
            << "the answer sheet shows a right answer before the results";

        // The teacher's review counts nobody yet: no option's bar is filled.
        const QRect reviewTable(review.left(),
                                review.top() + ReviewTableTop,
                                review.width(),
                                review.height() - ReviewTableTop);
        ASSERT_TRUE(TestWait::until([&] { return pixelsNear(teacher(), reviewTable, Blue) < 200; }))
            << "the review shows a filled bar before any answer";
        published = Published{review, endButton, reviewTable, sheet, marks, sheetTable};
    }

    // The student chooses option `option` with the pointer: its mark turns blue.
    void choose(const Published &published, int option)
    {
        const QRect mark = published.marks.at(option).adjusted(-3, -3, 3, 3);
        ASSERT_TRUE(clickAndWait(
            student(1), mark.center(), [&] { return pixelsNear(student(1), mark, Blue) > 20; }))
            << "the student's option " << option << " does not turn blue";
    }
    // The teacher presses the review's 结束答题: the button's title changes to 发布结果.
    void endAnswering(const QRect &endButton)
    {
        const QImage answering = teacher().screen().grab(endButton);
        ASSERT_TRUE(clickAndWait(teacher(), endButton.center(), [&] {
            return filledWith(teacher(), endButton, Blue)
                   && ScreenReading::changedShare(answering, teacher().screen().grab(endButton))
                          > 0.02;
        })) << "结束答题 does not turn into 发布结果";
    }
    // The sheet's 提交: the blue button under the options (the box of its blue; its title splits
    // its rows); nothing once the sheet is submitted.
    std::optional<QRect> submitButton(const Published &published)
    {
        const QRect &sheet = published.sheet;
        const int top = published.marks.last().bottom() + 12;
        const QRect below(sheet.left(), top, sheet.width(), sheet.bottom() - top);
        const std::optional<QRect> box = boxOf(student(1).screen().grab(below), Blue, 2, 1500);
        return box && box->width() >= 60 ? box->translated(below.topLeft())
                                         : std::optional<QRect>();
    }
    // A submitted sheet shows its result in a band across its top.
    bool showsResultBand(const Published &published)
    {
        const QRect &sheet = published.sheet;
        const QRect band(sheet.left(), sheet.top() + 30, sheet.width(), 60);
        return pixelsNear(student(1), band, ResultBand, 4) > sheet.width() * 40;
    }
    // The student's result window once the results are published and the sheet has gone, with
    // its score line (white text) above the questions; empty when none shows.
    QRect resultWindow()
    {
        return settledWindow(student(1), Review, [&](const QRect &frame) {
            const QRect scoreLine(frame.left(), frame.top() + 30, frame.width(), 40);
            return windowOfSize(student(1), Sheet).isEmpty()
                   && pixelsNear(student(1), scoreLine, Qt::white, 40) > 20;
        });
    }
    static QRect resultTable(const QRect &result)
    {
        return QRect(result.left(),
                     result.top() + ResultTableTop,
                     result.width(),
                     result.height() - ResultTableTop);
    }
    // Where the result line's 您的答案 shows the student's letters (right of 正确答案 and its
    // letter, left of the options' bars): nothing else there is green or red.
    static QRect ownAnswer(const QRect &result)
    {
        const QRect table = resultTable(result);
        return QRect(table.left() + 180, table.top(), 220, table.height());
    }
};

class VoteFlow
    : public PaperFlow
    , public ::testing::WithParamInterface<Answer>
{};

// The whole road of a paper: written, published, answered, counted, ended and its results
// published. The student sees the right letter in green and the own one in green when right, in
// red when wrong.
TEST_P(VoteFlow, teacherWritesAndPublishesAPaperTheStudentAnswers)
{
    const Answer answer = GetParam();
    startClass(1);
    joinAll();
    Published published;
    writeAndPublish(published);
    if (HasFatalFailure())
        return;
    const QRect &review = published.review;
    const QRect &endButton = published.endButton;

    // The student chooses with the pointer and submits: the sheet shows its result band, still
    // without the key.
    choose(published, answer.option);
    if (HasFatalFailure())
        return;
    std::optional<QRect> submit;
    ASSERT_TRUE(TestWait::until([&] {
        submit = submitButton(published);
        return submit.has_value();
    })) << "the answer sheet shows no blue 提交";
    ASSERT_TRUE(clickAndWait(student(1), submit->center(), [&] {
        return showsResultBand(published);
    })) << "submitted, the sheet shows no result band";
    EXPECT_TRUE(TestWait::until([&] { return !submitButton(published); }))
        << "submitted, the sheet keeps its 提交";
    EXPECT_EQ(pixelsNear(student(1), published.sheetTable, RightGreen), 0)
        << "submitted, the sheet shows a right answer before the results";
    student(1).screen().saveShot("votes-submitted");

    // The review counts the answer: the chosen option's bar fills (150 × 10 points of blue).
    ASSERT_TRUE(TestWait::until([&] {
        return pixelsNear(teacher(), published.reviewTable, Blue) > 1000;
    })) << "the teacher's review does not count the student's answer";
    teacher().screen().saveShot("votes-review");

    // 结束答题, then 发布结果: the button's title changes, then the button goes.
    endAnswering(endButton);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(clickAndWait(teacher(), endButton.center(), [&] {
        return pixelsNear(teacher(), endButton, Blue) < 50;
    })) << "发布结果 does not end with the results published";

    // The student's sheet gives way to the result: the right letter in green, the student's in
    // green or red.
    const QRect result = resultWindow();
    ASSERT_FALSE(result.isEmpty())
        << "published results do not replace the student's sheet with a result and its score";
    // The 正确 tag (36 × 16) and the right letter in green.
    EXPECT_TRUE(TestWait::until([&] {
        return pixelsNear(student(1), resultTable(result), RightGreen) > 350;
    })) << "the student's result shows no right answer in green";
    const QColor own = answer.right ? RightGreen : WrongRed;
    const QColor other = answer.right ? WrongRed : RightGreen;
    EXPECT_GT(pixelsNear(student(1), ownAnswer(result), own, 24), 5)
        << "the student's " << answer.name << " answer does not show in its colour";
    EXPECT_EQ(pixelsNear(student(1), ownAnswer(result), other, 24), 0)
        << "the student's " << answer.name << " answer shows in the other colour";
    student(1).screen().saveShot(QStringLiteral("votes-result-%1").arg(answer.name));

    // The teacher who published the results closes the review with its title strip's close
    // button (its right end, 30 × 30); the class's vote closes, and the student's result with it.
    const QPoint closeReview(review.right() - 15, review.top() + 15);
    EXPECT_TRUE(clickAndWait(teacher(), closeReview, [&] {
        return windowOfSize(teacher(), Review).isEmpty();
    })) << "the review's close button leaves the review open";
    EXPECT_TRUE(TestWait::until([&] { return windowOfSize(student(1), Review).isEmpty(); }))
        << "the review closed after the results, the student's result stays";
    EXPECT_TRUE(teacher().running());
    EXPECT_TRUE(student(1).running());
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         VoteFlow,
                         ::testing::Values(Answer{"right", 1, true}, Answer{"wrong", 0, false}),
                         [](const ::testing::TestParamInfo<Answer> &info) {
                             return std::string(info.param.name);
                         });

// The teacher ends the answering while the student has chosen B without submitting: the sheet
// submits by itself with that choice, and the published result shows it, right, in green.
TEST_F(PaperFlow, theEndOfAnsweringSubmitsTheStudentsChoice)
{
    startClass(1);
    joinAll();
    Published published;
    writeAndPublish(published);
    if (HasFatalFailure())
        return;
    choose(published, 1);
    if (HasFatalFailure())
        return;
    // 结束答题: the review's button turns into 发布结果; the student's sheet submits by itself.
    const QRect &endButton = published.endButton;
    endAnswering(endButton);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(TestWait::until([&] { return showsResultBand(published); }))
        << "ended, the student's sheet does not submit by itself";
    EXPECT_FALSE(submitButton(published)) << "ended, the student's sheet keeps its 提交";
    student(1).screen().saveShot("votes-ended");

    // 发布结果: the sheet gives way to the result, which shows the choice made before the end.
    ASSERT_TRUE(clickAndWait(teacher(), endButton.center(), [&] {
        return !windowOfSize(student(1), Review).isEmpty();
    })) << "published results do not replace the student's sheet with a result";
    const QRect result = resultWindow();
    ASSERT_FALSE(result.isEmpty()) << "the student's result shows no score";
    EXPECT_TRUE(TestWait::until([&] {
        return pixelsNear(student(1), resultTable(result), RightGreen) > 350;
    })) << "the student's result shows no right answer in green";
    EXPECT_GT(pixelsNear(student(1), ownAnswer(result), RightGreen, 24), 5)
        << "the choice made before the end does not show as the student's right answer";
    EXPECT_EQ(pixelsNear(student(1), ownAnswer(result), WrongRed, 24), 0)
        << "the choice made before the end shows as a wrong answer";
    student(1).screen().saveShot("votes-ended-result");
}

} // namespace VoteFlows
