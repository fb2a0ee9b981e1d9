// A lesson that goes on through its faults: the class service stopped in the middle of a lesson
// and let go again, or started again with its key file, and a client killed and started again.
// Each client logs the times its main thread went without a heart beat ("the windows were held
// for N ms"); the flow reads the logs written while the fault lasted.
#include "e2e/LessonDocument.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <map>

#include <signal.h>

namespace {

using namespace ClassFlows;

class LessonFaultFlow : public LessonDocumentFlow
{
protected:
    // The client's log files (its output and the dated logs it writes itself), each with the size
    // it has now: what is written after this is read by heldSince.
    std::map<QString, qint64> logMarks(ClientProcess &client)
    {
        std::map<QString, qint64> marks;
        QDirIterator files(m_folder.path() + "/" + client.name(),
                           {QStringLiteral("*.txt"), QStringLiteral("*.log")},
                           QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            marks[path] = QFileInfo(path).size();
        }
        return marks;
    }

    // The longest gaps between heart beats the client's logs tell of since the marks were taken
    // (files begun since are read whole): the longest gap as the clock on the wall saw it, and
    // the longest time the program held its main thread (a gap less the time the thread was
    // ready to run while the processors served other programs, where the log says).
    struct Held
    {
        int gapMs = 0;
        int heldMs = 0;
        QString longestLine;
    };
    Held heldSince(ClientProcess &client, const std::map<QString, qint64> &marks)
    {
        static const QRegularExpression held(
            QStringLiteral("the windows were held for (\\d+) ms \\(longest so far \\d+ ms\\)"
                           "(?:: \\d+ ms running, (\\d+) ms waiting for a processor, \\d+ ms "
                           "asleep)?"));
        Held longest;
        for (const auto &[path, size] : logMarks(client)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const auto mark = marks.find(path);
            file.seek(mark == marks.end() ? 0 : std::min(mark->second, size));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = held.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch line = match.next();
                const int gap = line.captured(1).toInt();
                const int waiting = line.captured(2).toInt();
                longest.gapMs = std::max(longest.gapMs, gap);
                if (gap - waiting >= longest.heldMs) {
                    longest.heldMs = gap - waiting;
                    longest.longestLine = line.captured(0);
                }
            }
        }
        return longest;
    }

    // The lesson clock left of the teacher's 上课 or 下课 pill; empty while neither shows.
    QRect lessonClock()
    {
        for (const QString &name : {QStringLiteral("下课"), QStringLiteral("上课")}) {
            const std::optional<AccessibleControl> pill
                = tree(teacher()).find(AccessibleRoles::Button, name);
            if (pill && !pill->extents.isEmpty())
                return QRect(
                    pill->extents.left() - 130, pill->extents.top(), 120, pill->extents.height());
        }
        return {};
    }
    // Whether the lesson clock turns over within a few of its seconds.
    bool lessonClockRuns()
    {
        const QRect clock = lessonClock();
        if (clock.isEmpty())
            return false;
        const QImage before = teacher().screen().grab(clock);
        return TestWait::until(
            [&] { return ScreenReading::changedShare(before, teacher().screen().grab(clock)) > 0; },
            8000);
    }

    // The page's tool bar over the top centre of the page, under the stage, in screen
    // coordinates; its buttons are 36 apart, the first 25 from its left end. A student's bar holds
    // the pen only while the student has the annotation right, and is wider then.
    std::optional<QRect> pageToolBar(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return std::nullopt;
        const QRect row = stageRowOf(view);
        const QRect under(view.x(), row.bottom() + 1, view.width() - 80, 100);
        const std::optional<QRect> bar = boxOf(client.screen().grab(under), ToolBarGrey, 2, 1500);
        if (!bar || bar->width() < 120)
            return std::nullopt;
        return bar->translated(under.topLeft());
    }
    static int inked(const QImage &image)
    {
        return image.width() * image.height() - ScreenReading::countNear(image, Qt::white, 8);
    }
    // Takes the pen (the bar's first button) until it shows chosen (blue) and draws a stroke
    // across `band`; each extra click is reported.
    bool strokeAcross(ClientProcess &client, const QRect &bar, const QRect &band)
    {
        const QPoint pen(bar.left() + 25, bar.center().y());
        const auto chosen = [&] {
            return ScreenReading::countNear(
                       client.screen().grab(QRect(pen - QPoint(14, 14), QSize(28, 28))), Blue, 40)
                   > 10;
        };
        for (int attempt = 0; attempt < 3 && !chosen(); ++attempt) {
            if (attempt > 0)
                std::cout << client.name().toStdString() << ": pen click " << attempt + 1
                          << std::endl;
            client.screen().glide(pen);
            client.screen().click(pen);
            TestWait::until(chosen, 5000);
        }
        if (!chosen())
            return false;
        // The pen's drop-down opens under it: the stroke begins below that.
        client.screen().glide(pen + QPoint(0, 190));
        client.screen().drag({QPoint(band.left() + 20, band.center().y() - 15),
                              QPoint(band.center().x(), band.center().y() + 15),
                              QPoint(band.right() - 20, band.center().y() - 15)});
        return true;
    }
};

