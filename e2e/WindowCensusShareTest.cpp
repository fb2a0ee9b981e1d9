// The census of the windows a teacher meets while showing something to the class, and of what the
// student sees of it: the sharer's tool bar over a shared desk with its annotation layer and its
// chat, the frame of an area share, the collaborative browser with its notice and its exit
// question, and the document window's upload notices. Each window is opened as its user meets it,
// and checked for what the user sees (WindowCensus).
#include "e2e/CensusFlow.h"
#include "e2e/LessonDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace CensusShare {

using namespace CensusTaking;

// The site stand-in's start page, which the collaborative browser opens first.
const QColor CollabStartColour(0x7F, 0xD1, 0xAE);

// The sharer's tool bar (the tool window's title) and its buttons.
const QString ToolBarTitle = QStringLiteral("共享工具栏");
const QString StopSharing = QStringLiteral("结束共享");

class ShareCensusFlow : public CensusFlow
{
protected:
    void SetUp() override
    {
        CensusFlow::SetUp();
        // The collaborative browser's pages come from the site stand-in beside the service.
        m_runsSite = true;
    }

    // A class of one student under way, the teacher in the presenter's seat.
    void startPresenting()
    {
        enterLesson(1);
        ASSERT_FALSE(HasFatalFailure());
        takePresenterSeat();
    }

    // Opens the share chooser with the side bar's 桌面共享 and starts the share of this kind
    // (桌面 or 区域) with 开始共享.
    void startSharing(const QString &kind)
    {
        ASSERT_FALSE(openShareChooser().isEmpty()) << "the share button opens no chooser";
        pressIn(teacher(), QStringLiteral("桌面共享"), kind, false);
        ASSERT_FALSE(HasFatalFailure());
        pressIn(teacher(), QStringLiteral("桌面共享"), QStringLiteral("开始共享"), true);
    }

    // The chat panel's 图片, under the page's own 图片 (the picture tool of the page's bar).
    void pressChatPicture()
    {
        std::optional<AccessibleControl> chat;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> found = tree(teacher()).all([](const auto &c) {
                return c.is(AccessibleRoles::Button) && c.name == QStringLiteral("图片")
                       && !c.extents.isEmpty();
            });
            if (found.size() >= 2)
                chat = *std::max_element(
                    found.begin(), found.end(), [](const auto &a, const auto &b) {
                        return a.extents.top() < b.extents.top();
                    });
            return chat.has_value();
        })) << "the chat panel shows no 图片";
        teacher().screen().glide(chat->centre());
        teacher().screen().click(chat->centre());
    }
};

