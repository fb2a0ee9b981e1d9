/*
 * Passes a preview's start and stop requests to one VideoDeviceOperateData and answers its camera
 * questions from a stored list. The setters and the callbacks may run on different threads, so
 * each works under m_mutex, and a start, a stop and a change of the list or the choice never
 * overlap.
 */
#include "DeviceDetection/PreviewCaptureResponder.h"

PreviewCaptureResponder::PreviewCaptureResponder()
    : PreviewCaptureResponder(VideoDeviceOperateData::roomEnvironment())
{}

PreviewCaptureResponder::PreviewCaptureResponder(VideoDeviceOperateData::Environment environment)
{
    // The choice is read at a start, which holds m_mutex: this object's copy, not the room's
    // main-thread state.
    environment.strUniqueName = [this] { return m_strUniqueName; };
    // The function stored above reads m_strUniqueName without locking: startVideoCapture() is
    // called with m_mutex held, and one thread must not lock a std::mutex twice.
    m_videoOperate = std::make_unique<VideoDeviceOperateData>(std::move(environment));
}

PreviewCaptureResponder::~PreviewCaptureResponder()
{
    // Ends the capture while the mutex and the stored choice still exist.
    stopCapture();
}

void PreviewCaptureResponder::setCameras(const QList<CameraCatalogue::Camera> &cameras)
{
    std::lock_guard lock(m_mutex);
    m_cameras = cameras;
}

void PreviewCaptureResponder::setStrUniqueName(const QString &uniqueName)
{
    std::lock_guard lock(m_mutex);
    m_strUniqueName = uniqueName;
}

void PreviewCaptureResponder::stopCapture()
{
    std::lock_guard lock(m_mutex);
    m_videoOperate->stopVideoCapture();
}

bool PreviewCaptureResponder::capturing() const
{
    std::lock_guard lock(m_mutex);
    return m_videoOperate->isRunning();
}

bool PreviewCaptureResponder::OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                                       const std::string &strUniqueName,
                                                       int32_t width,
                                                       int32_t height,
                                                       int32_t fps)
{
    std::lock_guard lock(m_mutex);
    return m_videoOperate->startVideoCapture(sink, strUniqueName, width, height, fps);
}

bool PreviewCaptureResponder::OnVideoStopCaptureVideo()
{
    // stopCapture() takes the lock itself, so it must not be held here.
    stopCapture();
    return true;
}

int32_t PreviewCaptureResponder::OnVideoNumberOfCaptureDevices()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int32_t>(m_cameras.size());
}

bool PreviewCaptureResponder::OnVideoGetDevice(int32_t index,
                                               std::string &strShortName,
                                               std::string &strUniqueName)
{
    std::lock_guard lock(m_mutex);
    // On false both strings are left as the caller passed them.
    if (index < 0 || index >= m_cameras.size())
        return false;
    strShortName = m_cameras[index].name.toStdString();
    strUniqueName = m_cameras[index].id.toStdString();
    return true;
}