// A client killed in the middle of a lesson, in a suite of its own so that each suite keeps its
// time limit on a busy machine.
class ClientKilledFlow : public LessonFaultFlow
{};

// A seated student, who holds the pen by the seat, draws a stroke; its client is killed in the
// middle of the lesson and started again with its code. The student comes back to the seat (the
// picture on the teacher's and the other student's stage), with the pen (its page's tool bar
// offers it, and a second stroke reaches the teacher) and with the page's strokes.
TEST_F(ClientKilledFlow, killedSeatedStudentComesBackWithSeatPenAndStrokes)
{
    startClass(2);
    joinAll();
    startLesson();
    raiseHandAndSeat(1);
    // The raised hands' list closes once the teacher's pointer has left it.
    teacher().screen().glide(roomView(teacher()).center());
    const auto seatedEverywhere = [&] {
        return tileShowsVideo(teacher(), stageTiles(teacher(), 2)[1])
               && tileShowsVideo(student(2), stageTiles(student(2), 2)[1]);
    };
    ASSERT_TRUE(TestWait::until(seatedEverywhere))
        << "the seated student's picture does not show on the stages";
    std::optional<QRect> page;
    std::optional<QRect> bar;
    ASSERT_TRUE(TestWait::until([&] {
        page = whitePage(student(1));
        bar = pageToolBar(student(1));
        return page && bar && bar->width() > 250;
    })) << "the seated student's page offers no pen";
    const QRect first(page->left() + page->width() / 4,
                      page->top() + page->height() * 2 / 5,
                      page->width() / 2,
                      page->height() / 6);
    const QRect second = first.translated(0, first.height() + 30);
    const auto inkedOn = [&](ClientProcess &client, const QRect &area) {
        return inked(client.screen().grab(area)) >= 100;
    };
    ASSERT_TRUE(strokeAcross(student(1), *bar, first)) << "the student's pen does not turn on";
    ASSERT_TRUE(TestWait::until([&] {
        return inkedOn(teacher(), first) && inkedOn(student(2), first);
    })) << "the student's stroke does not reach the other pages";

    ASSERT_EQ(::kill(static_cast<pid_t>(student(1).pid()), SIGKILL), 0);
    ASSERT_TRUE(student(1).waitForExit().has_value()) << "the killed client does not end";
    ASSERT_TRUE(student(1).start(m_service->codeLine(2)));
    skipDeviceCheck(student(1));
    ASSERT_TRUE(TestWait::until([&] { return student(1).roomWindow().has_value(); }))
        << "the student started again has no room window";

    EXPECT_TRUE(TestWait::until([&] {
        return seatedEverywhere() && tileShowsVideo(student(1), stageTiles(student(1), 2)[1]);
    })) << "the student started again is not back on the seat on every stage";
    EXPECT_TRUE(TestWait::until([&] { return inkedOn(student(1), first); }))
        << "the page of the student started again lacks the stroke drawn before";
    ASSERT_TRUE(TestWait::until([&] {
        bar = pageToolBar(student(1));
        return bar && bar->width() > 250;
    })) << "the student started again has no pen on the page's tool bar";
    ASSERT_TRUE(strokeAcross(student(1), *bar, second))
        << "the pen of the student started again does not turn on";
    EXPECT_TRUE(TestWait::until([&] {
        return inkedOn(teacher(), second) && inkedOn(student(2), second);
    })) << "the stroke of the student started again does not reach the other pages";
}

