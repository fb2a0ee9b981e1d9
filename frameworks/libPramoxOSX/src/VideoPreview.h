#pragma once

#include "frameworks/libPramoxOSX/include/IVideoPreview.h"
#include "frameworks/libPramoxOSX/src/CameraFeed.h"

#include <mutex>

namespace pramox {

// The camera preview of the device windows: the preview sink is asked to capture the chosen
// camera (the synthetic camera, or a refusal, gives the test pattern instead), and every picture
// goes to the renderer as a preview frame. The process's own client also hands its camera
// pictures to the renderer. Called on the main thread; frames reach the renderer on the capture
// or pattern thread.
class VideoPreview
{
public:
    static VideoPreview &instance();

    VideoPreview();
    ~VideoPreview();

    bool init(IVideoPreviewSink *sink);
    bool run(IDevice *device, IRenderer *renderer);
    bool apply(IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *renderer);
    void term();

    // Hands a picture to the renderer, if there is one; any thread.
    void render(const PicturePtr &picture);
    bool running() const { return m_feed.running(); }

private:
    bool start(IDevice *device);

    CameraFeed m_feed;
    IVideoPreviewSink *m_sink = nullptr;
    int32_t m_width = CameraFeed::DefaultWidth;
    int32_t m_height = CameraFeed::DefaultHeight;
    int32_t m_fps = CameraFeed::DefaultFps;
    std::mutex m_rendererMutex; // held while a frame is handed to the renderer
    IRenderer *m_renderer = nullptr;
};

} // namespace pramox
