// The stage under load as a user runs it: the client as built, joined as the teacher to
// orvandale-classd over its socket, on an X screen of its own (Xvfb, 1920 × 1080) with
// a window manager, eight students seated with their cameras (the library's test pattern,
// 640 × 480 at 15 a second) and one of them, given the presenter's rights from its tile, sharing
// a 1920 × 1080 desk on which one window's content moves (10 pictures a second), all played by
// the class of peers (orvandale-class-peers), which send nothing else. Once the share shows,
// the client's processor time is read from /proc over a fixed span (ORV_BENCH_SECONDS, 20 s
// unless set), decoding included (goal: below 25 % of a core), and printed beside the warm paced
// anchor run after it on the same machine: the least a program that only shows these streams
// pays, each stream decoded with the same coder, copied once, converted and scaled with libyuv to
// its view's size, on a thread of its own once a frame period, on warm buffers
// (bench/stage/CodedFrames.h).
// Run it under xvfb-run: the screens are its own, but the accessibility tree it finds the buttons
// in wants a desktop's buses. A program of its own, not a test: nothing runs it but a hand.
#include "bench/classload/ProcessFigures.h"
#include "bench/stage/CodedFrames.h"
#include "e2e/ClassPeersFlow.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

using namespace ClassFlows;

namespace {

constexpr int Cameras = 8;

int secondsMeasured()
{
    const char *asked = std::getenv("ORV_BENCH_SECONDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 20;
}

// Pixels that differ between two pictures of one size.
int changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

class StageOnTheSocket : public ClassPeersFlow
{
protected:
    // The teacher rests the pointer on the seated students' tiles until one offers 授予演示权
    // in its strip, presses it, and confirms with 确定 when asked.
    void grantPresenterToAStudent()
    {
        std::optional<AccessibleControl> grant;
        for (const QRect &tile : stageTiles(teacher(), Cameras)) {
            teacher().screen().moveTo(tile.center() + QPoint(0, tile.height()));
            teacher().screen().moveTo(tile.center());
            const bool offered = TestWait::until(
                [&] {
                    grant = tree(teacher()).find(AccessibleRoles::Button,
                                                 QStringLiteral("授予演示权"));
                    return grant && !grant->extents.isEmpty();
                },
                TestWait::deadlineMs() / 6);
            if (offered)
                break;
        }
        ASSERT_TRUE(grant && !grant->extents.isEmpty())
            << "no seated student's tile offers 授予演示权";
        teacher().screen().click(grant->centre());
        std::optional<QRect> confirm;
        if (TestWait::until([&] { return (confirm = confirmButton(teacher())).has_value(); },
                            TestWait::deadlineMs() / 3))
            teacher().screen().click(confirm->center());
    }

    // Waits `milliseconds` of the wall clock.
    static void waitFor(int milliseconds)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        TestWait::until([&] { return elapsed.elapsed() >= milliseconds; }, milliseconds + 1000);
    }
};

} // namespace

TEST_F(StageOnTheSocket, TheTeacherWithEightCamerasAndAMovingShare)
{
    const int seconds = secondsMeasured();
    const int students = Cameras + 1; // the counting student keeps no seat
    ASSERT_NO_FATAL_FAILURE(startTeacherAlone(students, QSize(1920, 1080)));
    QProcess peers;
    PeersOutput output(peers);
    ASSERT_NO_FATAL_FAILURE(startPeers(peers,
                                       output,
                                       students,
                                       {"--cameras",
                                        QString::number(Cameras),
                                        "--talkers",
                                        "0",
                                        "--minutes",
                                        QString::number((seconds + 600) / 60.0),
                                        "--seat-wait",
                                        "300",
                                        "--sharer",
                                        "1",
                                        "--quiet",
                                        "1"}));
    ASSERT_NO_FATAL_FAILURE(seatCameraStudents(output, Cameras));
    ASSERT_NO_FATAL_FAILURE(grantPresenterToAStudent());
    ASSERT_TRUE(TestWait::until([&] { return output.has("the desk is shared"); },
                                5 * TestWait::deadlineMs()))
        << "no student shares its desk";

    // The share shows under the stage row: its moving window changes the teacher's screen there
    // from one look to the next.
    const QRect view = roomView(teacher());
    const QRect row = stageRowOf(view);
    const QRect below(view.x(), row.bottom() + 1, view.width(), view.bottom() - row.bottom());
    QImage last;
    ASSERT_TRUE(TestWait::until(
        [&] {
            const QImage now = teacher().screen().grab(below);
            const bool moving = changedPixels(last, now) > 1000;
            last = now;
            return moving;
        },
        5 * TestWait::deadlineMs()))
        << "the teacher's screen shows no moving share";

    // Warm: every view drew its pictures a while.
    waitFor(5000);
    const double loadBefore = classload::loadAverage();
    const double cpuStart = classload::processorSeconds(pid_t(teacher().pid()));
    QElapsedTimer wall;
    wall.start();
    waitFor(seconds * 1000);
    const double client = (classload::processorSeconds(pid_t(teacher().pid())) - cpuStart)
                          / (double(wall.elapsed()) / 1000.0);
    const double loadAfter = classload::loadAverage();
    ASSERT_TRUE(teacher().running()) << "the teacher's client ended during the class";
    peers.kill();
    peers.waitForFinished();

    // The anchor, the class gone: the same streams at the same rates into views of the sizes
    // the teacher's screen shows.
    static const std::vector<pramox::PicturePtr> camera
        = CodedFrames::codedLoop(640, 480, 30, false);
    static const std::vector<pramox::PicturePtr> share
        = CodedFrames::codedLoop(1920, 1080, 20, true);
    const QSize tile = stageTiles(teacher(), Cameras).front().size();
    std::vector<CodedFrames::PacedStream> streams(
        Cameras, {&camera, 640, 480, tile.width(), tile.height(), 15});
    streams.push_back({&share, 1920, 1080, below.width(), below.height(), 10});
    const double anchor = CodedFrames::pacedStreamsOverWall(streams, seconds);

    std::printf("stage on the socket: the teacher's client %.1f %% of a core over %d s (goal "
                "below 25 %%), decoding included; the warm paced anchor %.1f %% (%.2f ×); load "
                "%.1f to %.1f\n",
                100 * client,
                seconds,
                100 * anchor,
                anchor > 0 ? client / anchor : 0.0,
                loadBefore,
                loadAfter);
    RecordProperty("client_cpu_percent", std::to_string(100 * client));
    RecordProperty("anchor_paced_percent", std::to_string(100 * anchor));
}