// The service is stopped and started again with its key file in the middle of a lesson (the
// class started, its clock running, two students seated, a document open on its second page).
// Every client comes back by itself to the class as the service now has it, not started and
// without the document: each shows the whiteboard page, the teacher's title strip offers the
// blue 上课 again and the lesson clock stands still. Ending the class then reaches every student
// with its notice.
TEST_F(LessonFaultFlow, serviceRestartedMidLessonShowsTheFreshClassAndEndsForEveryone)
{
    startClass(2);
    joinAll();
    startLesson();
    raiseHand(student(1));
    raiseHand(student(2));
    seatRaisedHands({studentName(1), studentName(2)});
    ASSERT_TRUE(TestWait::until([&] {
        const QList<QRect> tiles = stageTiles(teacher(), 3);
        return tileShowsVideo(teacher(), tiles[1]) && tileShowsVideo(teacher(), tiles[2]);
    })) << "the seated students' pictures do not show on the teacher's stage";
    EXPECT_TRUE(lessonClockRuns()) << "the lesson clock does not run in the started class";
    ASSERT_NO_FATAL_FAILURE(takePresenterSeat(3));
    ASSERT_NO_FATAL_FAILURE(openAndPageDocument());

    ASSERT_TRUE(m_service->stop());
    // The reconnecting notice darkens the room, the document's page with it.
    for (const auto &client : m_clients)
        ASSERT_TRUE(TestWait::until([&] { return !pageShows(*client) && shownPage(*client) < 0; }))
            << client->name().toStdString() << ": says nothing of the service being gone";
    ASSERT_TRUE(m_service->start(2, m_service->port())) << m_service->why().toStdString();
    for (const auto &client : m_clients) {
        ASSERT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": does not come back";
    }
    // The class started afresh has no document: no client goes on showing the old one.
    for (const auto &client : m_clients) {
        EXPECT_TRUE(TestWait::until([&] { return shownPage(*client) < 0 && pageShows(*client); }))
            << client->name().toStdString()
            << ": shows a page of the document the restarted service no longer has";
    }
    EXPECT_TRUE(TestWait::until([&] {
        return !ScreenReading::rectanglesOf(
                    teacher().screen().grab(titleStrip(teacher())), Blue, QSize(30, 10))
                    .isEmpty();
    })) << "the teacher's title strip does not offer 上课 in the class started afresh";
    {
        // The class started afresh has not begun: its clock stands still.
        const QRect clock = lessonClock();
        ASSERT_FALSE(clock.isEmpty()) << "no 上课 pill on the teacher's title strip";
        const QImage before = teacher().screen().grab(clock);
        TestWait::quietFor(3000);
        EXPECT_EQ(ScreenReading::changedShare(before, teacher().screen().grab(clock)), 0)
            << "the lesson clock runs in the class started afresh";
    }
    // The passing notice that tells of the restart goes by itself; the teacher then leaves.
    ASSERT_TRUE(TestWait::until([&] { return teacher().smallWindows().isEmpty(); }))
        << "a window stays over the teacher's room";

    ASSERT_NO_FATAL_FAILURE(endTheClassByClosing());
    for (int n : {1, 2}) {
        EXPECT_TRUE(TestWait::until([&] { return confirmButton(student(n)).has_value(); }))
            << student(n).name().toStdString() << " sees no notice that the class ended";
    }
}

