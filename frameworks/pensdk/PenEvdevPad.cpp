/*
 * Finds pen tablets among the evdev nodes of a folder, turns their events into samples in
 * millimetres and reads one tablet on a thread of its own. A reader is built from a node or from
 * recorded bytes; its thread then sleeps in poll until data or the wake eventfd stirs it, and
 * passes events through handle to the decoder and the resulting samples to the sink. Search and
 * opening share one test of what a tablet is, so a node that was found is examined again when it
 * is opened.
 */
#include "frameworks/pensdk/PenEvdevPad.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int openNodeFile(const QString &path)
{
    // Non-blocking, so that reading until nothing is left ends in EAGAIN instead of holding the
    // thread where the wake eventfd cannot reach it.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

struct EvdevDeleter
{
    void operator()(libevdev *device) const { libevdev_free(device); }
};
using EvdevPtr = std::unique_ptr<libevdev, EvdevDeleter>;

// The pad's axes when the device is a pen tablet.
std::optional<PenPadAxes> padAxes(const libevdev *device)
{
    if (!libevdev_has_event_code(device, EV_KEY, BTN_TOOL_PEN)
        || !libevdev_has_event_code(device, EV_ABS, ABS_X)
        || !libevdev_has_event_code(device, EV_ABS, ABS_Y))
        return std::nullopt;
    const input_absinfo *x = libevdev_get_abs_info(device, ABS_X);
    const input_absinfo *y = libevdev_get_abs_info(device, ABS_Y);
    if (!x || !y)
        return std::nullopt;
    PenPadAxes axes{{x->minimum, x->maximum, x->resolution},
                    {y->minimum, y->maximum, y->resolution}};
    if (!axes.measurable())
        return std::nullopt;
    return axes;
}

} // namespace

// --- axes -----------------------------------------------------------------------------------------

double PenPadAxis::lengthMm() const
{
    return measurable() ? (double(maximum) - double(minimum)) / resolution : 0.0;
}

double PenPadAxis::toMm(int32_t value) const
{
    if (!measurable())
        return 0.0;
    // With a range of 0 to 21600 at 100 units per millimetre, 1100 gives 11, while -50 is clamped
    // to 0 and gives 0. The subtraction is done in double because an int32_t could overflow on a
    // wide range.
    return (double(std::clamp(value, minimum, maximum)) - double(minimum)) / resolution;
}

// --- decoder --------------------------------------------------------------------------------------

PenEvdevDecoder::PenEvdevDecoder(const PenPadAxes &axes)
    : m_axes(axes)
    , m_padSize(axes.sizeMm())
{}

// Key and axis events only change the stored state; a sample is made at SYN_REPORT by comparing
// that state with the one at the previous report. So key and axis events may come in either order
// within a report.
std::optional<PenPoint> PenEvdevDecoder::feed(uint16_t type, uint16_t code, int32_t value)
{
    if (type == EV_SYN && code == SYN_DROPPED) {
        m_dropping = true;
        return std::nullopt;
    }
    if (type != EV_SYN) {
        if (m_dropping)
            return std::nullopt;
        if (type == EV_KEY && code == BTN_TOOL_PEN) {
            m_pen = value != 0;
        } else if (type == EV_KEY && code == BTN_TOUCH) {
            m_touch = value != 0;
        } else if (type == EV_ABS && (code == ABS_X || code == ABS_Y)) {
            int32_t &axis = code == ABS_X ? m_x : m_y;
            m_moved = m_moved || axis != value;
            axis = value;
        }
        return std::nullopt;
    }
    if (code != SYN_REPORT)
        return std::nullopt;
    // The report that ends a drop gives no sample. Pen, touch and position stay as they were
    // before the drop, and the next report is compared with those.
    if (m_dropping) {
        m_dropping = false;
        m_moved = false;
        return std::nullopt;
    }

    // Touch alone is not enough, since another tool's tip sets BTN_TOUCH too. Losing the pen while
    // m_touch is still set therefore counts as lifting.
    const bool touching = m_pen && m_touch;
    std::optional<int> state;
    if (touching && !m_wasTouching)
        state = PenPoint::Down;
    else if (!touching && m_wasTouching)
        state = PenPoint::Up;
    else if (touching && m_moved)
        state = PenPoint::Move;
    else if (m_pen && !touching && (m_moved || !m_wasNear))
        state = PenPoint::Hover;
    m_wasTouching = touching;
    m_wasNear = m_pen;
    m_moved = false;
    if (!state)
        return std::nullopt;
    const double x = m_axes.x.toMm(m_x);
    // Raw y counts downwards from the top edge: on a 135 mm axis at 100 units per millimetre,
    // 12500 becomes 135 - 125 = 10 from the bottom.
    const double y = m_axes.y.lengthMm() - m_axes.y.toMm(m_y);
    return PenPoint(float(x), float(y), *state, m_padSize);
}

// --- search ---------------------------------------------------------------------------------------

