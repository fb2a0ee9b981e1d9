#pragma once

#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "frameworks/pensdk/PenDeviceSimulator.h"
#include "frameworks/pensdk/PenEvdevPad.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A recorded pen tablet for tests. Where /dev/uinput can make a device with a node, the pad is a
// real evdev device that the manager finds by searching the node's folder and reads through
// libevdev; elsewhere (a container without uinput) its events go through a pipe that the manager
// reads as a node's records. Either way the manager finds it once in USB mode.
class RecordedPad
{
public:
    struct Event
    {
        uint16_t type;
        uint16_t code;
        int32_t value;
    };

    // A tablet of 216 × 135 mm at 100 units per millimetre.
    static PenPadAxes tabletAxes() { return {{0, 21600, 100}, {0, 13500, 100}}; }

    // Offers the pad to the shared manager, which must be in USB mode; through uinput unless
    // pipeOnly or uinput is unusable.
    explicit RecordedPad(bool pipeOnly = false)
    {
        const PenPadAxes axes = tabletAxes();
        if (!pipeOnly && makeUinput(axes))
            return;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_writeFd = fds[1];
        m_device = PenDevice(QStringLiteral("recorded-pad"),
                             PenDevice::UsbPadModel,
                             float(axes.sizeMm().width()),
                             float(axes.sizeMm().height()));
        PenDeviceSimulator::recordedPad(m_device, axes, fds[0]);
    }
    ~RecordedPad()
    {
        unplug();
        if (m_evdev)
            libevdev_free(m_evdev);
    }

    bool throughUinput() const { return m_uinput != nullptr; }
    bool usable() const { return m_uinput || m_writeFd >= 0; }
    const PenDevice &device() const { return m_device; }

    void play(const std::vector<Event> &events)
    {
        for (const Event &e : events) {
            if (m_uinput) {
                libevdev_uinput_write_event(m_uinput, e.type, e.code, e.value);
            } else {
                const std::vector<char> bytes = bytesOf({e});
                playBytes(bytes.data(), bytes.size());
            }
        }
    }

    // Bytes as they are, into the pipe (none through uinput).
    void playBytes(const char *bytes, size_t size)
    {
        if (m_writeFd >= 0) [[maybe_unused]]
            const ssize_t n = ::write(m_writeFd, bytes, size);
    }
    // Whether the reader has taken every byte played into the pipe (true through uinput).
    bool pipeEmpty() const
    {
        int waiting = 0;
        return m_writeFd < 0 || (::ioctl(m_writeFd, FIONREAD, &waiting) == 0 && waiting == 0);
    }
    static std::vector<char> bytesOf(const std::vector<Event> &events)
    {
        std::vector<char> bytes;
        for (const Event &e : events) {
            input_event record{};
            record.type = e.type;
            record.code = e.code;
            record.value = e.value;
            const char *raw = reinterpret_cast<const char *>(&record);
            bytes.insert(bytes.end(), raw, raw + sizeof record);
        }
        return bytes;
    }

    // The pad goes away: the manager reports a disconnection.
    void unplug()
    {
        if (m_uinput) {
            libevdev_uinput_destroy(m_uinput);
            m_uinput = nullptr;
        }
        if (m_writeFd >= 0) {
            ::close(m_writeFd);
            m_writeFd = -1;
        }
    }

    // One report: the events followed by SYN_REPORT.
    static std::vector<Event> frame(std::vector<Event> events)
    {
        events.push_back({EV_SYN, SYN_REPORT, 0});
        return events;
    }

private:
    bool makeUinput(const PenPadAxes &axes)
    {
        if (::access("/dev/uinput", W_OK) != 0)
            return false;
        m_evdev = libevdev_new();
        libevdev_set_name(m_evdev, "recorded pen tablet");
        libevdev_enable_event_type(m_evdev, EV_KEY);
        libevdev_enable_event_code(m_evdev, EV_KEY, BTN_TOOL_PEN, nullptr);
        libevdev_enable_event_code(m_evdev, EV_KEY, BTN_TOUCH, nullptr);
        libevdev_enable_event_code(m_evdev, EV_KEY, BTN_STYLUS, nullptr);
        libevdev_enable_event_type(m_evdev, EV_ABS);
        for (const auto &[code, axis] : {std::pair{ABS_X, axes.x}, std::pair{ABS_Y, axes.y}}) {
            input_absinfo info{};
            info.minimum = axis.minimum;
            info.maximum = axis.maximum;
            info.resolution = axis.resolution;
            libevdev_enable_event_code(m_evdev, EV_ABS, code, &info);
        }
        if (libevdev_uinput_create_from_device(m_evdev, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_uinput)
            != 0) {
            m_uinput = nullptr;
            return false;
        }
        const char *node = libevdev_uinput_get_devnode(m_uinput);
        if (!node || !QFileInfo::exists(QString::fromLocal8Bit(node))) {
            libevdev_uinput_destroy(m_uinput);
            m_uinput = nullptr;
            return false;
        }
        const QString path = QString::fromLocal8Bit(node);
        m_device = PenDevice(path,
                             PenDevice::UsbPadModel,
                             float(axes.sizeMm().width()),
                             float(axes.sizeMm().height()));
        PenDeviceManager *manager = PenDeviceManager::sharedManager();
        manager->setPadDirectory(QFileInfo(path).absolutePath());
        manager->setDeviceMode(PenDeviceMode::Usb);
        return true;
    }

    libevdev *m_evdev = nullptr;
    libevdev_uinput *m_uinput = nullptr;
    int m_writeFd = -1;
    PenDevice m_device;
};
