// A full class under load: the class service, the teacher's client on its own screen (it starts
// the class, opens the chat panel and seats the raised hands with 一键上台) and the students played
// by the class of peers (orvandale-class-peers), which count every message and stroke by sender
// and sequence. The class fails on any loss or doubling and prints the peers' other figures.
// ORV_CLASS_LOAD_STUDENTS, _CAMERAS, _TALKERS and _MINUTES size the class (20, 6, 2, 3 by
// default; scripts/class-load runs the long class).
#include "e2e/ClassPeersFlow.h"

#include <QProcess>

using namespace ClassFlows;

namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

using ClassLoadFlow = ClassPeersFlow;

} // namespace

TEST_F(ClassLoadFlow, aClassOfPeersLosesAndDoublesNothing)
{
    const int students = fromEnvironment("ORV_CLASS_LOAD_STUDENTS", 20);
    const int cameras = fromEnvironment("ORV_CLASS_LOAD_CAMERAS", 6);
    const int talkers = fromEnvironment("ORV_CLASS_LOAD_TALKERS", 2);
    const int minutes = fromEnvironment("ORV_CLASS_LOAD_MINUTES", 3);
    ASSERT_GT(cameras, 0);
    ASSERT_LT(cameras, students);

    ASSERT_NO_FATAL_FAILURE(startTeacherAlone(students, ClientScreen));
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("聊天"))) << "no 聊天 button";
    ASSERT_TRUE(TestWait::until([&] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("发送")).has_value();
    })) << "the chat panel does not open";

    QProcess peers;
    PeersOutput output(peers);
    ASSERT_NO_FATAL_FAILURE(startPeers(peers,
                                       output,
                                       students,
                                       {"--cameras",
                                        QString::number(cameras),
                                        "--talkers",
                                        QString::number(talkers),
                                        "--minutes",
                                        QString::number(minutes),
                                        "--seat-wait",
                                        "300"}));
    ASSERT_NO_FATAL_FAILURE(seatCameraStudents(output, cameras));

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
