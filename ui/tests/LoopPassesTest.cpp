#include "testsupport/TestWait.h"
#include "ui/LoopPasses.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Counted
{
    int passes = 0;
    static void check(void *data) { ++static_cast<Counted *>(data)->passes; }
};

} // namespace

// The loop's own passes run the checks while it waits for a timer; removed, a check runs no more.
TEST(LoopPassesTest, TheLoopsPassesRunTheChecksUntilRemoved)
{
    Counted counted;
    LoopPasses::add(&Counted::check, &counted);
    QTimer beat;
    int beats = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(5);
    EXPECT_TRUE(TestWait::until([&] { return beats >= 5; }));
    EXPECT_GE(counted.passes, 5);
    LoopPasses::remove(&Counted::check, &counted);
    const int removedAt = counted.passes;
    const int beatsAtRemoval = beats;
    EXPECT_TRUE(TestWait::until([&] { return beats >= beatsAtRemoval + 5; }));
    EXPECT_EQ(counted.passes, removedAt);
}

// A check that starts a timer asks the wait to end in time: the loop below has nothing else to
// wake it before its deadline, and the timer still ends it, long before that.
TEST(LoopPassesTest, ATimerACheckStartsEndsTheWaitOfThatPass)
{
    struct Starter
    {
        QEventLoop loop;
        QTimer timer;
        QElapsedTimer sinceStart;
        qint64 firedAfterMs = -1;
        static void check(void *data)
        {
            auto *self = static_cast<Starter *>(data);
            if (self->sinceStart.isValid())
                return;
            self->sinceStart.start();
            self->timer.start(10);
            LoopPasses::waitAtMost(10);
        }
    } starter;
    starter.timer.setSingleShot(true);
    QObject::connect(&starter.timer, &QTimer::timeout, [&] {
        starter.firedAfterMs = starter.sinceStart.elapsed();
        starter.loop.quit();
    });
    // Were the wait to go on, only this would end it, and the timer with it.
    QTimer::singleShot(TestWait::deadlineMs(), &starter.loop, &QEventLoop::quit);
    LoopPasses::add(&Starter::check, &starter);
    starter.loop.exec();
    LoopPasses::remove(&Starter::check, &starter);
    ASSERT_GE(starter.firedAfterMs, 0);
    EXPECT_LT(starter.firedAfterMs, TestWait::deadlineMs() / 2);
}

// A check that removes itself, and one that removes the next, while a pass runs.
TEST(LoopPassesTest, ChecksRemovedDuringAPassDoNotRunAfterwards)
{
    struct Remover
    {
        int runs = 0;
        Remover *other = nullptr;
        static void check(void *data)
        {
            auto *self = static_cast<Remover *>(data);
            ++self->runs;
            LoopPasses::remove(&Remover::check, self);
            if (self->other)
                LoopPasses::remove(&Remover::check, self->other);
        }
    };
    Remover second;
    Remover first{0, &second};
    LoopPasses::add(&Remover::check, &first);
    LoopPasses::add(&Remover::check, &second);
    LoopPasses::pass();
    LoopPasses::pass();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
}
