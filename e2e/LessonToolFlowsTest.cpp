// The classroom tools in the middle of a lesson: the class started, two students seated and a
// document open on its second page. The teacher runs a buzzer turn, a roll call, an answer card
// and a paper from the tool box; each tool's window shows on both students and its result on the
// teacher, and afterwards every client still shows the document's second page and both seats.
// Controls are found by their accessible names and pressed once with the pointer, as a user does.
#include "e2e/LessonDocument.h"

#include <QDataStream>
#include <QFile>

namespace {

using namespace ClassFlows;

// A paper workbook as a teacher keeps one: a header row, then one row per question (kind, stem,
// the right option's number, score, the options' texts), each text held in its cell.
QByteArray paperSheet(const QList<QStringList> &rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\"><sheetData>";
    for (const QStringList &row : rows) {
        xml += "<row>";
        for (const QString &cell : row)
            xml += "<c t=\"inlineStr\"><is><t>" + cell.toHtmlEscaped().toUtf8() + "</t></is></c>";
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes a workbook of one sheet at path: a zip archive holding the sheet's part, stored; whether
// it was written.
bool writeWorkbook(const QString &path, const QList<QStringList> &rows)
{
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const QByteArray sheet = paperSheet(rows);
    const quint32 crc = crc32Of(sheet);
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The entry's own header (stored, dated 1 January 1980), then its bytes.
    out << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << quint16(0)
        << quint16(0x21) << crc << quint32(sheet.size()) << quint32(sheet.size())
        << quint16(name.size()) << quint16(0);
    out.writeRawData(name.constData(), int(name.size()));
    out.writeRawData(sheet.constData(), int(sheet.size()));
    // The archive's directory of its one entry, and its end.
    const quint32 directory = quint32(archive.size());
    out << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(0)
        << quint16(0) << quint16(0x21) << crc << quint32(sheet.size()) << quint32(sheet.size())
        << quint16(name.size()) << quint16(0) << quint16(0) << quint16(0) << quint16(0)
        << quint32(0) << quint32(0);
    out.writeRawData(name.constData(), int(name.size()));
    const quint32 directorySize = quint32(archive.size()) - directory;
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(1) << quint16(1)
        << directorySize << directory << quint16(0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size();
}

// A text field as the tree shows it.
bool isTextField(const AccessibleControl &control)
{
    return control.role == QStringLiteral("text") || control.role == QStringLiteral("entry");
}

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
    // (a window's title bar) or × (a panel over the room), never the room window's own 关闭;
    // whether `inside` went with it.
    bool closeWindowWith(ClientProcess &client, const QString &inside)
    {
        const std::optional<AccessibleControl> control
            = tree(client).find(AccessibleRoles::Button, inside);
        if (!control)
            return false;
        const QRect roomStrip = titleStrip(client);
        const QList<AccessibleControl> closers = tree(client).all([&](const AccessibleControl &c) {
            return c.role == AccessibleRoles::Button
                   && (c.name == QStringLiteral("关闭") || c.name == QStringLiteral("×"))
                   && !c.extents.isEmpty() && !roomStrip.contains(c.centre());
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

    // The client's showing control of this role and name in the window of this title.
    std::optional<AccessibleControl>
    findIn(ClientProcess &client, const QString &window, const QString &role, const QString &name)
    {
        const QList<AccessibleControl> found = tree(client).all([&](const AccessibleControl &c) {
            return c.window == window && c.is(role) && c.name == name && !c.extents.isEmpty();
        });
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    }

    // The client's mapped window that holds this point, empty for none.
    static QRect windowAt(ClientProcess &client, QPoint point)
    {
        QRect found;
        for (const XScreen::Window &window : client.smallWindows()) {
            if (window.frame.contains(point))
                found = window.frame;
        }
        return found;
    }

    // The student chooses the option whose line reads `line` ("B.four") on the answer sheet: the
    // choice of that letter on the line's row, pressed once, shows chosen.
    void choose(int n, const QString &line)
    {
        const std::optional<AccessibleControl> text
            = tree(student(n)).waitFor(AccessibleRoles::Label, line);
        ASSERT_TRUE(text) << student(n).name().toStdString() << ": no option "
                          << line.toStdString();
        const auto choice = [&]() -> std::optional<AccessibleControl> {
            const QList<AccessibleControl> found
                = tree(student(n)).all([&](const AccessibleControl &c) {
                      return c.is(AccessibleRoles::Button) && c.name == line.left(1)
                             && std::abs(c.centre().y() - text->centre().y()) <= 12
                             && c.extents.right() < text->extents.left();
                  });
            return found.isEmpty() ? std::nullopt : std::optional(found.first());
        };
        const std::optional<AccessibleControl> before = choice();
        ASSERT_TRUE(before) << student(n).name().toStdString() << ": no choice named "
                            << line.left(1).toStdString() << " beside " << line.toStdString();
        student(n).screen().click(before->centre());
        ASSERT_TRUE(TestWait::until([&] {
            const std::optional<AccessibleControl> now = choice();
            return now && now->checked;
        })) << student(n).name().toStdString()
            << ": " << line.toStdString() << " does not show chosen";
    }

    // The filled parts of the option bars in an area of the teacher's review, left to right and
    // top to bottom: their widths.
    QList<int> barWidths(const QRect &area)
    {
        QList<int> widths;
        for (const QRect &bar :
             ScreenReading::rectanglesOf(teacher().screen().grab(area), Blue, QSize(12, 6), 8))
            widths << bar.width();
        return widths;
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

    // A buzzer turn: the first student presses the buzzer as soon as it turns orange (a press
    // counts for 9 s after the ready count), and wins it on the teacher's panel and on the other
    // student's buzzer, which names the winner.
    pressTool(QStringLiteral("抢答"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(teacher(), QStringLiteral("开始抢答"))) << "the tool box opens no buzzer";
    const QColor buzzerOrange(0xF5, 0x6D, 0x00);
    const std::optional<AccessibleControl> buzzer
        = tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("抢答"));
    ASSERT_TRUE(buzzer && !buzzer->extents.isEmpty())
        << student(1).name().toStdString() << ": no buzzer in the middle of the lesson";
    ASSERT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(student(1).screen().grab(buzzer->extents), buzzerOrange, 8)
               > buzzer->extents.width() * buzzer->extents.height() / 3;
    })) << student(1).name().toStdString()
        << ": the buzzer does not turn orange";
    student(1).screen().click(buzzer->centre());
    // The winner's name on the buzzer, not on the stage's tile.
    const QRect stage = stageRowOf(roomView(student(2)));
    EXPECT_TRUE(TestWait::until([&] {
        return !tree(student(2))
                    .all([&](const AccessibleControl &c) {
                        return c.role == AccessibleRoles::Label && c.name == studentName(1)
                               && !stage.intersects(c.extents);
                    })
                    .isEmpty();
    })) << student(2).name().toStdString()
        << ": the buzzer does not name its winner";
    ASSERT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("再来一轮"))
               && tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("名单"));
    })) << "the teacher's buzzer panel shows no result";
    EXPECT_TRUE(closeWindowWith(teacher(), QStringLiteral("再来一轮")))
        << "the teacher's buzzer panel does not close";

    // A roll call of 30 s, the longest: both students sign in, and the teacher's result reads
    // 100%. The roll call runs on the service's clock, not the flow's: both sign-in windows are
    // found before either is pressed, since reading one client's controls on a loaded machine
    // can take seconds, and the sign-ins must land before the roll call ends.
    pressTool(QStringLiteral("点名"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(teacher(), QStringLiteral("30秒"))) << "the tool box opens no roll call";
    ASSERT_TRUE(press(teacher(), QStringLiteral("开始点名")));
    std::optional<AccessibleControl> signs[2];
    ASSERT_TRUE(TestWait::until([&] {
        for (int n : {1, 2}) {
            if (!signs[n - 1] || signs[n - 1]->extents.isEmpty())
                signs[n - 1]
                    = tree(student(n)).find(AccessibleRoles::Button, QStringLiteral("签到"));
        }
        return signs[0] && !signs[0]->extents.isEmpty() && signs[1] && !signs[1]->extents.isEmpty();
    })) << (signs[0] ? "student2" : "student1")
        << ": no sign-in window";
    for (int n : {1, 2})
        student(n).screen().click(signs[n - 1]->centre());
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("重新开始点名")))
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

    // A paper of two questions of 5 points each, imported from a workbook the teacher keeps:
    // the first student answers both right, the second the first one wrong. Published, it reaches
    // both students; the teacher's review counts both submissions, the ended paper's results reach
    // both students with their scores.
    const QString title = QStringLiteral("lesson-paper");
    const QString workbook = m_folder.path() + "/" + title + ".xlsx";
    ASSERT_TRUE(
        writeWorkbook(workbook,
                      {{"题目类型", "题干", "答案", "题分", "选项1", "选项2", "选项3", "选项4"},
                       {"单选题", "Two and two", "2", "5", "three", "four", "five", "six"},
                       {"单选题", "Three and three", "2", "5", "five", "six", "seven", "eight"}}));
    pressTool(QStringLiteral("投票"));
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<AccessibleControl> import
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("导入试卷"));
    ASSERT_TRUE(import && !import->extents.isEmpty()) << "the tool box opens no paper window";
    const QRect paperWindow = windowAt(teacher(), import->centre());
    ASSERT_FALSE(paperWindow.isEmpty()) << "导入试卷 lies in no window";
    // The file chooser comes to the front over the paper window, its name field taking the path.
    const int windowsBefore = int(teacher().smallWindows().size());
    teacher().screen().click(import->centre());
    ASSERT_TRUE(TestWait::until([&] {
        if (int(teacher().smallWindows().size()) <= windowsBefore)
            return false;
        const QList<AccessibleControl> controls = tree(teacher()).controls();
        for (const AccessibleControl &window : controls) {
            if (window.parent != -1 || !window.active || window.name == QStringLiteral("试卷"))
                continue;
            for (const AccessibleControl &c : controls) {
                if (c.window == window.name && isTextField(c))
                    return true;
            }
        }
        return false;
    })) << "导入试卷 opens no file chooser";
    teacher().screen().type(workbook);
    teacher().screen().key(QStringLiteral("Return"));
    // Imported, the paper is the list's row with the blue 发布试卷 (72 × 28; the list's row
    // buttons are drawn in the list, not offered to a screen reader), under the window's bar: a
    // band of its blue across the button's width (its title splits its rows).
    const QRect list
        = paperWindow.adjusted(0, import->extents.bottom() + 12 - paperWindow.top(), 0, 0);
    std::optional<QRect> publish;
    ASSERT_TRUE(TestWait::until([&] {
        for (const QRect &r :
             ScreenReading::rectanglesOf(teacher().screen().grab(list), Blue, QSize(60, 4))) {
            if (std::abs(r.width() - 72) <= 6 && r.height() <= 30)
                publish = r.translated(list.topLeft());
        }
        return publish.has_value();
    })) << "the imported paper shows no row with 发布试卷";
    // The import's 导入成功 covers the list for a moment and takes the clicks meanwhile.
    EXPECT_TRUE(TestWait::until([&] {
        return !tree(teacher()).find(AccessibleRoles::Label, QStringLiteral("导入成功"));
    })) << "导入成功 stays over the paper list";
    // Away from 导入试卷, whose sheet format shows while the pointer rests on it.
    teacher().screen().glide(publish->center());
    teacher().screen().click(publish->center());
    // The review, or a notice of why the paper was not published.
    std::optional<AccessibleControl> endAnswering;
    QStringList notices;
    TestWait::until([&] {
        const QList<AccessibleControl> controls = tree(teacher()).controls();
        for (const AccessibleControl &c : controls) {
            if (c.is(AccessibleRoles::Button) && c.name == QStringLiteral("结束答题")
                && !c.extents.isEmpty())
                endAnswering = c;
            if (c.role == AccessibleRoles::Label && !c.name.isEmpty()
                && c.window != QStringLiteral("试卷")
                && !notices.contains(c.window + ": " + c.name))
                notices << c.window + ": " + c.name;
        }
        return endAnswering.has_value();
    });
    ASSERT_TRUE(endAnswering && !endAnswering->extents.isEmpty())
        << "published, the paper opens no review on the teacher's screen; labels seen: "
        << notices.join(" | ").toStdString();
    const QRect review = windowAt(teacher(), endAnswering->centre());
    const QRect reviewTable
        = review.adjusted(0, endAnswering->extents.bottom() + 10 - review.top(), 0, 0);

    struct PaperAnswer
    {
        int student;
        QStringList lines;
        QString score;
    };
    const PaperAnswer answers[] = {
        {1, {"B.four", "B.six"}, QStringLiteral("您的得分：10")},
        {2, {"A.three", "B.six"}, QStringLiteral("您的得分：5")},
    };
    for (const PaperAnswer &answer : answers) {
        for (const QString &line : answer.lines)
            ASSERT_TRUE(tree(student(answer.student)).waitFor(AccessibleRoles::Label, line))
                << student(answer.student).name().toStdString() << ": the paper shows no "
                << line.toStdString();
    }
    for (const PaperAnswer &answer : answers) {
        for (const QString &line : answer.lines) {
            choose(answer.student, line);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(press(student(answer.student), QStringLiteral("提交")));
        ASSERT_TRUE(
            tree(student(answer.student))
                .waitFor(AccessibleRoles::Label, QStringLiteral("答案已提交，请等待老师公布结果")))
            << student(answer.student).name().toStdString()
            << ": submitted, the paper says nothing";
    }
    // Both counted: the first question's two answers fill half of A's and of B's bar, the second
    // question's two fill all of B's.
    QList<int> bars;
    EXPECT_TRUE(TestWait::until([&] {
        bars = barWidths(reviewTable);
        const auto half
            = std::count_if(bars.begin(), bars.end(), [](int w) { return w >= 50 && w <= 100; });
        const auto whole = std::count_if(bars.begin(), bars.end(), [](int w) { return w >= 130; });
        return bars.size() == 3 && half == 2 && whole == 1;
    })) << "the teacher's review does not count both submissions (bars of widths "
        <<
        [&] {
            QStringList words;
            for (int w : bars)
                words << QString::number(w);
            return words.join(", ").toStdString();
        }()
        << ")";
    ASSERT_TRUE(press(teacher(), QStringLiteral("结束答题")));
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("发布结果")))
        << "ended, the review offers no 发布结果";
    ASSERT_TRUE(press(teacher(), QStringLiteral("发布结果")));
    EXPECT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Label, QStringLiteral("结果已发布")))
        << "the teacher's review does not say the results are out";
    for (const PaperAnswer &answer : answers) {
        EXPECT_TRUE(tree(student(answer.student)).waitFor(AccessibleRoles::Label, answer.score))
            << student(answer.student).name().toStdString() << ": the results show no "
            << answer.score.toStdString();
    }
    // The teacher closes the review with its title strip's 关闭; the students' results go with it.
    const std::optional<AccessibleControl> closeReview
        = findIn(teacher(), title, AccessibleRoles::Button, QStringLiteral("关闭"));
    ASSERT_TRUE(closeReview) << "the review has no 关闭 on its title strip";
    teacher().screen().click(closeReview->centre());
    for (const PaperAnswer &answer : answers) {
        EXPECT_TRUE(TestWait::until([&] {
            return !tree(student(answer.student)).find(AccessibleRoles::Label, answer.score);
        })) << student(answer.student).name().toStdString()
            << ": the review closed, the result stays";
    }

    // What the lesson had before the tools is still there on every client.
    for (const auto &client : m_clients) {
        EXPECT_TRUE(TestWait::until([&] { return shownPage(*client) == 1; }))
            << client->name().toStdString() << ": no longer shows the document's second page";
    }
    EXPECT_TRUE(TestWait::until([&] { return seatsShow(); }))
        << "a seated student's picture is gone from a stage after the tools";
}

} // namespace
