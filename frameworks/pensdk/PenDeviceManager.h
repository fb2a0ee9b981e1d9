#pragma once

#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenEvdevPad.h"
#include "frameworks/pensdk/PenPoint.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PenDeviceDelegate;

enum class PenDeviceMode : int {
    None = 0, // looks for no pad
    Usb = 1,  // a writing pad on the USB bus
};

// What the manager makes of each sample of the pen.
struct PenPointProcessing
{
    bool raw = true;       // report each sample as measured
    bool optimize = false; // report each sample smoothed
    // Kept for the host to read back. This manager has no transformation of its own: points stay
    // in pad units either way, and the host scales them.
    bool transform = false;
};

// The smart-pen manager: finds writing pads, connects one, and reports the pad's states and the
// pen's samples to its delegate on the main thread, from the event loop. Reports are read against
// the delegate of the moment they are delivered.
//
// Pads are looked for only in USB mode. On Linux a USB pad is a pen tablet on evdev: switching
// to USB mode searches the pad folder ("/dev/input") on a thread of its own and reports each
// tablet found as a pad of model 1, its identifier the node's path and its size in millimetres;
// when none is found (a node this user may not open counts as none) it reports "not found" (21).
// A connected pad is read on a thread of its own; its samples are in millimetres, and when it is
// unplugged the manager reports a disconnection (4).
//
// Main thread only, except connectDevice and connectedDevice, which any thread may call.
class PenDeviceManager
{
public:
    // Made at the first call and never destroyed: reports may still be queued when the program
    // ends.
    static PenDeviceManager *sharedManager();

    // Switching to USB mode starts a search for pads.
    void setDeviceMode(PenDeviceMode mode);
    PenDeviceMode deviceMode() const;
    // Where pen tablets are looked for; no search at all when empty.
    void setPadDirectory(const QString &directory);
    QString padDirectory() const;

    // Not owned; a delegate that is destroyed is forgotten.
    void setDelegate(PenDeviceDelegate *delegate) { m_delegate = delegate; }
    PenDeviceDelegate *delegate() const { return m_delegate; }

    void setPointProcessing(const PenPointProcessing &processing) { m_processing = processing; }
    const PenPointProcessing &pointProcessing() const { return m_processing; }
    // With smoothing on, each sample is also reported as measured, before its smoothed form.
    void setSendRawWithOptimized(bool send) { m_sendRawWithOptimized = send; }
    bool sendRawWithOptimized() const { return m_sendRawWithOptimized; }

    // Connects a pad the manager has found; the outcome arrives as the device state connected (2)
    // or, for a pad it does not know or outside USB mode, connect failed (3).
    void connectDevice(const PenDevice &device);
    std::optional<PenDevice> connectedDevice() const;

    // The drawing area the host maps the pad onto, and the width of its strokes. The manager keeps
    // both for the host; it draws nothing itself.
    void setSceneSize(float width, float height, bool isHorizontal);
    QSizeF sceneSize() const { return m_sceneSize; }
    bool sceneIsHorizontal() const { return m_sceneIsHorizontal; }
    void setStrokeWidth(float width) { m_strokeWidth = width; }
    float strokeWidth() const { return m_strokeWidth; }

    // Called by a delegate that goes away.
    static void forgetDelegate(PenDeviceDelegate *delegate);

private:
    friend class PenDeviceSimulator;

    PenDeviceManager() = default;

    // An evdev pad: a node found by the search, or a recording a test plays.
    struct EvdevPad
    {
        QString node;
        int recordingFd = -1;
        PenPadAxes axes;
    };

    void startSearch();
    void search(const QString &directory);
    // Starts reading a found evdev pad; false when it cannot be read.
    bool startReading(const EvdevPad &pad);
    void stopReading();
    void addRecordedPad(const PenDevice &device, const PenPadAxes &axes, int fd);

    // What a pad sends; any thread.
    void foundDevice(const PenDevice &device);
    void receiveState(int state);
    void receiveSample(const PenPoint &sample);
    void reset();

    // Runs the report on the main thread, unless the manager was reset in between.
    void post(std::function<void()> report);
    void deliverSample(const PenPoint &sample);
    PenPoint smoothed(const PenPoint &sample);

    mutable std::mutex m_mutex; // guards the mode and the pads
    PenDeviceMode m_mode = PenDeviceMode::None;
    std::vector<PenDevice> m_foundDevices;
    std::optional<PenDevice> m_connectedDevice;
    std::atomic<uint64_t> m_generation = 0;
    QString m_padDirectory = QStringLiteral("/dev/input");
    std::map<QString, EvdevPad> m_evdevPads; // by the pad's identifier
    std::unique_ptr<PenEvdevReader> m_reader;
    std::mutex m_searchMutex; // guards the search thread
    std::thread m_search;

    // Main thread only.
    PenDeviceDelegate *m_delegate = nullptr;
    PenPointProcessing m_processing;
    bool m_sendRawWithOptimized = false;
    QSizeF m_sceneSize;
    bool m_sceneIsHorizontal = false;
    float m_strokeWidth = 1;
    std::optional<QPointF> m_lastSmoothed; // within the current stroke
};
