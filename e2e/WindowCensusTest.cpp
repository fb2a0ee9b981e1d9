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
                    return c.role == AccessibleRoles::Button && c.name == b && !c.extents.isEmpty();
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

    // Opens the tool box from the side bar and presses the tool of this caption in it.
    void pressTool(const QString &caption)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            QRect bar;
            TestWait::until([&] {
                bar = sideBar(teacher());
                return bar.height() >= 100;
            });
            ASSERT_FALSE(bar.isEmpty()) << "no side bar on the teacher's room";
            const QPoint boxButton(bar.center().x(), bar.top() + 40 * 2 + 20);
            teacher().screen().glide(boxButton);
            teacher().screen().click(boxButton);
            teacher().screen().glide(boxButton + QPoint(bar.width(), 0));
            teacher().screen().glide(boxButton);
            const std::optional<AccessibleControl> tool = tree(teacher()).waitFor(
                AccessibleRoles::Button, caption, TestWait::deadlineMs() / 4);
            if (!tool)
                continue;
            // Straight into the box at the side bar button's height, so that it stays open.
            teacher().screen().glide(QPoint(tool->extents.right() + 20, boxButton.y()));
            teacher().screen().glide(tool->centre());
            teacher().screen().click(tool->centre());
            return;
        }
        FAIL() << "the tool box shows no " << caption.toStdString();
    }

    // Closes the window with the close button of its title strip (or its own 关闭).
    void closeWindow(ClientProcess &client, const QString &title)
    {
        const QList<AccessibleControl> closers = tree(client).all([&](const auto &c) {
            return c.role == AccessibleRoles::Button && c.name == QStringLiteral("关闭")
                   && c.window == title && !c.extents.isEmpty();
        });
        ASSERT_FALSE(closers.isEmpty()) << "no 关闭 on the window " << title.toStdString();
        const int before = int(client.smallWindows().size());
        client.screen().click(closers.first().centre());
        EXPECT_TRUE(TestWait::until([&] { return client.smallWindows().size() < before; }))
            << "the window " << title.toStdString() << " stays after 关闭";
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

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace Census