// The teacher shares the desk, opens the chat from the share's tool bar and stops; then shares an
// area. The student watches the desk in the room meanwhile.
TEST_F(ShareCensusFlow, theSharersWindowsShowWhatTheTeacherNeeds)
{
    startPresenting();
    ASSERT_FALSE(HasFatalFailure());

    // The desk: the tool bar over it and the annotation layer under the tool bar.
    {
        const QList<XScreen::Window> before = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        startSharing(QStringLiteral("桌面"));
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"DesktopAsWindow",
                "teacher",
                ToolBarTitle,
                Placement::Elsewhere,
                true,
                {QStringLiteral("画笔"),
                 QStringLiteral("橡皮擦"),
                 QStringLiteral("清屏"),
                 QStringLiteral("聊天"),
                 QStringLiteral("收起视频"),
                 StopSharing,
                 QStringLiteral("最小化")}},
               before,
               missing);
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"AsAnnoWindow",
                "teacher",
                QStringLiteral("共享标注"),
                Placement::Elsewhere,
                false,
                {}},
               before,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }

    // The pen's pop-up, open while the pointer rests on the pen, offers its pen types, colours
    // and widths by name.
    {
        const std::optional<AccessibleControl> pen
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("画笔"));
        ASSERT_TRUE(pen && !pen->extents.isEmpty()) << "the share's tool bar shows no 画笔";
        teacher().screen().glide(pen->centre());
        const QStringList popUp{QStringLiteral("自由笔"),
                                QStringLiteral("直线"),
                                QStringLiteral("虚线"),
                                QStringLiteral("荧光笔"),
                                QStringLiteral("箭头"),
                                QStringLiteral("矩形"),
                                QStringLiteral("圆"),
                                QStringLiteral("红色"),
                                QStringLiteral("橙色"),
                                QStringLiteral("黄色"),
                                QStringLiteral("绿色"),
                                QStringLiteral("蓝色"),
                                QStringLiteral("紫色"),
                                QStringLiteral("白色"),
                                QStringLiteral("黑色"),
                                QStringLiteral("粗细1"),
                                QStringLiteral("粗细2"),
                                QStringLiteral("粗细3"),
                                QStringLiteral("粗细4")};
        QStringList unnamed = popUp;
        EXPECT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(teacher()).controls();
            unnamed.clear();
            for (const QString &name : popUp) {
                if (std::none_of(controls.begin(), controls.end(), [&](const auto &c) {
                        return c.is(AccessibleRoles::Button) && c.name == name
                               && c.window == ToolBarTitle && !c.extents.isEmpty();
                    }))
                    unnamed << name;
            }
            return unnamed.isEmpty();
        })) << "the pen's pop-up shows no button named "
            << unnamed.join(", ").toStdString();
        // Each colour button shows its colour; the chosen one's light grey mark is a thin tick
        // over it, not a box that hides the colour.
        const QColor markGrey(0xD8, 0xD9, 0xDC);
        const QList<AccessibleControl> controls = tree(teacher()).controls();
        for (const QString &name : popUp.mid(7, 8)) {
            const auto swatch = std::find_if(controls.begin(), controls.end(), [&](const auto &c) {
                return c.is(AccessibleRoles::Button) && c.name == name && c.window == ToolBarTitle
                       && !c.extents.isEmpty();
            });
            if (swatch == controls.end())
                continue;
            const QImage face = teacher().screen().grab(swatch->extents);
            EXPECT_LT(ScreenReading::countNear(face, markGrey, 8) * 3, face.width() * face.height())
                << "the pen's pop-up covers its colour " << name.toStdString()
                << " with a grey box";
        }
    }

    // The student's room shows the desk under the stage; the room's own controls stay usable.
    ASSERT_TRUE(TestWait::until([&] {
        return !ScreenReading::rectanglesOf(studentsViewer(), Qt::black, QSize(200, 100), 8)
                    .isEmpty();
    })) << "the student's room shows no shared desk";
    {
        const std::optional<XScreen::Window> room = student(1).roomWindow();
        ASSERT_TRUE(room) << "the student's room window is gone during the share";
        checkWindow(student(1),
                    {"AsView",
                     "student",
                     room->title,
                     Placement::Elsewhere,
                     false,
                     {QStringLiteral("用户列表"), QStringLiteral("聊天")}},
                    *room,
                    missingPictures(student(1)));
        ASSERT_FALSE(HasFatalFailure());
    }

    // The chat beside the share, from the tool bar's chat button.
    censusOf(teacher(),
             {"AsChatWindow",
              "teacher",
              QStringLiteral("聊天"),
              Placement::Elsewhere,
              true,
              {QStringLiteral("表情"), QStringLiteral("图片"), QStringLiteral("发送")}},
             [&] { pressIn(teacher(), ToolBarTitle, QStringLiteral("聊天"), false); });
    ASSERT_FALSE(HasFatalFailure());
    // Stopping closes the chat with the tool bar.
    pressIn(teacher(), ToolBarTitle, StopSharing, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TestWait::until([&] { return teacher().smallWindows().isEmpty(); }))
        << "the share stopped, some of its windows stay";

    // An area: its frame, and the bar of its sizes under it.
    {
        const QList<XScreen::Window> before = teacher().smallWindows();
        const QSet<QString> missing = missingPictures(teacher());
        startSharing(QStringLiteral("区域"));
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"AreaAsWindow",
                "teacher",
                QStringLiteral("共享区域"),
                Placement::Elsewhere,
                false,
                {}},
               before,
               missing);
        ASSERT_FALSE(HasFatalFailure());
        census(teacher(),
               {"AreaAsWindow.selectSizeWindow",
                "teacher",
                QStringLiteral("共享区域大小"),
                Placement::Elsewhere,
                false,
                {QStringLiteral("4:3"), QStringLiteral("16:9")}},
               before,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }
    pressIn(teacher(), ToolBarTitle, StopSharing, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TestWait::until([&] { return teacher().smallWindows().isEmpty(); }))
        << "the area share stopped, some of its windows stay";

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// The presenter opens the collaborative browser from the tool box, meets its notice on pressing
// 桌面共享 while it runs, and leaves it with 停止: 取消 first, then 确定.
TEST_F(ShareCensusFlow, theCollaborativeBrowsersWindowsShowWhatThePresenterNeeds)
{
    startPresenting();
    ASSERT_FALSE(HasFatalFailure());
    const QString modeTitle = QStringLiteral("协同浏览器（移动端仅支持被动唤起）");

    pressTool(QStringLiteral("协同浏览"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(windowTitled(teacher(), modeTitle)) << "the tool box's 协同浏览 opens no dialog";
    {
        const QList<XScreen::Window> teachers = teacher().smallWindows();
        const QSet<QString> teachersMissing = missingPictures(teacher());
        const QList<XScreen::Window> students = student(1).smallWindows();
        const QSet<QString> missing = missingPictures(student(1));
        pressIn(teacher(), modeTitle, QStringLiteral("确定"), true);
        ASSERT_FALSE(HasFatalFailure());
        // The pages' window is made anew once its first page draws: each is taken once the
        // start page shows.
        for (ClientProcess *client : {&teacher(), &student(1)}) {
            ASSERT_TRUE(TestWait::until([&] {
                const QRect view = roomView(*client);
                return !view.isEmpty()
                       && ScreenReading::countNear(
                              client->screen().grab(view), CollabStartColour, 6)
                              > view.width() * view.height() / 4;
            })) << client->name().toStdString()
                << ": the start page does not show";
        }
        census(teacher(),
               {"CollaborativeWebWindow",
                "teacher",
                QStringLiteral("协同浏览器"),
                Placement::Elsewhere,
                false,
                {}},
               teachers,
               teachersMissing);
        ASSERT_FALSE(HasFatalFailure());
        census(student(1),
               {"StuCollabrativeWebView",
                "student",
                QStringLiteral("协同浏览器"),
                Placement::Elsewhere,
                false,
                {}},
               students,
               missing);
        ASSERT_FALSE(HasFatalFailure());
    }

    const QString notice = QStringLiteral("提示");
    censusOf(teacher(),
             {"CollaborativeTipsWindow",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] { press(teacher(), QStringLiteral("桌面共享")); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());

    // The question shows over the room each time 停止 asks it: 取消 keeps the browser, 确定 leaves.
    for (const QString &answer : {QStringLiteral("取消"), QStringLiteral("确定")}) {
        SCOPED_TRACE(answer.toStdString());
        censusOf(teacher(),
                 {"ExitCollaborativeModeWindow",
                  "teacher",
                  notice,
                  Placement::CentredOverRoom,
                  true,
                  {QStringLiteral("确定"), QStringLiteral("取消")}},
                 [&] { press(teacher(), QStringLiteral("停止")); });
        ASSERT_FALSE(HasFatalFailure());
        pressIn(teacher(), notice, answer, true);
        ASSERT_FALSE(HasFatalFailure());
        if (answer == QStringLiteral("取消"))
            ASSERT_TRUE(windowTitled(teacher(), QStringLiteral("协同浏览器")))
                << "取消 left the collaborative browser all the same";
    }
    for (ClientProcess *client : {&teacher(), &student(1)}) {
        EXPECT_TRUE(TestWait::until([&] { return client->smallWindows().isEmpty(); }))
            << client->name().toStdString() << ": the collaborative browser stays after 确定";
    }

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

// The teacher uploads from the 文档 window: a file over the size limit is refused with a notice,
// a PDF asks how it is to be converted; a large picture for the chat asks whether to compress it.
TEST_F(ShareCensusFlow, theUploadsNoticesShowWhatTheTeacherNeeds)
{
    // The service holds the PDF's upload under way, as a slow one stays.
    m_holdsUploads = true;
    startPresenting();
    ASSERT_FALSE(HasFatalFailure());
    // 51 MB of nothing: over the limit without taking room on the disk.
    const QString large = m_folder.path() + "/large.pdf";
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(51) << 20));
    }
    const QString lesson = m_folder.path() + "/lesson.pdf";
    ASSERT_TRUE(writeColouredPdf(lesson, DocumentPages));

    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档"))) << "no 文档 on the side bar";
    const QString manager = QStringLiteral("文档管理");
    ASSERT_TRUE(windowTitled(teacher(), manager)) << "the side bar's 文档 opens no window";
    const QString upload = QStringLiteral("上传文档");

    const QString notice = QStringLiteral("提示");
    censusOf(teacher(),
             {"DocUploadTipsWindow",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] { chooseFile(large, [&] { pressIn(teacher(), manager, upload, false); }); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());

    const QString transcoding = QStringLiteral("文档转码");
    censusOf(teacher(),
             {"TranscodingModeWindow",
              "teacher",
              transcoding,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("矢量转码"), QStringLiteral("图片转码"), QStringLiteral("确定")}},
             [&] { chooseFile(lesson, [&] { pressIn(teacher(), manager, upload, false); }); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), transcoding, QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());

    // Another upload while the PDF's is under way asks first whether to break that one off;
    // 取消上传 keeps it going.
    censusOf(teacher(),
             {"DocUploadTipsWindow",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("继续上传"), QStringLiteral("取消上传")}},
             [&] { pressIn(teacher(), manager, upload, false); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消上传"), true);
    ASSERT_FALSE(HasFatalFailure());
    closeWindow(teacher(), manager);
    ASSERT_FALSE(HasFatalFailure());

    // A chat picture over the size sent without asking: noise, which no compression shrinks.
    const QString photo = m_folder.path() + "/photo.png";
    {
        QImage noise(QSize(1200, 1000), QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = 0xFF000000u | (seed >> 8);
            }
        }
        ASSERT_TRUE(noise.save(photo));
        ASSERT_GT(QFileInfo(photo).size(), 2000000);
    }
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 on the side bar";
    censusOf(teacher(),
             {"PhotoRemindWindowController",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] { chooseFile(photo, [&] { pressChatPicture(); }); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusShare
