/*
 * Checks the pad code in two layers: the decoder and the axes directly, with events written out by
 * hand, and the search and the reader through the shared manager, with a folder of files or a
 * recorded pad. The manager's reports arrive some time after the call that causes them, so those
 * tests wait for a number of lines and then compare the whole list. Expected positions follow from
 * a tablet of 216 by 135 mm with 100 units per millimetre and raw y counted from the top.
 */
#include "frameworks/pensdk/PenDeviceDelegate.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "frameworks/pensdk/PenDeviceSimulator.h"
#include "frameworks/pensdk/PenEvdevPad.h"
#include "frameworks/pensdk/tests/RecordedPad.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Event = RecordedPad::Event;

QString describe(const PenPoint &p)
{
    return QStringLiteral("%1 (%2, %3)").arg(p.touchState()).arg(p.x()).arg(p.y());
}

// A new decoder for each list of events, so no pen state carries over from one case to the next.
QStringList decode(const std::vector<Event> &events)
{
    PenEvdevDecoder decoder(RecordedPad::tabletAxes());
    QStringList samples;
    for (const Event &e : events) {
        if (const std::optional<PenPoint> sample = decoder.feed(e.type, e.code, e.value)) {
            samples.append(describe(*sample));
            EXPECT_EQ(sample->padSize(), QSizeF(216, 135));
        }
    }
    return samples;
}

std::vector<Event> joined(std::initializer_list<std::vector<Event>> frames)
{
    std::vector<Event> all;
    for (const auto &f : frames)
        all.insert(all.end(), f.begin(), f.end());
    return all;
}

// The decoder gives samples at SYN_REPORT only, so the tests rely on each frame closing with one.
std::vector<Event> frame(std::vector<Event> events)
{
    return RecordedPad::frame(std::move(events));
}

// A short stroke: the pen comes near, hovers, touches, moves twice (once only in pressure), lifts
// and leaves. Units are hundredths of a millimetre; y counts from the pad's top.
std::vector<Event> stroke()
{
    return joined({
        frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_ABS, ABS_X, 1000}, {EV_ABS, ABS_Y, 12500}}),
        frame({{EV_ABS, ABS_X, 1100}}),
        frame({{EV_KEY, BTN_TOUCH, 1}}),
        frame({{EV_ABS, ABS_X, 2100}, {EV_ABS, ABS_Y, 11500}}),
        frame({{EV_ABS, ABS_PRESSURE, 300}}),
        frame({{EV_ABS, ABS_X, 3100}}),
        frame({{EV_KEY, BTN_TOUCH, 0}}),
        frame({{EV_KEY, BTN_TOOL_PEN, 0}}),
    });
}

// Eight frames give six samples: the pressure change moves nothing, and the pen leaving without
// touching is silent. The first place is 1000 / 100 = 10 across and 135 - 12500 / 100 = 10 up.
const QStringList StrokeSamples{
    "0 (10, 10)", "0 (11, 10)", "1 (11, 10)", "2 (21, 20)", "2 (31, 20)", "3 (31, 20)"};

// Writes down every report of the manager.
class Reports : public PenDeviceDelegate
{
public:
    void penDeviceFound(const PenDevice &device) override
    {
        lines.append(QStringLiteral("found %1 %2 %3×%4")
                         .arg(device.identifier())
                         .arg(device.modelCode())
                         .arg(device.size(true).width())
                         .arg(device.size(true).height()));
    }
    void penDeviceState(int state) override { lines.append(QStringLiteral("state %1").arg(state)); }
    void penRawPoint(PenPoint &point) override
    {
        lines.append(describe(point));
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
    }
    QStringList lines;
    int offMainThread = 0;
};

class PenEvdevPadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PenDeviceSimulator::reset();
        manager->setDelegate(&reports);
    }
    void TearDown() override { PenDeviceSimulator::reset(); }

    // Waits for at least count lines since the last clear; a surplus line then shows up in the
    // comparison that follows rather than here.
    bool waitForLines(int count)
    {
        return TestWait::until([&] { return reports.lines.size() >= count; });
    }

    PenDeviceManager *manager = PenDeviceManager::sharedManager();
    Reports reports;
};

} // namespace

