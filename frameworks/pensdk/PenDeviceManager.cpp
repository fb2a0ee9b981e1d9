/*
 * Takes pads from a search thread or a recording, reads the connected one through a reader, and
 * turns what they send into delegate calls. Every report passes through post(), which queues it
 * for the main thread and drops it if reset() ran in between. The pad lists, the mode and the
 * reader are shared between threads under m_mutex; the delegate and the smoothing state belong to
 * the main thread and have no lock. The mutex is not recursive, so methods release it before
 * calling another that locks.
 */
#include "frameworks/pensdk/PenDeviceManager.h"

#include "frameworks/pensdk/PenDeviceDelegate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtDebug>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace {

// How far the smoothed pen follows each new sample within a stroke: half the way takes out the
// pad's jitter without making the line lag visibly.
constexpr float SmoothingWeight = 0.5f;

// Lets forgetDelegate() look for a manager without making one, when a delegate dies before
// sharedManager() was ever called.
std::atomic<PenDeviceManager *> g_instance = nullptr;

} // namespace

PenDeviceManager *PenDeviceManager::sharedManager()
{
    static PenDeviceManager *const instance = [] {
        auto *manager = new PenDeviceManager;
        g_instance.store(manager);
        return manager;
    }();
    return instance;
}

void PenDeviceManager::forgetDelegate(PenDeviceDelegate *delegate)
{
    PenDeviceManager *manager = g_instance.load();
    // A delegate that was already replaced must not take its successor's place away.
    if (manager && manager->m_delegate == delegate)
        manager->m_delegate = nullptr;
}

void PenDeviceManager::setDeviceMode(PenDeviceMode mode)
{
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    // The mode is stored first because the search checks it before registering each pad. Setting
    // USB mode again searches again.
    if (mode == PenDeviceMode::Usb)
        startSearch();
}

PenDeviceMode PenDeviceManager::deviceMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

void PenDeviceManager::setPadDirectory(const QString &directory)
{
    std::lock_guard lock(m_mutex);
    m_padDirectory = directory;
}

QString PenDeviceManager::padDirectory() const
{
    std::lock_guard lock(m_mutex);
    return m_padDirectory;
}

void PenDeviceManager::startSearch()
{
    const QString directory = padDirectory();
    if (directory.isEmpty())
        return;
    std::lock_guard searching(m_searchMutex);
    // One search at a time: a new one waits for the last, which is short.
    if (m_search.joinable())
        m_search.join();
    m_search = std::thread([this, directory] { search(directory); });
}

void PenDeviceManager::search(const QString &directory)
{
    const PenEvdevSearch found = searchEvdevPads(directory);
    for (const QString &node : found.unopened)
        qWarning().noquote() << QStringLiteral("pen: %1 may not be opened by this user").arg(node);
    for (const PenEvdevNode &node : found.pads) {
        const QSizeF size = node.axes.sizeMm();
        const PenDevice device(
            node.path, PenDevice::UsbPadModel, float(size.width()), float(size.height()));
        {
            std::lock_guard lock(m_mutex);
            // Checked for each pad, so that leaving USB mode ends the search without further
            // reports.
            if (m_mode != PenDeviceMode::Usb)
                return;
            // Registered before it is reported, so that a delegate connecting the pad from
            // penDeviceFound() finds its node.
            m_evdevPads[node.path] = EvdevPad{node.path, -1, node.axes};
        }
        foundDevice(device);
    }
    if (found.pads.empty())
        receiveState(PenDeviceNotFound);
}

// Takes ownership of `fd`: it is closed at once outside USB mode, and otherwise kept until a
// reader takes it, another recording replaces it or reset() closes it.
void PenDeviceManager::addRecordedPad(const PenDevice &device, const PenPadAxes &axes, int fd)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mode != PenDeviceMode::Usb) {
            ::close(fd);
            return;
        }
        EvdevPad &pad = m_evdevPads[device.identifier()];
        if (pad.recordingFd >= 0)
            ::close(pad.recordingFd);
        // The empty node marks the pad as a recording, which connectDevice() relies on.
        pad = EvdevPad{QString(), fd, axes};
    }
    foundDevice(device);
}

