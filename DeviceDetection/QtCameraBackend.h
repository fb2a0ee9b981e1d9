#pragma once

#include "DeviceDetection/CameraBackend.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QList>
#include <QPointer>
#include <QVideoFrame>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// A camera of the machine through Qt Multimedia. Qt hands its frames to a one-frame slot
// (the newest wins); the backend's own capture thread takes them from there, maps them and
// hands them on, so the frame handler runs on one thread whatever thread Qt delivers on. When
// no mode of the camera holds the requested rate, frames are dropped to it.
class QtCameraBackend : public CameraBackend
{
public:
    explicit QtCameraBackend(const QCameraDevice &device);
    ~QtCameraBackend() override;

    bool start(QSize size, int32_t fps, FrameHandler handler) override;
    void stop() override;

    // The mode nearest that size, among those of the nearest size the one whose rate range
    // holds fps when one does. Sets `holdsRate` accordingly.
    static QCameraFormat
    chooseFormat(const QList<QCameraFormat> &formats, QSize size, int32_t fps, bool *holdsRate);

private:
    void run();
    void takeFrame(const QVideoFrame &frame);

    QCameraDevice m_device;
    // Qt objects live on the application's thread.
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;

    FrameHandler m_handler;
    std::chrono::steady_clock::duration m_interval{}; // zero: every frame
    std::chrono::steady_clock::time_point m_due;

    std::mutex m_mutex; // guards m_pending, m_quit
    std::condition_variable m_wake;
    QVideoFrame m_pending;
    bool m_quit = false;
    std::thread m_thread;
};