// The service is stopped (SIGSTOP) for 20 s in the middle of a lesson with a seated student and
// let go. Every client covers its room with the reconnecting notice within seconds, no client's
// windows are held longer than 0.5 s at any time (a student keeps pressing the hand button, which
// asks the stopped service), and every client comes back, the seated student's picture with it.
// A hold is what the program did to its main thread: a gap between heart beats less the time the
// thread was ready to run while the processors served other programs (the kernel's count for the
// thread, which the client logs with each gap). Time asleep on a call or a lock and time running
// the program's own work count; a machine loaded past its cores does not.
TEST_F(LessonFaultFlow, serviceStoppedForTwentySecondsFreezesNoWindow)
{
    constexpr int HeldLimitMs = 500;
    startClass(2);
    joinAll();
    startLesson();
    raiseHandAndSeat(1);
    ASSERT_TRUE(TestWait::until([&] {
        return tileShowsVideo(teacher(), stageTiles(teacher(), 2)[1]);
    })) << "the seated student's picture does not show on the teacher's stage";

    std::vector<std::map<QString, qint64>> marks;
    for (const auto &client : m_clients)
        marks.push_back(logMarks(*client));
    m_service->freeze();
    const auto letGoAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The unseated student presses the hand button: a call on the stopped service.
    student(2).screen().click(handButton(student(2)));
    std::vector<bool> noticed(m_clients.size(), false);
    // The service stays stopped for its 20 s whatever the clients do; they are watched meanwhile.
    TestWait::until([&] {
        for (std::size_t i = 0; i < m_clients.size(); ++i)
            noticed[i] = noticed[i] || !pageShows(*m_clients[i]);
        return std::chrono::steady_clock::now() >= letGoAt;
    });
    m_service->thaw();
    const auto thawed = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        EXPECT_TRUE(noticed[i]) << m_clients[i]->name().toStdString()
                                << ": showed nothing of the stopped service in 20 s";
        EXPECT_TRUE(m_clients[i]->running()) << m_clients[i]->name().toStdString();
    }
    for (const auto &client : m_clients)
        ASSERT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": does not come back";
    const auto back = std::chrono::steady_clock::now();
    EXPECT_TRUE(TestWait::until([&] {
        return tileShowsVideo(teacher(), stageTiles(teacher(), 2)[1]);
    })) << "the seated student's picture does not come back on the teacher's stage";

    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        const Held held = heldSince(*m_clients[i], marks[i]);
        std::cout << m_clients[i]->name().toStdString() << ": windows held by the program at most "
                  << held.heldMs << " ms, longest gap " << held.gapMs
                  << " ms, while the service was stopped and until it was back ("
                  << held.longestLine.toStdString() << ")" << std::endl;
        EXPECT_LT(held.heldMs, HeldLimitMs)
            << m_clients[i]->name().toStdString() << ": " << held.longestLine.toStdString();
    }
    std::cout << "every client back "
              << std::chrono::duration_cast<std::chrono::milliseconds>(back - thawed).count()
              << " ms after the service was let go" << std::endl;
}

// The collaborative mode with its presenter's client killed. The pages come from the site stand-in
// beside the class service: its start page fills its window with a colour of its own. Pages render
// with software OpenGL under Xvfb, a second or more each: the waits are generous.
class CollabFaultFlow : public LessonFaultFlow
{
protected:
    static inline const QColor StartPageColour{0x7F, 0xD1, 0xAE};
    // A client's web engine starts with its first page: on a machine loaded far past its cores
    // that alone can take a minute.
    static int pageDeadlineMs() { return 3 * TestWait::deadlineMs(); }

    void SetUp() override
    {
        LessonFaultFlow::SetUp();
        m_runsSite = true;
    }

    // The start page shows when its colour covers a good part of the room view.
    bool showsStartPage(ClientProcess &client)
    {
        const QRect view = roomView(client);
        return !view.isEmpty()
               && ScreenReading::countNear(client.screen().grab(view), StartPageColour, 6)
                      > view.width() * view.height() / 4;
    }
};

// The presenting teacher runs the collaborative mode and the student follows to the start page;
// the teacher's client is killed. The class leaves the mode: the student's room shows the class's
// page again, and so does the teacher's client, started again with its code.
TEST_F(CollabFaultFlow, killedPresenterEndsTheModeForTheClassAndItsReturn)
{
    startClass(1);
    joinAll();
    startLesson();
    takePresenterSeat();
    openCollaborativeMode();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TestWait::until([&] { return showsStartPage(student(1)); }, pageDeadlineMs()))
        << "the student's room does not follow to the start page";

    ASSERT_EQ(::kill(static_cast<pid_t>(teacher().pid()), SIGKILL), 0);
    ASSERT_TRUE(teacher().waitForExit().has_value()) << "the killed client does not end";
    EXPECT_TRUE(TestWait::until([&] {
        return !showsStartPage(student(1)) && pageShows(student(1));
    })) << "the student's room stays in the mode its presenter left";

    ASSERT_TRUE(teacher().start(m_service->codeLine(1)));
    skipDeviceCheck(teacher());
    ASSERT_TRUE(TestWait::until([&] { return pageShows(teacher()); }))
        << "the teacher started again does not show the class's page";
    EXPECT_FALSE(showsStartPage(teacher())) << "the teacher started again comes back in the mode";
}

} // namespace
