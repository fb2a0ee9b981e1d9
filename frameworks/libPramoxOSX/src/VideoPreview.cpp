/*
 * Runs a camera feed and passes its pictures to a renderer as preview frames. run and apply both
 * store the renderer and go through start, which gives the feed one callback to ask the sink for
 * capture and one to release it. apply first changes the size and rate, which later runs reuse.
 * The renderer is shared with the thread that delivers pictures, so m_rendererMutex guards it.
 */
#include "frameworks/libPramoxOSX/src/VideoPreview.h"

namespace pramox {

VideoPreview &VideoPreview::instance()
{
    // Lives until the process ends, like every object the library hands out.
    static auto *preview = new VideoPreview;
    return *preview;
}

VideoPreview::VideoPreview()
    : m_feed([this](const PicturePtr &picture) { render(picture); })
{}

VideoPreview::~VideoPreview()
{
    m_feed.stop();
}

bool VideoPreview::init(IVideoPreviewSink *sink)
{
    m_sink = sink;
    return sink != nullptr;
}

bool VideoPreview::start(IDevice *device)
{
    if (!device || device->GetType() != DeviceType::Camera)
        return false;
    const std::string uniqueName = device->GetUniqueName();
    IVideoPreviewSink *sink = uniqueName == SyntheticCameraName ? nullptr : m_sink;
    // The sink and the name are captured by value, so the callbacks do not depend on start's
    // locals. A null sink makes ask answer false, which is how the synthetic camera skips the
    // capture request.
    const auto ask = [sink, uniqueName](IVideoDataSink *data, int32_t w, int32_t h, int32_t fps) {
        return sink && sink->OnVideoStartCaptureVideo(data, uniqueName, w, h, fps);
    };
    const auto release = [sink] { sink->OnVideoStopCaptureVideo(); };
    m_feed.start(ask, release, device->GetName(), m_width, m_height, m_fps);
    return true;
}

bool VideoPreview::run(IDevice *device, IRenderer *renderer)
{
    {
        std::lock_guard lock(m_rendererMutex);
        m_renderer = renderer;
    }
    return start(device);
}

bool VideoPreview::apply(
    IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *renderer)
{
    m_width = width;
    m_height = height;
    m_fps = fps;
    {
        std::lock_guard lock(m_rendererMutex);
        m_renderer = renderer;
    }
    return start(device);
}

void VideoPreview::term()
{
    // Stopped before the lock is taken: render needs the same mutex, so a stop that waited for a
    // frame in progress would deadlock.
    m_feed.stop();
    std::lock_guard lock(m_rendererMutex);
    m_renderer = nullptr;
}

void VideoPreview::render(const PicturePtr &picture)
{
    std::lock_guard lock(m_rendererMutex);
    if (!m_renderer || !picture)
        return;
    VideoDisPlayParam param;
    param.m_width = picture->width;
    param.m_height = picture->height;
    param.m_format = static_cast<int32_t>(FrameFormat::PackedYuv422);
    // Packed 4:2:2 takes two bytes a pixel: a picture 640 wide has rows of 1280 bytes.
    param.m_bytesPerRow = picture->width * 2;
    param.m_fps = m_fps;
    param.m_displayRatio = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    m_renderer->OnVideoData(
        param, picture->bytes.data(), static_cast<int32_t>(picture->bytes.size()));
}

} // namespace pramox