PenEvdevSearch searchEvdevPads(const QString &directory)
{
    PenEvdevSearch search;
    const QDir folder(directory);
    // Device nodes are listed only with QDir::System, which also keeps dangling links in the list,
    // so that they end up in unopened. The order is by name, so event10 comes before event2.
    const QStringList names
        = folder.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        const int fd = openNodeFile(path);
        if (fd < 0) {
            search.unopened.append(path);
            continue;
        }
        libevdev *raw = nullptr;
        if (libevdev_new_from_fd(fd, &raw) == 0) {
            const EvdevPtr device(raw);
            if (const std::optional<PenPadAxes> axes = padAxes(device.get()))
                search.pads.push_back({path, *axes});
        }
        ::close(fd);
    }
    return search;
}

// --- reader ---------------------------------------------------------------------------------------

struct PenEvdevReader::Device
{
    EvdevPtr evdev;
};

std::unique_ptr<PenEvdevReader> PenEvdevReader::openNode(const QString &path, Sink sink, Gone gone)
{
    const int fd = openNodeFile(path);
    if (fd < 0)
        return nullptr;
    libevdev *raw = nullptr;
    if (libevdev_new_from_fd(fd, &raw) != 0) {
        ::close(fd);
        return nullptr;
    }
    EvdevPtr evdev(raw);
    const std::optional<PenPadAxes> axes = padAxes(evdev.get());
    if (!axes) {
        ::close(fd);
        return nullptr;
    }
    auto device = std::make_unique<Device>();
    device->evdev = std::move(evdev);
    std::unique_ptr<PenEvdevReader> reader(
        new PenEvdevReader(fd, *axes, std::move(sink), std::move(gone)));
    // The device must be in place before the thread starts, because run chooses its way of reading
    // by m_device.
    reader->m_device = std::move(device);
    reader->m_thread = std::thread([r = reader.get()] { r->run(); });
    return reader;
}

std::unique_ptr<PenEvdevReader>
PenEvdevReader::fromRecording(int fd, const PenPadAxes &axes, Sink sink, Gone gone)
{
    if (fd < 0)
        return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    // readRecording reads until EAGAIN, so a blocking fd would leave the thread stuck in read,
    // deaf to the wake eventfd.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<PenEvdevReader> reader(
        new PenEvdevReader(fd, axes, std::move(sink), std::move(gone)));
    reader->m_thread = std::thread([r = reader.get()] { r->run(); });
    return reader;
}

PenEvdevReader::PenEvdevReader(int fd, const PenPadAxes &axes, Sink sink, Gone gone)
    : m_fd(fd)
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_decoder(axes)
    , m_sink(std::move(sink))
    , m_gone(std::move(gone))
{}

// Must run on a thread other than the reader's, since it joins that one, and the sink must not be
// waiting for the thread that destroys the reader.
PenEvdevReader::~PenEvdevReader()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // The thread wakes and returns; the write cannot fail on a fresh eventfd.
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    m_device.reset();
    if (m_wake >= 0)
        ::close(m_wake);
    ::close(m_fd);
}

void PenEvdevReader::run()
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, m_wake >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Checked before the data, so a stop wins over unread events and returns past the call of
        // m_gone.
        if (fds[1].revents)
            return;
        if (fds[0].revents == 0)
            continue;
        if (!(m_device ? readDevice() : readRecording()))
            break;
    }
    if (m_gone)
        m_gone();
}

bool PenEvdevReader::readDevice()
{
    libevdev *device = m_device->evdev.get();
    input_event event{};
    for (;;) {
        int status = libevdev_next_event(device, LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // Events were lost: libevdev gives what changed meanwhile, ending in a report.
            while (status == LIBEVDEV_READ_STATUS_SYNC) {
                // The SYN_DROPPED event that led here is not passed on, so the decoder does not
                // skip these catch-up events as it skips what follows a drop in a recording.
                status = libevdev_next_event(device, LIBEVDEV_READ_FLAG_SYNC, &event);
                if (status == LIBEVDEV_READ_STATUS_SYNC)
                    handle(event.type, event.code, event.value);
            }
            continue;
        }
        if (status == LIBEVDEV_READ_STATUS_SUCCESS) {
            handle(event.type, event.code, event.value);
            continue;
        }
        // EAGAIN means the queue is drained and poll may wait again; another error, such as ENODEV
        // after unplugging, ends the reading.
        return status == -EAGAIN;
    }
}

bool PenEvdevReader::readRecording()
{
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n == 0)
            return false; // the end of the recording: the pad is gone
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        m_pending.insert(m_pending.end(), buffer, buffer + n);
        size_t offset = 0;
        for (; offset + sizeof(input_event) <= m_pending.size(); offset += sizeof(input_event)) {
            input_event event{};
            std::memcpy(&event, m_pending.data() + offset, sizeof event);
            handle(event.type, event.code, event.value);
        }
        // An unfinished record stays for the next read: with records of 24 bytes, 29 bytes give
        // one event and keep 5.
        m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(offset));
    }
}

void PenEvdevReader::handle(uint16_t type, uint16_t code, int32_t value)
{
    if (std::optional<PenPoint> sample = m_decoder.feed(type, code, value); sample && m_sink)
        m_sink(*sample);
}
