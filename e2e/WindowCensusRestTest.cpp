// The census of the windows met off a lesson's main paths: the line chooser of the title strip,
// the announcement composer before anything is typed, a seated user's picture floated out of the
// stage, the question a teacher back in a class with a running card is asked before publishing a
// new one, a question's option picture at full size, and the new-version prompt at start. Each
// window is opened as its user meets it and checked for what the user sees (WindowCensus).
#include "e2e/CensusFlow.h"

#include <QProcess>

#include <csignal>

namespace CensusRest {

using namespace CensusTaking;

class RestCensusFlow : public CensusFlow
{
protected:
    void TearDown() override
    {
        if (m_feed) {
            m_feed->kill();
            m_feed->waitForFinished(15000);
        }
        CensusFlow::TearDown();
    }

    // Serves `file` as the version file on 127.0.0.1 and names it in the teacher's settings, as a
    // user who points the program at another download site does: the client reads it at start.
    void offerVersion(const QByteArray &file)
    {
        const QString site = m_folder.path() + "/site";
        ASSERT_TRUE(QDir().mkpath(site));
        {
            QFile version(site + "/mac.ver");
            ASSERT_TRUE(version.open(QIODevice::WriteOnly) && version.write(file) == file.size());
        }
        m_feed = std::make_unique<QProcess>();
        m_feed->setProcessChannelMode(QProcess::MergedChannels);
        m_feed->start(QStringLiteral("python3"),
                      {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site});
        ASSERT_TRUE(m_feed->waitForStarted()) << "no web server for the version file";
        static const QRegularExpression serving(QStringLiteral(R"(port (\d+))"));
        QString said;
        int port = 0;
        ASSERT_TRUE(TestWait::until([&] {
            said += QString::fromUtf8(m_feed->readAll());
            const QRegularExpressionMatch match = serving.match(said);
            port = match.hasMatch() ? match.captured(1).toInt() : 0;
            return port > 0;
        })) << "the version file's server names no port: "
            << said.toStdString();
        // The client's settings, in its profile's configuration folder, private as it keeps them.
        const QString config = m_folder.path() + "/teacher/config/Orvandale";
        ASSERT_TRUE(QDir().mkpath(config));
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile settings(config + "/Orvandale.conf");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[General]\nversionFileUrl=http://127.0.0.1:%1/mac.ver\n")
                           .arg(port)
                           .toUtf8());
    }

    // Presses the showing button of this name that belongs to the window of this title, where a
    // window behind it may show one of the same name within its frame.
    void pressOwnButton(ClientProcess &client, const QString &title, const QString &name)
    {
        pressButtonWhere(client, title, name, [&](const AccessibleControl &c) {
            return c.window == title && c.showing && !c.extents.isEmpty();
        });
    }

    std::unique_ptr<QProcess> m_feed;
};