TEST(PenEvdevDecoderTest, EventsBecomeSamplesInMillimetresFromThePadsBottomLeft)
{
    // Positions not sent yet are 0 units, the top left corner, hence (0, 135). In the second case
    // the pen lifts although BTN_TOUCH was never released. In the third, y 99999 counts as the
    // bottom edge, 135 - 135 = 0, and -7 as the top. After the drop, 5000 is ignored, the empty
    // frame ends the skipping without a sample, and 6000 gives 60 as a move, because the pen was
    // touching before the drop.
    const struct
    {
        const char *name;
        std::vector<Event> events;
        QStringList samples;
    } cases[] = {
        {"a stroke", stroke(), StrokeSamples},
        {"leaving while touching lifts the pen",
         joined({frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_KEY, BTN_TOUCH, 1}}),
                 frame({{EV_KEY, BTN_TOOL_PEN, 0}})}),
         {"1 (0, 135)", "3 (0, 135)"}},
        {"values beyond the axis count as its ends",
         joined({frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_ABS, ABS_X, -50}, {EV_ABS, ABS_Y, 99999}}),
                 frame({{EV_ABS, ABS_X, 40000}, {EV_ABS, ABS_Y, -7}})}),
         {"0 (0, 0)", "0 (216, 135)"}},
        {"the eraser end draws nothing",
         joined({frame({{EV_KEY, BTN_TOOL_RUBBER, 1}, {EV_KEY, BTN_TOUCH, 1}}),
                 frame({{EV_ABS, ABS_X, 500}}),
                 frame({{EV_KEY, BTN_TOUCH, 0}})}),
         {}},
        {"what follows a drop is skipped up to the next report",
         joined({frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_KEY, BTN_TOUCH, 1}}),
                 {{EV_SYN, SYN_DROPPED, 0}, {EV_ABS, ABS_X, 5000}},
                 frame({}),
                 frame({{EV_ABS, ABS_X, 6000}})}),
         {"1 (0, 135)", "2 (60, 135)"}},
        {"a report without change says nothing", joined({frame({}), frame({})}), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.events), c.samples) << c.name;
}

TEST(PenEvdevDecoderTest, AnAxisWithoutRangeOrResolutionCannotBeMeasured)
{
    // The second row has a range of 200 units at 4 per millimetre, so 50 mm: the minimum need not
    // be 0. An axis that cannot be measured has length 0.
    const struct
    {
        PenPadAxis axis;
        bool measurable;
        double length;
    } cases[] = {
        {{0, 21600, 100}, true, 216},
        {{-100, 100, 4}, true, 50},
        {{0, 21600, 0}, false, 0},
        {{0, 21600, -3}, false, 0},
        {{500, 500, 100}, false, 0},
        {{600, 500, 100}, false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.axis.measurable(), c.measurable) << c.axis.minimum << " " << c.axis.resolution;
        EXPECT_EQ(c.axis.lengthMm(), c.length) << c.axis.minimum << " " << c.axis.resolution;
    }
}

