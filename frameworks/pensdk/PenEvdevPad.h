#pragma once

#include "frameworks/pensdk/PenPoint.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// A pen tablet on evdev: how its axes measure, how its events become pen samples, how it is found
// among the input nodes and how its events are read on a thread of its own.

// One absolute axis of a pad: its range and its resolution in units per millimetre.
struct PenPadAxis
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t resolution = 0;

    // Without a range or a resolution the axis cannot be turned into millimetres.
    bool measurable() const { return maximum > minimum && resolution > 0; }
    double lengthMm() const;
    // The distance from the axis's minimum in millimetres; a value beyond the range (pads
    // overshoot at their edges) counts as the nearest end.
    double toMm(int32_t value) const;
};

struct PenPadAxes
{
    PenPadAxis x;
    PenPadAxis y;

    bool measurable() const { return x.measurable() && y.measurable(); }
    // The writing area in millimetres as the pad lies.
    QSizeF sizeMm() const { return QSizeF(x.lengthMm(), y.lengthMm()); }
};

// Turns one pad's evdev events into pen samples. BTN_TOOL_PEN says the pen is near the pad,
// BTN_TOUCH that its tip touches it; ABS_X and ABS_Y place it. Each completed report (SYN_REPORT)
// gives at most one sample: down when the tip touches, up when it leaves (or the pen leaves while
// touching), move while it touches and moves, hover while it is near, moves or has just come near.
// Samples are in millimetres with y running upwards, as this program's views count, so that the
// pad's bottom-left corner is (0, 0). Events of other tools (an eraser end) make no sample.
class PenEvdevDecoder
{
public:
    explicit PenEvdevDecoder(const PenPadAxes &axes);

    std::optional<PenPoint> feed(uint16_t type, uint16_t code, int32_t value);

private:
    PenPadAxes m_axes;
    QSizeF m_padSize;
    bool m_pen = false;
    bool m_touch = false;
    int32_t m_x = 0;
    int32_t m_y = 0;
    bool m_moved = false;
    bool m_wasNear = false;
    bool m_wasTouching = false;
    // After a SYN_DROPPED the events up to the next report are an incomplete picture.
    bool m_dropping = false;
};

// An input node that is a pen tablet.
struct PenEvdevNode
{
    QString path;
    PenPadAxes axes;
};

struct PenEvdevSearch
{
    std::vector<PenEvdevNode> pads;
    // Input nodes this user may not open: they cannot be pads here.
    QStringList unopened;
};

// Looks at every "event*" node in directory: a node with BTN_TOOL_PEN and measurable absolute X
// and Y axes is a pad.
PenEvdevSearch searchEvdevPads(const QString &directory);

// Reads one pad on a thread of its own and hands each sample to a sink on that thread. When the
// pad goes away (unplugged, or the end of a recording) gone runs, once, on that thread, and the
// reading stops. Destroying the reader stops it without calling gone.
class PenEvdevReader
{
public:
    using Sink = std::function<void(const PenPoint &)>;
    using Gone = std::function<void()>;

    // A pad's input node, read through libevdev; none when the node cannot be opened or is no
    // pad.
    static std::unique_ptr<PenEvdevReader> openNode(const QString &path, Sink sink, Gone gone);
    // Recorded events: struct input_event records as a node delivers them, read from fd (a pipe
    // or file, which the reader then owns) for a pad with the given axes.
    static std::unique_ptr<PenEvdevReader>
    fromRecording(int fd, const PenPadAxes &axes, Sink sink, Gone gone);

    ~PenEvdevReader();
    PenEvdevReader(const PenEvdevReader &) = delete;
    PenEvdevReader &operator=(const PenEvdevReader &) = delete;

private:
    struct Device;

    PenEvdevReader(int fd, const PenPadAxes &axes, Sink sink, Gone gone);
    void run();
    // Reads what is there; false when the pad is gone.
    bool readDevice();
    bool readRecording();
    void handle(uint16_t type, uint16_t code, int32_t value);

    int m_fd = -1;
    int m_wake = -1;                  // an eventfd that stops the thread
    std::unique_ptr<Device> m_device; // with a node; none for a recording
    PenEvdevDecoder m_decoder;
    Sink m_sink;
    Gone m_gone;
    std::vector<char> m_pending; // a partial record of a recording
    std::thread m_thread;
};