TEST_F(RestCensusFlow, theWindowsOffTheLessonsPathsShowWhatTheirUsersNeed)
{
    enterLesson(1);
    ASSERT_FALSE(HasFatalFailure());

    // The title strip's network picture opens the line chooser, a row per line the class offers;
    // 确定 keeps the marked line.
    const QString lines = QStringLiteral("优选网络");
    censusOf(teacher(),
             {"NetSelectWindowController",
              "teacher",
              lines,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] { press(teacher(), QStringLiteral("网络")); });
    ASSERT_FALSE(HasFatalFailure());
    // A screen reader reads each line's row by its name.
    for (const QString &line : {QStringLiteral("本机线路"), QStringLiteral("备用线路")}) {
        EXPECT_TRUE(TestWait::until([&] {
            return !tree(teacher())
                        .all([&](const auto &c) {
                            return c.window == lines && c.name == line && !c.extents.isEmpty();
                        })
                        .isEmpty();
        })) << "the line chooser reads no row named "
            << line.toStdString();
    }
    pressIn(teacher(), lines, QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());

    // The announcement composer opens empty: 发布 is off until there is text, drawn in its faded
    // grey on grey (farther apart than a fault's near-copy of the ground, closer than live text).
    const QString composer = QStringLiteral("老师广播");
    pressTool(QStringLiteral("广播"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windowTitled(teacher(), composer)) << "the tool box opens no 老师广播";
    checkWindow(teacher(),
                {"SendMessageWindowController",
                 "teacher",
                 composer,
                 Placement::CentredOverRoom,
                 true,
                 {QStringLiteral("取消"), QStringLiteral("发布")}},
                *windowTitled(teacher(), composer),
                missingPictures(teacher()));
    {
        const std::optional<AccessibleControl> publish
            = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发布"));
        ASSERT_TRUE(publish) << "the composer shows no 发布";
        EXPECT_FALSE(publish->enabled) << "the empty composer's 发布 is on";
        EXPECT_TRUE(WindowCensus::showsMarks(teacher().screen().grab(publish->extents), 24, 8))
            << "the empty composer's 发布 shows no text";
    }
    closeWindow(teacher(), composer);
    ASSERT_FALSE(HasFatalFailure());

    // Seated, the teacher floats the picture of the own tile out of the stage with a double click:
    // in its own place, named after whom it shows; it takes no keys.
    takePresenterSeat();
    ASSERT_FALSE(HasFatalFailure());
    const QRect tile = stageTiles(teacher(), 1).first();
    censusOf(teacher(),
             {"VideoPreviewWindow",
              "teacher",
              QStringLiteral("Teacher"),
              Placement::Elsewhere,
              false,
              {}},
             [&] {
                 teacher().screen().glide(tile.center());
                 teacher().screen().doubleClick(tile.center());
             });
    ASSERT_FALSE(HasFatalFailure());

    // A card runs when the teacher's program ends and starts again: publishing a new card asks
    // first whether to end the running one; 取消 leaves it running.
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("B"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("发布"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tree(student(1)).waitFor(AccessibleRoles::Button, QStringLiteral("A")))
        << "the student's screen shows no answer card";
    ASSERT_EQ(::kill(static_cast<pid_t>(teacher().pid()), SIGKILL), 0);
    ASSERT_TRUE(teacher().waitForExit().has_value()) << "the killed client does not end";
    ASSERT_TRUE(teacher().start(m_service->codeLine(1)));
    skipDeviceCheck(teacher());
    ASSERT_TRUE(TestWait::until([&] { return teacher().roomWindow().has_value(); }))
        << "the teacher started again shows no room";
    pressTool(QStringLiteral("答题卡"));
    ASSERT_FALSE(HasFatalFailure());
    press(teacher(), QStringLiteral("C"));
    ASSERT_FALSE(HasFatalFailure());
    const QString notice = QStringLiteral("提示");
    censusOf(teacher(),
             {"AnswerExistWindowController",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] { press(teacher(), QStringLiteral("发布")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());

    // A question with picture options: a picture chosen for an option's cell shows at full size,
    // titled with its file name, from a press on it.
    const QString path = m_folder.path() + "/option.png";
    {
        QImage picture(QSize(320, 240), QImage::Format_RGB32);
        picture.fill(QColor(40, 160, 200));
        ASSERT_TRUE(picture.save(path));
    }
    const QString paper = QStringLiteral("试卷");
    pressTool(QStringLiteral("投票"));
    ASSERT_FALSE(HasFatalFailure());
    pressShown(teacher(), paper, QStringLiteral("创建试卷"));
    ASSERT_FALSE(HasFatalFailure());
    QList<AccessibleControl> fields;
    ASSERT_TRUE(TestWait::until([&] {
        fields = shownIn(teacher(), paper, QStringLiteral("text"));
        return !fields.isEmpty();
    })) << "创建试卷 shows no field for the paper's title";
    typeInto(teacher(), fields.first(), QStringLiteral("Pictures"));
    ASSERT_FALSE(HasFatalFailure());
    pressShown(teacher(), paper, QStringLiteral("确定"));
    ASSERT_FALSE(HasFatalFailure());
    const QString editor = QStringLiteral("添加试题");
    pressShown(teacher(), paper, editor);
    ASSERT_FALSE(HasFatalFailure());
    // The option kind's list: 文本 opens it, 图片 in it (not the room's 图片 behind the editor).
    pressOwnButton(teacher(), editor, QStringLiteral("文本"));
    ASSERT_FALSE(HasFatalFailure());
    pressOwnButton(teacher(), editor, QStringLiteral("图片"));
    ASSERT_FALSE(HasFatalFailure());
    // Each cell's controls are named for a screen reader.
    checkWindow(teacher(),
                {"VoteAddQAWindowController",
                 "teacher",
                 editor,
                 Placement::CentredOverRoom,
                 true,
                 {QStringLiteral("添加图片 A"), QStringLiteral("删除选项 A")}},
                *windowTitled(teacher(), editor),
                missingPictures(teacher()));
    ASSERT_FALSE(HasFatalFailure());
    chooseFile(path, [&] { pressOwnButton(teacher(), editor, QStringLiteral("添加图片 A")); });
    ASSERT_FALSE(HasFatalFailure());
    censusOf(teacher(),
             {"VotePhotoWindow",
              "teacher",
              QStringLiteral("option.png"),
              Placement::CentredOverRoom,
              true,
              {}},
             [&] { pressOwnButton(teacher(), editor, QStringLiteral("查看大图 A")); });
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), QStringLiteral("option.png"));
    ASSERT_FALSE(HasFatalFailure());

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// A newer version offered at start: the prompt stands alone on the screen before any room, and
// 跳过 goes on into the class.
TEST_F(RestCensusFlow, anUpdateOfferedAtStartIsPromptedBeforeTheClass)
{
    offerVersion(R"({"version": "999.1.0", "appUrl": "https://example.org/get"})");
    ASSERT_FALSE(HasFatalFailure());
    const QString prompt = QStringLiteral("版本更新");
    {
        const QSet<QString> none;
        startClass(0);
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"UpdateWindowController",
                "teacher",
                prompt,
                Placement::CentredOnScreen,
                true,
                {QStringLiteral("立即更新"), QStringLiteral("跳过")}},
               {},
               none);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(teacher().roomWindow().has_value()) << "the room shows beside the prompt";
    pressIn(teacher(), prompt, QStringLiteral("跳过"), true);
    ASSERT_FALSE(HasFatalFailure());
    skipDeviceCheck(teacher());
    EXPECT_TRUE(TestWait::until([&] { return teacher().roomWindow().has_value(); }))
        << "跳过 does not go on into the class";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusRest
