/*
 * Passes relayed pictures from the service's threads to the client, keeping just the newest where
 * the client falls behind. receive files a picture under m_mutex; run, on the mailbox's thread,
 * collects those of displayed users for the video sink, while a share stays until takeShare
 * fetches it. Sound skips the slots and goes on at once. Sink and sound have mutexes of their own,
 * held during the hand-over, so that replacing either waits for it to end.
 */
#include "frameworks/libPramoxOSX/src/FrameMailbox.h"

#include "frameworks/libPramoxOSX/src/ClientSound.h"

#include <vector>

namespace pramox {

FrameMailbox::~FrameMailbox()
{
    stop();
}

void FrameMailbox::receive(const RoutedFrame &frame)
{
    std::lock_guard lock(m_mutex);
    if (frame.kind == FrameKind::Share) {
        m_share = frame;
        return;
    }
    if (m_stopping)
        return;
    if (m_displayed.count(frame.userId) == 0) {
        // A media file's picture may come before the heart beat that starts the file: the newest
        // waits to be displayed.
        if (frame.kind == FrameKind::MediaFile)
            m_media = frame;
        return;
    }
    // A frame not yet collected is overwritten: if 1, 2 and 3 come while the sink is busy with an
    // earlier one, it gets 3 alone next.
    m_waiting[frame.userId] = frame;
    m_wake.notify_one();
}

void FrameMailbox::receiveAudio(const AudioPacket &packet)
{
    std::lock_guard lock(m_soundMutex);
    if (m_sound)
        m_sound->receive(packet);
}

void FrameMailbox::setSound(ClientSound *sound)
{
    std::lock_guard lock(m_soundMutex);
    m_sound = sound;
}

void FrameMailbox::setVideoSink(IVideoEvent *sink)
{
    std::lock_guard lock(m_sinkMutex);
    m_sink = sink;
}

void FrameMailbox::display(int64_t userId, bool on)
{
    std::lock_guard lock(m_mutex);
    if (on) {
        m_displayed.insert(userId);
        // An empty slot also has user id 0, so the picture tells whether one is held.
        if (m_media.picture && m_media.userId == userId) {
            m_waiting[userId] = std::move(m_media);
            m_media = RoutedFrame();
            m_wake.notify_one();
        }
        // The first display starts the thread, which then lasts until stop, even with nobody
        // displayed.
        if (!m_thread.joinable() && !m_stopping)
            m_thread = std::thread([this] { run(); });
    } else {
        m_displayed.erase(userId);
        m_waiting.erase(userId);
        if (m_media.userId == userId)
            m_media = RoutedFrame();
    }
}

bool FrameMailbox::displays(int64_t userId) const
{
    std::lock_guard lock(m_mutex);
    return m_displayed.count(userId) != 0;
}

void FrameMailbox::clear()
{
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_displayed.clear();
    m_share = RoutedFrame();
    m_media = RoutedFrame();
}

PicturePtr FrameMailbox::takeShare(uint64_t serial)
{
    std::lock_guard lock(m_mutex);
    if (!m_share.picture || m_share.shareSerial != serial)
        return nullptr;
    PicturePtr picture = std::move(m_share.picture);
    m_share = RoutedFrame();
    return picture;
}

void FrameMailbox::dropShare()
{
    std::lock_guard lock(m_mutex);
    m_share = RoutedFrame();
}

void FrameMailbox::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    // Joined without m_mutex, which run needs to see m_stopping and leave. The sink must not call
    // stop from its callback: the thread would join itself.
    if (m_thread.joinable())
        m_thread.join();
}

void FrameMailbox::run()
{
    std::vector<RoutedFrame> batch;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        // The frames are moved out so that the sink runs without m_mutex and does not hold up
        // receive.
        for (auto &[user, frame] : m_waiting)
            batch.push_back(std::move(frame));
        m_waiting.clear();
        lock.unlock();
        {
            // Held for the whole batch; a sink that calls setVideoSink from its callback would
            // lock it twice.
            std::lock_guard sinkLock(m_sinkMutex);
            for (const RoutedFrame &frame : batch) {
                const Picture &p = *frame.picture;
                if (m_sink)
                    m_sink->OnVideoData4Render(frame.userId,
                                               p.width,
                                               p.height,
                                               FrameFormat::PackedYuv422,
                                               0.0f,
                                               p.bytes.data(),
                                               static_cast<int32_t>(p.bytes.size()));
            }
        }
        batch.clear();
        lock.lock();
    }
}

} // namespace pramox
