/*
 * Runs a camera through Qt Multimedia and hands its frames, mapped and described as a CameraFrame,
 * to a handler on a worker thread. start() and stop() build and destroy the Qt objects on the
 * application's thread; takeFrame() leaves the newest frame in m_pending and wakes run(), which
 * paces the frames and calls the handler. m_mutex guards m_quit and m_pending between them. The
 * handler and the interval are set before the worker starts, and the handler is cleared after the
 * worker is joined.
 */
#include "DeviceDetection/QtCameraBackend.h"

#include <QCamera>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QThread>
#include <QVideoSink>

#include <cmath>
#include <limits>

#include <libyuv/video_common.h>

namespace {

// The libyuv layout of a Qt pixel format; 0 when the capture cannot convert it.
uint32_t fourccOf(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUYV:
        return libyuv::FOURCC_YUY2;
    case QVideoFrameFormat::Format_UYVY:
        return libyuv::FOURCC_UYVY;
    case QVideoFrameFormat::Format_NV12:
        return libyuv::FOURCC_NV12;
    case QVideoFrameFormat::Format_YUV420P:
        return libyuv::FOURCC_I420;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRX8888:
        // libyuv names these by the little-endian word, so bytes in the order B, G, R, A are its
        // ARGB.
        return libyuv::FOURCC_ARGB;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return libyuv::FOURCC_ABGR;
    case QVideoFrameFormat::Format_Jpeg:
        return libyuv::FOURCC_MJPG;
    default:
        return 0;
    }
}

// Runs f on the application's thread and waits for it.
template<typename F>
void onAppThread(F f)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so f runs directly there.
    if (!app || QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

} // namespace

QtCameraBackend::QtCameraBackend(const QCameraDevice &device)
    : m_device(device)
{}

QtCameraBackend::~QtCameraBackend()
{
    stop();
}

QCameraFormat QtCameraBackend::chooseFormat(const QList<QCameraFormat> &formats,
                                            QSize size,
                                            int32_t fps,
                                            bool *holdsRate)
{
    QCameraFormat best;
    bool bestHolds = false;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QCameraFormat &format : formats) {
        if (!fourccOf(format.pixelFormat()))
            continue;
        const QSize r = format.resolution();
        const qint64 distance = std::llabs(qint64(r.width()) - size.width())
                                + std::llabs(qint64(r.height()) - size.height());
        const bool holds
            = fps <= 0
              || (format.minFrameRate() <= fps + 0.01f && format.maxFrameRate() >= fps - 0.01f);
        // Size comes first and the rate only breaks ties: for 640x480, a 640x360 format at
        // distance 120 beats 800x600 at 280 even if only the latter holds the rate.
        if (distance < bestDistance || (distance == bestDistance && holds && !bestHolds)) {
            best = format;
            bestDistance = distance;
            bestHolds = holds;
        }
    }
    if (holdsRate)
        *holdsRate = bestHolds;
    return best;
}

bool QtCameraBackend::start(QSize size, int32_t fps, FrameHandler handler)
{
    // A running worker must be joined before m_thread is assigned again.
    stop();
    if (!handler || m_device.isNull())
        return false;
    bool holdsRate = false;
    const QCameraFormat format = chooseFormat(m_device.videoFormats(), size, fps, &holdsRate);
    // Zero lets every frame through. Otherwise run() thins the frames: 15 a second gives 66666
    // microseconds.
    m_interval = holdsRate || fps <= 0
                     ? std::chrono::steady_clock::duration::zero()
                     : std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::microseconds(1'000'000 / fps));
    m_due = {};
    m_handler = std::move(handler);
    m_quit = false;
    m_thread = std::thread([this] { run(); });

    bool started = false;
    onAppThread([&] {
        m_camera = std::make_unique<QCamera>(m_device);
        if (!format.isNull())
            m_camera->setCameraFormat(format);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_sink = std::make_unique<QVideoSink>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        QObject::connect(
            m_sink.get(),
            &QVideoSink::videoFrameChanged,
            m_sink.get(),
            [this](const QVideoFrame &frame) { takeFrame(frame); },
            Qt::DirectConnection);
        m_camera->start();
        started = m_camera->error() == QCamera::NoError;
    });
    if (!started)
        stop();
    return started;
}

void QtCameraBackend::stop()
{
    onAppThread([this] {
        if (m_sink)
            QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
        if (m_camera)
            m_camera->stop();
        // The session refers to the sink and the camera, so it goes first.
        m_session.reset();
        m_sink.reset();
        m_camera.reset();
    });
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so run() cannot miss the wake between testing m_quit and going to
        // sleep.
        m_quit = true;
        m_pending = QVideoFrame();
    }
    m_wake.notify_all();
    // run() calls the handler without the lock, so it must have ended before m_handler is cleared.
    // The handler must not call stop(), which would join its own thread.
    if (m_thread.joinable())
        m_thread.join();
    m_handler = nullptr;
}

void QtCameraBackend::takeFrame(const QVideoFrame &frame)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_quit)
            return;
        // Replaces a frame run() has not taken yet: a slow handler loses frames instead of
        // building a queue.
        m_pending = frame;
    }
    m_wake.notify_one();
}

void QtCameraBackend::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending.isValid(); });
        if (m_quit)
            return;
        QVideoFrame frame = m_pending;
        m_pending = QVideoFrame();
        // Unlocked while the handler works, so takeFrame() need not wait for it.
        lock.unlock();

        const auto now = std::chrono::steady_clock::now();
        const bool due = m_interval == m_interval.zero() || now >= m_due;
        if (due && frame.map(QVideoFrame::ReadOnly)) {
            // Advances from the last due time, so small delays do not lower the rate; after a long
            // gap now replaces it, and missed slots are not made up.
            if (m_interval != m_interval.zero())
                m_due = std::max(m_due + m_interval, now);
            CameraFrame out;
            out.fourcc = fourccOf(frame.pixelFormat());
            out.width = frame.width();
            out.height = frame.height();
            for (int plane = 0; plane < std::min(frame.planeCount(), 3); ++plane) {
                // These pointers hold only until unmap(), so the handler must copy what it keeps.
                out.planes[plane] = frame.bits(plane);
                out.strides[plane] = frame.bytesPerLine(plane);
            }
            out.size = frame.planeCount() > 0 ? size_t(frame.mappedBytes(0)) : 0;
            if (frame.planeCount() > 1) {
                // Planes of one mapping follow each other; the size reaches to the last one's end.
                const int last = frame.planeCount() - 1;
                // For NV12 of 640x480 without padding, the second plane starts at 307200 and has
                // 153600 bytes, giving 460800.
                out.size = size_t(frame.bits(last) - frame.bits(0)) + frame.mappedBytes(last);
            }
            if (out.fourcc)
                m_handler(out);
            frame.unmap();
        }
        lock.lock();
    }
}
