#include "bridge/tests/RecordingWorld.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A receiver that notices being called after it was destroyed. The sanitizer build catches the
// same fault as a use after free.
class FrameCounter
    : public videoDelegate
    , public IRendererDelegate
{
public:
    ~FrameCounter() override { m_alive = 0; }

    void OnVideoData4Render(
        int64_t, int32_t, int32_t, uint32_t, float, const uint8_t *pData, int32_t iLen) override
    {
        take(pData, iLen);
    }
    int32_t OnVideoData(const VideoDisPlayParam &, const uint8_t *pData, int32_t iLen) override
    {
        take(pData, iLen);
        return 0;
    }

    static std::atomic<int> released;

private:
    void take(const uint8_t *data, int32_t length)
    {
        uint32_t sum = 0;
        for (int32_t i = 0; i < length; ++i)
            sum += data[i];
        m_sum += sum;
        if (m_alive != Alive)
            released.fetch_add(1);
    }

    static constexpr uint32_t Alive = 0x600D600D;
    volatile uint32_t m_alive = Alive;
    std::atomic<uint32_t> m_sum{0};
};

std::atomic<int> FrameCounter::released{0};

// A library thread delivers video and preview frames without pause while the main thread keeps
// replacing the receivers; no frame may reach a receiver that is being released.
TEST(ReceiverReplacementTest, FramesNeverReachAReleasedReceiver)
{
    RecordingWorld world;
    ReceiverRegistration videoRegistration
        = world.manager.setVideoEvent(std::make_shared<FrameCounter>());
    ReceiverRegistration rendererRegistration
        = world.manager.setIRendererEvent(std::make_shared<FrameCounter>(), nullptr, 0, 0, 0);
    IVideoEvent *video = world.routine.videoSink;
    IRenderer *renderer = world.renderer;
    ASSERT_TRUE(video && renderer);

    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread library([&] {
        std::vector<uint8_t> frame(1024, 1);
        const VideoDisPlayParam param;
        while (!stop.load()) {
            video->OnVideoData4Render(3, 8, 8, 12, 1.0f, frame.data(), int32_t(frame.size()));
            renderer->OnVideoData(param, frame.data(), int32_t(frame.size()));
            delivered.fetch_add(1);
        }
    });
    while (delivered.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 5000; ++i) {
        auto next = std::make_shared<FrameCounter>();
        videoRegistration = world.manager.setVideoEvent(next);
        rendererRegistration = world.manager.setIRendererEvent(next, nullptr, 0, 0, 0);
        world.library.clear();
        world.routine.journal.clear();
    }
    const int before = delivered.load();
    while (delivered.load() < before + 100)
        std::this_thread::yield();
    stop = true;
    library.join();
    EXPECT_EQ(FrameCounter::released.load(), 0);
}

} // namespace
