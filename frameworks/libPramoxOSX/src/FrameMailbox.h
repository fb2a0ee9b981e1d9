#pragma once

#include "frameworks/libPramoxOSX/include/IVideoEvent.h"
#include "frameworks/libPramoxOSX/src/FrameRelay.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace pramox {

class ClientSound;

// A client's end of the frame relay. Camera and media-file pictures wait in one newest-frame slot
// per user and go to the video sink (OnVideoData4Render) on the mailbox's own thread, for the
// users the client displays and for the media file; a slow receiver only ever misses frames. The
// newest media-file picture that comes before the file is displayed waits for its display. The
// newest share picture waits for the heart beat, which hands it over between OnAsBegin and
// OnAsEnd.
class FrameMailbox : public FrameReceiver
{
public:
    FrameMailbox() = default;
    ~FrameMailbox() override;
    FrameMailbox(const FrameMailbox &) = delete;
    FrameMailbox &operator=(const FrameMailbox &) = delete;

    void receive(const RoutedFrame &frame) override;
    // Sound goes straight on to the client's sound (none: dropped).
    void receiveAudio(const AudioPacket &packet) override;
    // Returns once no sound is being handed to the old one.
    void setSound(ClientSound *sound);

    // Returns once no frame is being handed to the old sink.
    void setVideoSink(IVideoEvent *sink);
    // Frames of this user go to the video sink from now on (display) or no longer.
    void display(int64_t userId, bool on);
    bool displays(int64_t userId) const;
    // Forgets what waits and what is displayed (a new class).
    void clear();

    // The newest picture of that share, once; null when none waits.
    PicturePtr takeShare(uint64_t serial);
    void dropShare();

    // Ends the thread; frames that come later wait for nobody.
    void stop();

private:
    void run();

    std::mutex m_soundMutex;
    ClientSound *m_sound = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int64_t, RoutedFrame> m_waiting; // by user
    std::set<int64_t> m_displayed;
    RoutedFrame m_share;
    RoutedFrame m_media; // not displayed yet
    bool m_stopping = false;
    std::thread m_thread;

    std::mutex m_sinkMutex; // held while a frame is handed to the sink
    IVideoEvent *m_sink = nullptr;
};

} // namespace pramox
