#include "frameworks/pensdk/PenDeviceManager.h"

#include "frameworks/pensdk/PenDeviceDelegate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace {

// How far the smoothed pen follows each new sample within a stroke: half the way takes out the
// pad's jitter without making the line lag visibly.
constexpr float SmoothingWeight = 0.5f;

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
    if (manager && manager->m_delegate == delegate)
        manager->m_delegate = nullptr;
}

void PenDeviceManager::setDeviceMode(PenDeviceMode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

PenDeviceMode PenDeviceManager::deviceMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

void PenDeviceManager::connectDevice(const PenDevice &device)
{
    bool connected = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_mode == PenDeviceMode::Usb
            && std::find(m_foundDevices.begin(), m_foundDevices.end(), device)
                   != m_foundDevices.end()) {
            m_connectedDevice = device;
            connected = true;
        }
    }
    receiveState(connected ? PenDeviceConnected : PenDeviceConnectFailed);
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

void PenDeviceManager::reset()
{
    ++m_generation;
    {
        std::lock_guard lock(m_mutex);
        m_mode = PenDeviceMode::None;
        m_foundDevices.clear();
        m_connectedDevice.reset();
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
        PenPoint raw = sample;
        if (m_delegate)
            m_delegate->penRawPoint(raw);
    }
    if (optimize && m_delegate)
        m_delegate->penOptimizedPoint(optimized);
}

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
