// A full class under load: the class service, the teacher's client on its own screen (it starts
// the class, opens the chat panel and seats the raised hands with 一键上台) and the students played
// by the class of peers (orvandale-class-peers), which count every message and stroke by sender
// and sequence. The class fails on any loss or doubling and prints the peers' other figures.
// ORV_CLASS_LOAD_STUDENTS, _CAMERAS, _TALKERS and _MINUTES size the class (20, 6, 2, 3 by
// default; scripts/class-load runs the long class).
#include "TestPaths.h"
#include "e2e/ClassFlow.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

using namespace ClassFlows;

namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

// The peers' output, passed on as it comes and kept for the checks.
class PeersOutput
{
public:
    explicit PeersOutput(QProcess &process)
        : m_process(process)
    {}

    void read()
    {
        m_process.waitForReadyRead(50);
        const QByteArray more = m_process.readAllStandardOutput();
        if (more.isEmpty())
            return;
        std::fwrite(more.constData(), 1, std::size_t(more.size()), stdout);
        std::fflush(stdout);
        m_text += QString::fromUtf8(more);
    }
    bool has(const QString &text)
    {
        read();
        return m_text.contains(text);
    }
    QString text() const { return m_text; }

private:
    QProcess &m_process;
    QString m_text;
};

class ClassLoadFlow : public ClassFlow
{
protected:
    // The teacher rests the pointer on the hand button, which opens the raised hands' list, and
    // presses its 一键上台 once the list shows a row of one of `names`: the button seats every
    // raised hand, those the list's height keeps out of view too. False when the list did not
    // open.
    bool seatAllRaisedHands(const QStringList &names)
    {
        const QPoint button = handButton(teacher());
        // From outside the button, so that resting on it opens the list again.
        teacher().screen().moveTo(button - QPoint(0, 80));
        teacher().screen().moveTo(button);
        std::optional<AccessibleControl> seatAll;
        std::optional<AccessibleControl> row;
        const bool open = TestWait::until([&] {
            seatAll.reset();
            row.reset();
            for (const AccessibleControl &control : tree(teacher()).controls()) {
                if (control.role == AccessibleRoles::Button
                    && control.name == QStringLiteral("一键上台") && !control.extents.isEmpty())
                    seatAll = control;
                if (control.role == AccessibleRoles::ListItem && names.contains(control.name))
                    row = control;
            }
            return seatAll && row;
        });
        if (!open)
            return false;
        // Into the list along its right side, by the row, then down to its last button.
        teacher().screen().moveTo(QPoint(seatAll->extents.right() - 6, row->centre().y()));
        teacher().screen().click(seatAll->centre());
        return true;
    }
};

} // namespace

TEST_F(ClassLoadFlow, aClassOfPeersLosesAndDoublesNothing)
{
    const int students = fromEnvironment("ORV_CLASS_LOAD_STUDENTS", 20);
    const int cameras = fromEnvironment("ORV_CLASS_LOAD_CAMERAS", 6);
    const int talkers = fromEnvironment("ORV_CLASS_LOAD_TALKERS", 2);
    const int minutes = fromEnvironment("ORV_CLASS_LOAD_MINUTES", 3);
    ASSERT_GT(cameras, 0);
    ASSERT_LT(cameras, students);

    // The service and the teacher's client only: the students are the peers.
    startTeacherAlone(students);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 button";
    ASSERT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发送")).has_value();
    })) << "the chat panel does not open";

    // The peers get the students' codes on their standard input, as the clients do.
    QProcess peers;
    peers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peers.start(QStringLiteral(ORV_CLASS_PEERS),
                {"--students",
                 QString::number(students),
                 "--cameras",
                 QString::number(cameras),
                 "--talkers",
                 QString::number(talkers),
                 "--minutes",
                 QString::number(minutes),
                 "--seat-wait",
                 "300",
                 "--service-pid",
                 QString::number(m_service->pid()),
                 "--teacher-pid",
                 QString::number(teacher().pid())});
    ASSERT_TRUE(peers.waitForStarted()) << "the peers do not start";
    for (int line = 2; line <= students + 1; ++line)
        peers.write(m_service->codeLine(line));
    peers.closeWriteChannel();
    PeersOutput output(peers);
    const QString joined = QStringLiteral("peers: %1 students joined").arg(students);
    ASSERT_TRUE(TestWait::until([&] { return output.has(joined); }, 5 * TestWait::deadlineMs()))
        << "the peers did not join: " << output.text().toStdString();

    // The camera students raise their hands; the teacher seats them all at once. A busy
    // teacher's client may redraw the list under the press: the teacher presses again, as a
    // user would, while the stage shows nobody's picture.
    QStringList seated;
    for (int n = 1; n <= cameras; ++n)
        seated << studentName(n);
    const auto stageShowsPictures = [&] {
        return showsTestPattern(teacher().screen().grab(stageRowOf(roomView(teacher()))), 30);
    };
    for (int attempt = 0; attempt < 3 && !stageShowsPictures(); ++attempt) {
        if (seatAllRaisedHands(seated))
            TestWait::until(stageShowsPictures, TestWait::deadlineMs() / 3);
    }
    EXPECT_TRUE(stageShowsPictures()) << "the teacher's stage shows no student's picture";
    ASSERT_TRUE(
        TestWait::until([&] { return output.has("cameras open"); }, 5 * TestWait::deadlineMs()));
    EXPECT_TRUE(output.text().contains(
        QStringLiteral("%1 of %1 cameras open, %1 students seated by the teacher").arg(cameras)))
        << "the teacher did not seat every camera student";

    // The class runs its minutes, then the peers count.
    const int classMs = minutes * 60000;
    ASSERT_TRUE(TestWait::until(
        [&] {
            output.read();
            return peers.state() == QProcess::NotRunning;
        },
        classMs + 5 * TestWait::deadlineMs()))
        << "the peers did not finish";
    output.read();
    EXPECT_EQ(peers.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peers.exitCode(), 0) << "the class lost or doubled deliveries";
    EXPECT_TRUE(output.text().contains("nothing lost or doubled"));
    EXPECT_TRUE(teacher().running()) << "the teacher's client ended during the class";
}