TEST_F(PenEvdevPadTest, NodesThatAreNoPadOrMayNotBeOpenedFindNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile plain(folder.filePath("event0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a device");
    plain.close();
    // A node that cannot be opened: gone since it was listed, or not this user's.
    ASSERT_TRUE(QFile::link(folder.filePath("missing"), folder.filePath("event1")));

    // The plain file can be opened but is no evdev device, so it is in neither list; the dangling
    // link alone counts as unopened.
    const PenEvdevSearch search = searchEvdevPads(folder.path());
    EXPECT_TRUE(search.pads.empty());
    EXPECT_EQ(search.unopened, QStringList{folder.filePath("event1")});

    // The folder is set first, so that entering USB mode has something to search.
    manager->setPadDirectory(folder.path());
    manager->setDeviceMode(PenDeviceMode::Usb);
    // That nothing was found is the search's last report.
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(reports.lines, QStringList{"state 21"});
}

TEST_F(PenEvdevPadTest, NoSearchWithoutAPadFolderOrOutsideUsbMode)
{
    manager->setDeviceMode(PenDeviceMode::Usb); // a reset leaves no folder
    QTemporaryDir folder;
    // Nothing is in this folder, so a search of it ends in state 21.
    manager->setPadDirectory(folder.path());
    manager->setDeviceMode(PenDeviceMode::None);
    // A search in USB mode with the folder reports; it begins once any search before it has
    // ended, so what that one reported would come first.
    manager->setDeviceMode(PenDeviceMode::Usb);
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(reports.lines, QStringList{"state 21"});
}

TEST_F(PenEvdevPadTest, ARecordedStrokeArrivesOnTheMainThreadAndUnpluggingDisconnects)
{
    // USB mode comes first, because the manager takes no notice of pads outside it.
    manager->setDeviceMode(PenDeviceMode::Usb);
    RecordedPad pad;
    ASSERT_TRUE(pad.usable());
    const QString found = QStringLiteral("found %1 1 216×135").arg(pad.device().identifier());
    // Other lines may have arrived as well, so the list is searched for this one instead of
    // compared.
    ASSERT_TRUE(TestWait::until([&] { return reports.lines.contains(found); }))
        << reports.lines.join('\n').toStdString();
    reports.lines.clear();

    manager->connectDevice(pad.device());
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(reports.lines, QStringList{"state 2"});
    EXPECT_EQ(manager->connectedDevice(), pad.device());

    reports.lines.clear();
    pad.play(stroke());
    // The pen comes near again after the stroke: its sample follows whatever the stroke gave.
    pad.play(frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_ABS, ABS_X, 500}, {EV_ABS, ABS_Y, 12500}}));
    // Six samples of the stroke and one more for the pen's return: once that has come, a surplus
    // or missing sample before it shows in the comparison.
    ASSERT_TRUE(waitForLines(int(StrokeSamples.size()) + 1));
    EXPECT_EQ(reports.lines, StrokeSamples + QStringList{"0 (5, 10)"})
        << "through uinput: " << pad.throughUinput();
    EXPECT_EQ(reports.offMainThread, 0);

    reports.lines.clear();
    pad.unplug();
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(reports.lines, QStringList{"state 4"});
    EXPECT_FALSE(manager->connectedDevice());
}

TEST_F(PenEvdevPadTest, ARecordingArrivingInPiecesIsReassembledAndReadOnce)
{
    manager->setDeviceMode(PenDeviceMode::Usb);
    RecordedPad pad(true);
    ASSERT_TRUE(pad.usable());
    ASSERT_TRUE(waitForLines(1));
    manager->connectDevice(pad.device());
    // The lines are not cleared in between: the first tells of the pad found, the second of its
    // connection.
    ASSERT_TRUE(waitForLines(2));
    reports.lines.clear();

    // The records may arrive in pieces; a sample needs its whole report.
    const std::vector<char> bytes
        = RecordedPad::bytesOf(frame({{EV_KEY, BTN_TOOL_PEN, 1}, {EV_ABS, ABS_X, 500}}));
    // Cuts 5 bytes into the second record: the reader can handle the pen event at once, but must
    // keep the beginning of the ABS_X record until the rest arrives.
    const size_t split = sizeof(input_event) + 5;
    pad.playBytes(bytes.data(), split);
    // Once the reader has taken the first piece, the rest comes in a read of its own; a sample
    // made of the first piece alone would come before the one of the whole report.
    ASSERT_TRUE(TestWait::until([&] { return pad.pipeEmpty(); }));
    pad.playBytes(bytes.data() + split, bytes.size() - split);
    ASSERT_TRUE(waitForLines(1));
    // x is 500 / 100 = 5; y was never sent, so it is still 0 units, the top edge at 135.
    EXPECT_EQ(reports.lines, QStringList{"0 (5, 135)"});

    pad.unplug();
    ASSERT_TRUE(waitForLines(2));
    // Connecting again cannot read what is gone.
    manager->connectDevice(pad.device());
    // The third line is state 3, the failed connection, and no sample comes a second time.
    ASSERT_TRUE(waitForLines(3));
    EXPECT_EQ(reports.lines, (QStringList{"0 (5, 135)", "state 4", "state 3"}));
}
