// The census of the windows a full stage brings: the teacher's client is the real one, the
// students are played by the class of peers (orvandale-class-peers), who raise their hands for a
// seat. More raised hands than free seats, seated with 一键上台, ask the teacher whom to replace or
// how many to unseat first (WindowCensus).
#include "TestPaths.h"
#include "e2e/CensusFlow.h"

#include <QProcess>

namespace CensusSeats {

using namespace CensusTaking;

class SeatsCensusFlow : public CensusFlow
{
protected:
    void TearDown() override
    {
        for (const auto &peers : m_peers) {
            peers->kill();
            peers->waitForFinished(15000);
        }
        CensusFlow::TearDown();
    }

    // Students `first` to `first + count - 1` join as peers; all but the last raise their hands
    // and keep them up until seated (the last only counts what it receives).
    void peersJoin(int first, int count)
    {
        auto peers = std::make_unique<QProcess>();
        peers->setProcessChannelMode(QProcess::MergedChannels);
        peers->start(QStringLiteral(ORV_CLASS_PEERS),
                     {"--students",
                      QString::number(count),
                      "--cameras",
                      QString::number(count - 1),
                      "--talkers",
                      "0",
                      "--minutes",
                      "30",
                      "--seat-wait",
                      "3600"});
        ASSERT_TRUE(peers->waitForStarted()) << "the peers do not start";
        for (int line = first + 1; line < first + 1 + count; ++line)
            peers->write(m_service->codeLine(line));
        peers->closeWriteChannel();
        QString said;
        const QString joined = QStringLiteral("peers: %1 students joined").arg(count);
        const bool in = TestWait::until(
            [&] {
                peers->waitForReadyRead(50);
                said += QString::fromUtf8(peers->readAll());
                return said.contains(joined) || peers->state() == QProcess::NotRunning;
            },
            5 * TestWait::deadlineMs());
        m_peers.push_back(std::move(peers));
        ASSERT_TRUE(in && said.contains(joined))
            << "the peers did not join: " << said.toStdString();
    }

    // Waits until the teacher's hand button counts this many raised hands.
    void handsCounted(int hands)
    {
        const QString count = QString::number(hands);
        QStringList seen;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(teacher()).controls();
            std::optional<QRect> button;
            for (const AccessibleControl &c : controls) {
                if (c.is(AccessibleRoles::Button) && c.name == QStringLiteral("举手"))
                    button = c.extents;
            }
            seen.clear();
            for (const AccessibleControl &c : controls) {
                if (!button || !button->contains(c.extents) || c.role != AccessibleRoles::Label)
                    continue;
                seen << c.name + "/" + c.text;
                if (c.name == count || c.text == count)
                    return true;
            }
            return false;
        })) << "the teacher's hand button does not count "
            << hands << " raised hands; it shows: " << seen.join(", ").toStdString();
    }

    std::vector<std::unique_ptr<QProcess>> m_peers;
};

TEST_F(SeatsCensusFlow, aFullStageAsksTheTeacherWhatToDo)
{
    // Students 1 to 9 raise their hands, 10 only watches; then 11 and 12 raise theirs, 13 watches.
    startTeacherAlone(13);
    ASSERT_FALSE(HasFatalFailure());
    peersJoin(1, 10);
    ASSERT_FALSE(HasFatalFailure());
    handsCounted(9);
    ASSERT_FALSE(HasFatalFailure());
    QStringList raised;
    for (int n = 1; n <= 9; ++n)
        raised << studentName(n);

    // Nine raised hands and eight seats for students (one stays for a teacher): 一键上台 seats
    // eight and asks whom the ninth replaces.
    const QString notice = QStringLiteral("提示");
    censusOf(teacher(),
             {"ChangeAskerUserWindow",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定"), QStringLiteral("取消")}},
             [&] { seatRaisedHands(raised, 1); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("取消"), true);
    ASSERT_FALSE(HasFatalFailure());

    // Two hands more with the stage full: 一键上台 tells how many seats are free and how many
    // must leave first.
    peersJoin(11, 3);
    ASSERT_FALSE(HasFatalFailure());
    // The seated keep their hands up: eight, the ninth's and the two new ones.
    handsCounted(11);
    ASSERT_FALSE(HasFatalFailure());
    censusOf(teacher(),
             {"AllSeatsRemindWindowController",
              "teacher",
              notice,
              Placement::CentredOverRoom,
              true,
              {QStringLiteral("确定")}},
             [&] { seatRaisedHands(raised << studentName(11) << studentName(12), 1); });
    ASSERT_FALSE(HasFatalFailure());
    pressIn(teacher(), notice, QStringLiteral("确定"), true);
    ASSERT_FALSE(HasFatalFailure());

    std::cout << "windows covered: " << m_covered.join(", ").toStdString() << std::endl;
}

} // namespace CensusSeats
