/*
 * Checks the shared pen manager by playing a pad through the simulator and comparing, as lines of
 * text, what a delegate receives. The manager outlives each test, so the fixture resets it before
 * and after, and sets its own delegate once the reset is done. Reports are only queued when
 * something is sent and reach the delegate when deliver runs the event loop, while a connection or
 * its loss shows in the manager at once. Several tests look before delivering to tell the two
 * apart.
 */
#include "frameworks/pensdk/PenDeviceDelegate.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "frameworks/pensdk/PenDeviceSimulator.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QSizeF PadSize(148, 210);
const PenDevice Pad("usb-1", PenDevice::UsbPadModel, 148, 210);

// Writes down every report, and whether it came on the main thread.
class RecordingDelegate : public PenDeviceDelegate
{
public:
    void penDeviceFound(const PenDevice &device) override
    {
        note(QStringLiteral("found %1 model %2").arg(device.identifier()).arg(device.modelCode()));
    }
    void penDeviceState(int state) override { note(QStringLiteral("state %1").arg(state)); }
    void penRawPoint(PenPoint &point) override { note("raw", point); }
    void penOptimizedPoint(PenPoint &point) override { note("optimized", point); }

    QStringList reports;
    int offMainThread = 0;

private:
    void note(const QString &report)
    {
        reports.append(report);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
    }
    // Prints the smoothed coordinates for raw reports too, so a raw line with the measured values
    // shows that no smoothing had touched the point by then.
    void note(const char *kind, const PenPoint &point)
    {
        note(QStringLiteral("%1 %2 (%3, %4)")
                 .arg(QString::fromLatin1(kind))
                 .arg(point.touchState())
                 .arg(point.optimizeX())
                 .arg(point.optimizeY()));
    }
};

// Runs the queued reports on the calling thread, which must be the main one.
void deliver()
{
    QCoreApplication::processEvents();
}

class PenDeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PenDeviceSimulator::reset();
        manager->setDelegate(&delegate);
    }
    // Clears the manager's pointer to the delegate before the fixture destroys it, along with the
    // settings the next test would inherit.
    void TearDown() override { PenDeviceSimulator::reset(); }

    // Queues the whole stroke first and delivers it in one go, so the reports show the order kept
    // by the queue.
    void sendStroke(const std::vector<std::pair<int, QPointF>> &samples)
    {
        for (const auto &[state, at] : samples)
            PenDeviceSimulator::point(PenPoint(float(at.x()), float(at.y()), state, PadSize));
        deliver();
    }

    PenDeviceManager *manager = PenDeviceManager::sharedManager();
    RecordingDelegate delegate;
};

} // namespace

TEST_F(PenDeviceManagerTest, PadsAreLookedForInUsbModeOnly)
{
    EXPECT_EQ(manager->deviceMode(), PenDeviceMode::None);
    PenDeviceSimulator::deviceFound(Pad);
    // Outside USB mode the pad was not taken notice of, so connecting fails with state 3, and that
    // is the only report.
    manager->connectDevice(Pad);
    deliver();
    EXPECT_EQ(delegate.reports, QStringList{"state 3"});
    EXPECT_FALSE(manager->connectedDevice());

    delegate.reports.clear();
    manager->setDeviceMode(PenDeviceMode::Usb);
    PenDeviceSimulator::deviceFound(Pad);
    deliver();
    EXPECT_EQ(delegate.reports, QStringList{"found usb-1 model 1"});
}

TEST_F(PenDeviceManagerTest, AFoundPadConnectsFromAnotherThreadAndReportsOnTheMainThread)
{
    manager->setDeviceMode(PenDeviceMode::Usb);
    PenDeviceSimulator::deviceFound(Pad);
    std::thread([this] { manager->connectDevice(Pad); }).join();
    // The connection is made within connectDevice, so it is visible here before its state 2 has
    // been delivered.
    EXPECT_EQ(manager->connectedDevice(), Pad);
    deliver();
    EXPECT_EQ(delegate.reports, (QStringList{"found usb-1 model 1", "state 2"}));
    EXPECT_EQ(delegate.offMainThread, 0);

    // A pad the manager never found cannot be connected; the connected one stays.
    delegate.reports.clear();
    manager->connectDevice(PenDevice("usb-9", PenDevice::UsbPadModel, 100, 100));
    deliver();
    EXPECT_EQ(delegate.reports, QStringList{"state 3"});
    EXPECT_EQ(manager->connectedDevice(), Pad);
}

TEST_F(PenDeviceManagerTest, StatesPassThroughAndADisconnectionDropsThePad)
{
    manager->setDeviceMode(PenDeviceMode::Usb);
    PenDeviceSimulator::deviceFound(Pad);
    manager->connectDevice(Pad);
    deliver();
    delegate.reports.clear();

    // None of these three states touches the connection. The disconnection further down drops the
    // pad at once, before its own report is delivered.
    for (const int state : {7, 21, 5})
        PenDeviceSimulator::deviceState(state);
    deliver();
    EXPECT_EQ(manager->connectedDevice(), Pad);

    PenDeviceSimulator::deviceState(PenDeviceDisconnected);
    EXPECT_FALSE(manager->connectedDevice());
    deliver();
    EXPECT_EQ(delegate.reports, (QStringList{"state 7", "state 21", "state 5", "state 4"}));
}

