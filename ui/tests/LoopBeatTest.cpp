#include "testsupport/TestWait.h"
#include "ui/LoopBeat.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts the events the application's filters see for one object and its children.
class EventsTo : public QObject
{
public:
    explicit EventsTo(QObject *watched)
        : m_watched(watched)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventsTo() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *object, QEvent *) override
    {
        if (object == m_watched || object->parent() == m_watched)
            ++count;
        return false;
    }
    int count = 0;

private:
    QObject *m_watched;
};

} // namespace

// The beats come at their interval and never early; none of them passes the application's event
// filters, which see every timer event of the program.
TEST(LoopBeatTest, BeatsAtItsIntervalWithoutAnEventThroughTheFilters)
{
    int beats = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    LoopBeat beat(10ms, [&] { ++beats; });
    EventsTo events(&beat);
    EXPECT_TRUE(beat.onGlib());
    EXPECT_EQ(beat.interval(), 10ms);

    ASSERT_TRUE(TestWait::until([&] { return beats >= 20; }));
    EXPECT_GE(elapsed.elapsed(), 20 * 10);
    EXPECT_EQ(events.count, 0);
}

// Destroyed, a beat calls no more, also when its own function destroys it; another beat is the
// clock that says the loop went on.
TEST(LoopBeatTest, ABeatDestroyedCallsNoMore)
{
    int clockBeats = 0;
    LoopBeat clock(5ms, [&] { ++clockBeats; });
    int beats = 0;
    std::unique_ptr<LoopBeat> beat;
    beat = std::make_unique<LoopBeat>(5ms, [&] {
        if (++beats == 3)
            beat.reset();
    });
    ASSERT_TRUE(TestWait::until([&] { return !beat; }));
    const int atEnd = clockBeats;
    ASSERT_TRUE(TestWait::until([&] { return clockBeats >= atEnd + 5; }));
    EXPECT_EQ(beats, 3);
}

// A loop opened from a beat's function does not beat it again (like a timer); other beats go on
// there.
TEST(LoopBeatTest, ALoopOpenedFromTheFunctionDoesNotBeatIt)
{
    int otherBeats = 0;
    LoopBeat other(5ms, [&] { ++otherBeats; });
    int depth = 0;
    int deepest = 0;
    int beats = 0;
    LoopBeat beat(5ms, [&] {
        ++beats;
        ++depth;
        deepest = std::max(deepest, depth);
        if (beats == 1) {
            QEventLoop inner;
            const int from = otherBeats;
            LoopBeat quit(1ms, [&] {
                if (otherBeats >= from + 5)
                    inner.quit();
            });
            QTimer::singleShot(TestWait::deadlineMs(), &inner, &QEventLoop::quit);
            inner.exec();
        }
        --depth;
    });
    ASSERT_TRUE(TestWait::until([&] { return beats >= 3; }));
    EXPECT_EQ(deepest, 1);
}

// The time a beat hands over is the loop's time of its pass, on the steady clock: never after
// the beat's function runs, never before the beat was made or before the beat ahead of it, and
// close to the clock (a clock of another origin would be years away).
TEST(LoopBeatTest, ABeatsTimeIsTheLoopsTimeOnTheSteadyClock)
{
    const LoopBeat::Clock::time_point made = LoopBeat::Clock::now();
    std::vector<LoopBeat::Clock::time_point> times;
    std::vector<LoopBeat::Clock::time_point> read;
    std::unique_ptr<LoopBeat> beat;
    beat = std::make_unique<LoopBeat>(5ms, [&] {
        times.push_back(beat->beatTime());
        read.push_back(LoopBeat::Clock::now());
    });
    ASSERT_TRUE(TestWait::until([&] { return times.size() >= 10; }));
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], i == 0 ? made : times[i - 1]) << "beat " << i;
        EXPECT_LE(times[i], read[i]) << "beat " << i;
        EXPECT_LT(read[i] - times[i], std::chrono::seconds(TestWait::deadlineMs() / 1000))
            << "beat " << i;
    }
}
