/*
 * Carries a client's own pictures from the threads that make them to its line to the service, and
 * counts the media file's position locally. The camera, the auxiliary camera and the screen pull
 * all end in send, which uses the line only under m_mutex, so setLink can swap it while they run.
 * On destruction the picture makers stop first, then the mailbox is cut off from the sound before
 * the sound stops.
 */
#include "frameworks/libPramoxOSX/src/ClientMedia.h"

#include "frameworks/libPramoxOSX/src/VideoPreview.h"

namespace pramox {

ClientMedia::ClientMedia()
    : camera([this](const PicturePtr &picture) { painted(picture); })
    , m_auxiliaryCamera([this](const PicturePtr &picture) { send(FrameKind::Share, picture); })
{
    mailbox->setSound(&sound);
}

ClientMedia::~ClientMedia()
{
    detach();
    // The service may still hold the mailbox: it no longer reaches the sound that goes.
    mailbox->setSound(nullptr);
    sound.stop();
    mailbox->stop();
}

void ClientMedia::painted(const PicturePtr &picture)
{
    send(FrameKind::Camera, picture);
    if (m_preview)
        m_preview->render(picture);
}

void ClientMedia::setLink(ServiceLink *link)
{
    {
        std::lock_guard lock(m_mutex);
        m_link = link;
    }
    sound.setLink(link);
}

bool ClientMedia::send(FrameKind kind, const PicturePtr &picture)
{
    std::lock_guard lock(m_mutex);
    // The lock is held through sendFrame, so setLink returns only after a send in progress has
    // finished with the old line.
    return m_link && m_link->sendFrame(kind, picture);
}

void ClientMedia::setAsSink(IAsEvent *sink)
{
    std::lock_guard lock(m_mutex);
    m_asSink = sink;
}

void ClientMedia::startSharing()
{
    if (m_sharePull.running())
        return;
    // 1000 / 10 gives one pull every 100 ms.
    m_sharePull.start(std::chrono::milliseconds(1000 / ShareFps), [this](uint64_t) {
        // The sink is asked with the lock held, so that it is not replaced during the call; the
        // picture goes to the service after the lock is given back.
        PicturePtr picture;
        {
            std::lock_guard lock(m_mutex);
            int32_t width = 0;
            int32_t height = 0;
            if (!m_asSink || !m_asSink->OnAsCaptureData(m_shareBuffer, &width, &height, nullptr))
                return;
            if (width == 0 || height == 0)
                return; // nothing to share this time
            picture = pictureFromScreen(reinterpret_cast<const uint8_t *>(m_shareBuffer.data()),
                                        static_cast<int64_t>(m_shareBuffer.size()),
                                        width,
                                        height);
        }
        // send locks m_mutex itself, and std::mutex is not recursive, so this has to stay outside
        // the block above.
        if (picture)
            send(FrameKind::Share, picture);
    });
}

void ClientMedia::stopSharing()
{
    m_sharePull.stop();
}

void ClientMedia::startAuxiliaryCamera(const std::string &label,
                                       const CameraFeed::Ask &ask,
                                       CameraFeed::Release release)
{
    if (m_auxiliaryCamera.running())
        return;
    m_auxiliaryCaptured = static_cast<bool>(ask);
    m_auxiliaryCamera.start(ask, std::move(release), label, MediaWidth, MediaHeight, MediaFps);
}

void ClientMedia::stopAuxiliaryCamera()
{
    m_auxiliaryCamera.stop();
    m_auxiliaryCaptured = false;
}

void ClientMedia::setMediaFile(uint32_t position, bool paused)
{
    std::lock_guard lock(m_mutex);
    m_mediaPosition = position;
    m_mediaSince = std::chrono::steady_clock::now();
    m_mediaPaused = paused;
}

// The clock freezes at the position the last setMediaFile gave, not at the one reached since.
void ClientMedia::stopMediaFile()
{
    std::lock_guard lock(m_mutex);
    m_mediaPaused = true;
}

uint32_t ClientMedia::mediaPosition() const
{
    std::lock_guard lock(m_mutex);
    if (m_mediaPaused)
        return m_mediaPosition;
    // Set to 5000 and asked 250 ms later, the answer is 5250. The steady clock keeps changes of
    // the system time out of it.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_mediaSince);
    return m_mediaPosition + static_cast<uint32_t>(elapsed.count());
}

void ClientMedia::detach()
{
    camera.stop();
    m_sharePull.stop();
    stopAuxiliaryCamera();
    setLink(nullptr);
}

} // namespace pramox
