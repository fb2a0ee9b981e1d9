// A lesson that goes on through the faults of its class service: the service stopped in the middle
// of a lesson and let go again, or started again with its key file. Each client logs the times its main thread went without a heart
// beat ("the windows were held for N ms"); the flow reads the logs written while the fault lasted.
#include "e2e/ClassFlow.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <map>

namespace {

using namespace ClassFlows;

class LessonFaultFlow : public ClassFlow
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

    // The longest time, in ms, the client's windows were held that its logs tell of since the
    // marks were taken (files begun since are read whole).
    int heldSince(ClientProcess &client, const std::map<QString, qint64> &marks)
    {
        static const QRegularExpression held(QStringLiteral("the windows were held for (\\d+) ms"));
        int longest = 0;
        for (const auto &[path, size] : logMarks(client)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const auto mark = marks.find(path);
            file.seek(mark == marks.end() ? 0 : std::min(mark->second, size));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = held.globalMatch(text); match.hasNext();)
                longest = std::max(longest, match.next().captured(1).toInt());
        }
        return longest;
    }
};

// The service is stopped and started again with its key file in the middle of a lesson (the
// class started, two students seated). Every client comes back by itself to the class as the
// service now has it, not started: the teacher's title strip offers the blue 上课 again. Ending
// the class then reaches every student with its notice.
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

    ASSERT_TRUE(m_service->stop());
    for (const auto &client : m_clients)
        ASSERT_TRUE(TestWait::until([&] { return !pageShows(*client); }))
            << client->name().toStdString() << ": says nothing of the service being gone";
    ASSERT_TRUE(m_service->start(2, m_service->port())) << m_service->why().toStdString();
    for (const auto &client : m_clients) {
        ASSERT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": does not come back";
    }
    EXPECT_TRUE(TestWait::until([&] {
        return !ScreenReading::rectanglesOf(
                    teacher().screen().grab(titleStrip(teacher())), Blue, QSize(30, 10))
                    .isEmpty();
    })) << "the teacher's title strip does not offer 上课 in the class started afresh";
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
        const int held = heldSince(*m_clients[i], marks[i]);
        std::cout << m_clients[i]->name().toStdString() << ": windows held at most " << held
                  << " ms while the service was stopped and until it was back" << std::endl;
        EXPECT_LT(held, HeldLimitMs) << m_clients[i]->name().toStdString();
    }
    std::cout << "every client back "
              << std::chrono::duration_cast<std::chrono::milliseconds>(back - thawed).count()
              << " ms after the service was let go" << std::endl;
}

} // namespace