TEST_F(PenDeviceManagerTest, PointProcessingDecidesWhichReportsASampleMakes)
{
    // The extra switch matters only while optimized reports are made: with raw off it adds the raw
    // line in the fourth row and nothing in the last. Where both kinds are made, raw comes first.
    const struct
    {
        PenPointProcessing processing;
        bool rawWithOptimized;
        QStringList reports;
    } cases[] = {
        {{.raw = true, .optimize = false}, false, {"raw 1 (3, 4)"}},
        {{.raw = true, .optimize = false}, true, {"raw 1 (3, 4)"}},
        {{.raw = false, .optimize = true}, false, {"optimized 1 (3, 4)"}},
        {{.raw = false, .optimize = true}, true, {"raw 1 (3, 4)", "optimized 1 (3, 4)"}},
        {{.raw = true, .optimize = true}, false, {"raw 1 (3, 4)", "optimized 1 (3, 4)"}},
        {{.raw = false, .optimize = false}, true, {}},
    };
    for (const auto &c : cases) {
        delegate.reports.clear();
        manager->setPointProcessing(c.processing);
        manager->setSendRawWithOptimized(c.rawWithOptimized);
        // Each case is a fresh Down, which smoothing leaves at its measured place, so both kinds
        // show (3, 4).
        sendStroke({{PenPoint::Down, {3, 4}}});
        EXPECT_EQ(delegate.reports, c.reports)
            << c.processing.raw << c.processing.optimize << c.rawWithOptimized;
    }
}

TEST_F(PenDeviceManagerTest, SmoothingFollowsHalfWayWithinAStrokeAndEndsWhereThePenLifts)
{
    manager->setPointProcessing({.raw = false, .optimize = true});
    manager->setSendRawWithOptimized(true);
    sendStroke({{PenPoint::Down, {0, 0}},
                {PenPoint::Move, {10, 0}},
                {PenPoint::Move, {10, 0}},
                {PenPoint::Up, {10, 0}},
                {PenPoint::Hover, {40, 40}},
                {PenPoint::Down, {20, 20}},
                {PenPoint::Move, {20, 24}}});
    // Each move goes half way from the last optimized point to the measured one: 0 and 10 give 5,
    // then 5 and 10 give 7.5. Up takes the measured 10 exactly, and the hover at 40 is not
    // smoothed at all.
    EXPECT_EQ(delegate.reports,
              (QStringList{
                  "raw 1 (0, 0)",
                  "optimized 1 (0, 0)",
                  "raw 2 (10, 0)",
                  "optimized 2 (5, 0)",
                  "raw 2 (10, 0)",
                  "optimized 2 (7.5, 0)",
                  "raw 3 (10, 0)",
                  "optimized 3 (10, 0)",
                  "raw 0 (40, 40)",
                  "optimized 0 (40, 40)",
                  // A new stroke starts afresh, with no pull from the last one.
                  "raw 1 (20, 20)",
                  "optimized 1 (20, 20)",
                  "raw 2 (20, 24)",
                  "optimized 2 (20, 22)",
              }));
}

TEST_F(PenDeviceManagerTest, SamplesFromAnotherThreadArriveOnTheMainThreadInOrder)
{
    manager->setPointProcessing({.raw = true, .optimize = false});
    // The thread is joined before the checks, so all three samples have been sent by then and an
    // empty list means that sending did not call the delegate directly.
    std::thread([] {
        for (int i = 0; i < 3; ++i)
            PenDeviceSimulator::point(PenPoint(float(i), 0, PenPoint::Move, PadSize));
    }).join();
    EXPECT_TRUE(delegate.reports.isEmpty()); // nothing runs before the event loop does
    deliver();
    EXPECT_EQ(delegate.reports, (QStringList{"raw 2 (0, 0)", "raw 2 (1, 0)", "raw 2 (2, 0)"}));
    EXPECT_EQ(delegate.offMainThread, 0);
}

TEST_F(PenDeviceManagerTest, ReportsGoToTheDelegateOfTheMomentTheyArrive)
{
    RecordingDelegate later;
    // Queued while the first delegate is set but delivered after the change, so it goes to the
    // later one.
    PenDeviceSimulator::deviceState(7);
    manager->setDelegate(&later);
    deliver();
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_EQ(later.reports, QStringList{"state 7"});

    // A delegate that goes away is forgotten; its reports reach nobody.
    auto passing = std::make_unique<RecordingDelegate>();
    manager->setDelegate(passing.get());
    PenDeviceSimulator::deviceState(7);
    // The report is still queued when its receiver is destroyed; delivering it must not reach the
    // dead object.
    passing.reset();
    EXPECT_EQ(manager->delegate(), nullptr);
    deliver();

    // Another delegate going away leaves the manager's own alone.
    manager->setDelegate(&delegate);
    {
        RecordingDelegate other;
    }
    EXPECT_EQ(manager->delegate(), &delegate);
}

TEST_F(PenDeviceManagerTest, AResetDropsWhatIsStillQueuedAndRestoresTheDefaults)
{
    // Each setting gets a value other than its default, so that a reset that forgot one would show
    // below.
    manager->setDeviceMode(PenDeviceMode::Usb);
    manager->setPointProcessing({.raw = false, .optimize = true, .transform = true});
    manager->setSendRawWithOptimized(true);
    manager->setSceneSize(210, 148, false);
    manager->setStrokeWidth(1.2f);
    PenDeviceSimulator::deviceState(7);

    PenDeviceSimulator::reset();
    // The reset removed the delegate; without setting it again, the empty list would prove nothing
    // about the queue.
    manager->setDelegate(&delegate);
    deliver();
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_EQ(manager->deviceMode(), PenDeviceMode::None);
    EXPECT_TRUE(manager->pointProcessing().raw);
    EXPECT_FALSE(manager->pointProcessing().optimize);
    EXPECT_FALSE(manager->pointProcessing().transform);
    EXPECT_FALSE(manager->sendRawWithOptimized());
    EXPECT_EQ(manager->sceneSize(), QSizeF());
    EXPECT_EQ(manager->strokeWidth(), 1.0f);
}