// A recording is chosen by its descriptor, a real pad by its node. If no reader can be made, the
// one already running stays in place.
bool PenDeviceManager::startReading(const EvdevPad &pad)
{
    auto sink = [this](const PenPoint &sample) { receiveSample(sample); };
    auto gone = [this] { receiveState(PenDeviceDisconnected); };
    std::unique_ptr<PenEvdevReader> reader
        = pad.recordingFd >= 0
              ? PenEvdevReader::fromRecording(pad.recordingFd, pad.axes, sink, gone)
              : PenEvdevReader::openNode(pad.node, sink, gone);
    if (!reader)
        return false;
    std::unique_ptr<PenEvdevReader> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_reader, std::move(reader));
    }
    // The last pad's thread is stopped outside the lock: it may be waiting for it to report.
    previous.reset();
    return true;
}

void PenDeviceManager::stopReading()
{
    std::unique_ptr<PenEvdevReader> reader;
    {
        std::lock_guard lock(m_mutex);
        reader = std::move(m_reader);
    }
    // Destroyed after the lock is released, since the reader's thread may need m_mutex to report a
    // disconnection.
    reader.reset();
}

void PenDeviceManager::connectDevice(const PenDevice &device)
{
    bool known = false;
    std::optional<EvdevPad> evdev;
    {
        std::lock_guard lock(m_mutex);
        // The whole device must match one found earlier, its size included, not just the
        // identifier.
        known = m_mode == PenDeviceMode::Usb
                && std::find(m_foundDevices.begin(), m_foundDevices.end(), device)
                       != m_foundDevices.end();
        if (const auto it = m_evdevPads.find(device.identifier());
            known && it != m_evdevPads.end()) {
            evdev = it->second;
            // A recording is read once: its reader owns it from now on.
            it->second.recordingFd = -1;
            // Neither node nor descriptor means a recording that was connected before: a second
            // attempt reports connect failed (3). A real pad keeps its node and can be opened
            // again.
            if (evdev->node.isEmpty() && evdev->recordingFd < 0)
                known = false;
        }
    }
    // A pad that was reported without an evdev entry has nothing to read and still counts as
    // connected.
    if (known && evdev)
        known = startReading(*evdev);
    if (known) {
        std::lock_guard lock(m_mutex);
        // Stored before the state is queued, so connectedDevice() can already answer when the
        // delegate hears of the connection.
        m_connectedDevice = device;
    }
    receiveState(known ? PenDeviceConnected : PenDeviceConnectFailed);
}

std::optional<PenDevice> PenDeviceManager::connectedDevice() const
{
    std::lock_guard lock(m_mutex);
    return m_connectedDevice;
}

void PenDeviceManager::setSceneSize(float width, float height, bool isHorizontal)
{
    m_sceneSize = QSizeF(width, height);
    m_sceneIsHorizontal = isHorizontal;
}

void PenDeviceManager::foundDevice(const PenDevice &device)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mode != PenDeviceMode::Usb)
            return;
        // A pad found again is kept once in the list but still reported each time.
        if (std::find(m_foundDevices.begin(), m_foundDevices.end(), device) == m_foundDevices.end())
            m_foundDevices.push_back(device);
    }
    post([this, device] {
        if (m_delegate)
            m_delegate->penDeviceFound(device);
    });
}

void PenDeviceManager::receiveState(int state)
{
    // The pad is forgotten at once on the calling thread, before the delegate hears of it.
    if (state == PenDeviceDisconnected) {
        std::lock_guard lock(m_mutex);
        m_connectedDevice.reset();
    }
    post([this, state] {
        if (m_delegate)
            m_delegate->penDeviceState(state);
    });
}

void PenDeviceManager::receiveSample(const PenPoint &sample)
{
    post([this, sample] { deliverSample(sample); });
}

// The order matters: the mode goes first so that a running search stops early, then both threads
// are ended, and only then are the lists cleared that they could still have filled. Main thread
// only, because it also resets the delegate and the smoothing.
void PenDeviceManager::reset()
{
    {
        std::lock_guard lock(m_mutex);
        m_mode = PenDeviceMode::None;
    }
    {
        std::lock_guard searching(m_searchMutex);
        if (m_search.joinable())
            m_search.join();
    }
    stopReading();
    // Raised after the threads have stopped, so that even their last reports carry the old number
    // and are dropped.
    ++m_generation;
    {
        std::lock_guard lock(m_mutex);
        m_foundDevices.clear();
        m_connectedDevice.reset();
        for (const auto &[identifier, pad] : m_evdevPads) {
            // Recordings that were never connected still belong to the manager; connected ones
            // hold -1 here and are left to their reader.
            if (pad.recordingFd >= 0)
                ::close(pad.recordingFd);
        }
        m_evdevPads.clear();
        // Left empty rather than at its initial folder, so USB mode starts no search until a
        // folder is set again.
        m_padDirectory.clear();
    }
    m_delegate = nullptr;
    m_processing = PenPointProcessing();
    m_sendRawWithOptimized = false;
    m_sceneSize = QSizeF();
    m_sceneIsHorizontal = false;
    m_strokeWidth = 1;
    m_lastSmoothed.reset();
}

void PenDeviceManager::post(std::function<void()> report)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Remembered at posting time: a report queued in generation 3 is skipped once reset() has made
    // it 4. The queued connection also keeps a delegate from being called inside the method that
    // reports, even on the main thread.
    const uint64_t generation = m_generation.load();
    QMetaObject::invokeMethod(
        application,
        [this, generation, report = std::move(report)] {
            if (generation == m_generation.load())
                report();
        },
        Qt::QueuedConnection);
}

void PenDeviceManager::deliverSample(const PenPoint &sample)
{
    // The stroke is followed whether or not smoothed points are wanted, so that switching them on
    // in the middle of a stroke does not jump.
    PenPoint optimized = smoothed(sample);
    const bool optimize = m_processing.optimize;
    if (m_processing.raw || (optimize && m_sendRawWithOptimized)) {
        // The delegate gets a copy it may change; the smoothed point was already computed from the
        // sample.
        PenPoint raw = sample;
        if (m_delegate)
            m_delegate->penRawPoint(raw);
    }
    if (optimize && m_delegate)
        m_delegate->penOptimizedPoint(optimized);
}

// Only the optimize coordinates are altered; the measured ones stay as they came. With the last
// point at x = 10 and two moves at x = 20, the smoothed values are 15 and then 17.5.
PenPoint PenDeviceManager::smoothed(const PenPoint &sample)
{
    PenPoint result = sample;
    const QPointF measured(sample.x(), sample.y());
    switch (sample.touchState()) {
    case PenPoint::Move:
        if (m_lastSmoothed) {
            const QPointF followed
                = *m_lastSmoothed + (measured - *m_lastSmoothed) * SmoothingWeight;
            result.setOptimizeX(static_cast<float>(followed.x()));
            result.setOptimizeY(static_cast<float>(followed.y()));
        }
        // Without an earlier point, the stroke starts from the sample's own optimize coordinates.
        m_lastSmoothed = QPointF(result.optimizeX(), result.optimizeY());
        break;
    case PenPoint::Up:
        // The stroke ends where the pen left the pad.
        m_lastSmoothed.reset();
        break;
    default:
        // A hover or a touch-down starts afresh from where the pen is.
        m_lastSmoothed = measured;
        break;
    }
    return result;
}
