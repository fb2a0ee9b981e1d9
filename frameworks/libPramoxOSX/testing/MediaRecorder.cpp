/*
 * Turns client callbacks into text lines through add and into stored pictures through keep, so
 * that a test can ask afterwards what happened or wait for a picture. Callbacks write and test
 * code reads under one mutex, and each new picture wakes the waiters on m_frameCame. Pictures are
 * filed by user id, with 0 for those that come through the IRenderer callback and -1 for screen
 * sharing. Two callbacks also answer the library: one may accept its capture sink, the other hands
 * it the prepared screen.
 */
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "testsupport/TestWait.h"

// Registers this one object for four event interfaces. The IRenderer side is not among them, so a
// test that wants preview pictures has to pass the recorder on as a renderer itself.
void MediaRecorder::attach(IRoutine &client)
{
    client.SetVideoEvent(this);
    client.SetAudioEvent(this);
    client.SetLodEvent(this);
    client.SetAsEvent(this);
}

// Mirrors attach: an interface added there must be cleared here too, or the client keeps a pointer
// to this recorder.
void MediaRecorder::detach(IRoutine &client)
{
    client.SetVideoEvent(nullptr);
    client.SetAudioEvent(nullptr);
    client.SetLodEvent(nullptr);
    client.SetAsEvent(nullptr);
}

void MediaRecorder::setScreen(std::string bytes, int32_t width, int32_t height)
{
    // Bytes and size change under one lock, so a share request cannot pair the new picture with
    // the old size.
    std::lock_guard lock(m_mutex);
    m_screen = std::move(bytes);
    m_screenWidth = width;
    m_screenHeight = height;
}

int MediaRecorder::shareRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_shareRequests;
}

// Null until a capture request has been accepted. Stopping the capture does not reset it.
IVideoDataSink *MediaRecorder::sink() const
{
    std::lock_guard lock(m_mutex);
    return m_captureSink;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must not already hold it.
void MediaRecorder::add(std::string line)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
}

// Returns a copy, which the test can walk through while further events arrive.
std::vector<std::string> MediaRecorder::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

// Compares whole lines: "OnVideoLeave 7" is not found in "OnVideoLeave 77".
bool MediaRecorder::has(const std::string &line) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &l : m_lines) {
        if (l == line)
            return true;
    }
    return false;
}

std::vector<std::string> MediaRecorder::matching(const std::string &prefix) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto &l : m_lines) {
        // Searching backwards from position 0 can only match at the start of the line. The prefix
        // "OnVideoJoin" also catches "OnVideoJoinConfirm 0"; a space at its end rules that out.
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    }
    return out;
}

// Empties the lines only. Pictures, their counts and the number of share requests carry on, so
// later waits must allow for frames already counted.
void MediaRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

// Replaces the user's previous picture but lets the count grow. The bytes are copied, so the
// caller's buffer is not needed afterwards; length must be the number of readable bytes at data.
void MediaRecorder::keep(int64_t userId,
                         int32_t width,
                         int32_t height,
                         uint32_t format,
                         const uint8_t *data,
                         int32_t length)
{
    std::lock_guard lock(m_mutex);
    Frame &f = m_frames[userId];
    f.width = width;
    f.height = height;
    f.format = format;
    f.bytes.assign(data, data + length);
    ++f.count;
    m_frameCame.notify_all();
}

MediaRecorder::Frame MediaRecorder::frame(int64_t userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_frames.find(userId);
    // An unknown user gives an empty Frame with count 0 and adds no entry to the map.
    return it == m_frames.end() ? Frame() : it->second;
}

int MediaRecorder::frames(int64_t userId) const
{
    return frame(userId).count;
}

// Frames that came before the call count as well: with beyond = 0 it returns at once if one is
// already there. To wait for a fresh one, pass an earlier frames(userId); with 5, the sixth frame
// ends the wait. Frames of other users wake it too, and the predicate sends it back to sleep.
bool MediaRecorder::waitForFrames(int64_t userId, int beyond) const
{
    std::unique_lock lock(m_mutex);
    return m_frameCame.wait_for(lock, std::chrono::milliseconds(TestWait::deadlineMs()), [&] {
        const auto it = m_frames.find(userId);
        return it != m_frames.end() && it->second.count > beyond;
    });
}

void MediaRecorder::OnVideoJoinConfirm(int32_t result)
{
    add("OnVideoJoinConfirm " + std::to_string(result));
}
void MediaRecorder::OnVideoCameraAvailiable(bool available)
{
    // to_string turns a bool into 1 or 0, so the line reads "OnVideoCameraAvailiable 1". Tests
    // must match the method's spelling exactly.
    add("OnVideoCameraAvailiable " + std::to_string(available));
}
void MediaRecorder::OnVideoCameraOpened()
{
    add("OnVideoCameraOpened");
}
void MediaRecorder::OnVideoCameraClosed()
{
    add("OnVideoCameraClosed");
}
void MediaRecorder::OnVideoJoin(const UserInfo *user)
{
    // A null user is recorded as id 0.
    add("OnVideoJoin " + std::to_string(user ? user->m_userId : 0));
}
void MediaRecorder::OnVideoLeave(int64_t userId)
{
    add("OnVideoLeave " + std::to_string(userId));
}
// Writes no line, so these pictures show up only through frame, frames and waitForFrames.
void MediaRecorder::OnVideoData4Render(int64_t userId,
                                       int32_t nWidth,
                                       int32_t nHeight,
                                       uint32_t dwFrameFormat,
                                       float,
                                       const uint8_t *pData,
                                       int32_t iLen)
{
    keep(userId, nWidth, nHeight, dwFrameFormat, pData, iLen);
}
bool MediaRecorder::OnVideoStartCaptureVideo(
    IVideoDataSink *sink, const std::string &uniqueName, int32_t width, int32_t height, int32_t fps)
{
    // Gives for example "OnVideoStartCaptureVideo 640x480 15", followed by the device name if
    // there is one. The request is logged even when it is refused.
    add("OnVideoStartCaptureVideo " + std::to_string(width) + "x" + std::to_string(height) + " "
        + std::to_string(fps) + (uniqueName.empty() ? std::string() : " " + uniqueName));
    if (capture) {
        // Locked only after add has returned, since add takes the same mutex.
        std::lock_guard lock(m_mutex);
        m_captureSink = sink;
    }
    return capture;
}
bool MediaRecorder::OnVideoStopCaptureVideo()
{
    add("OnVideoStopCaptureVideo");
    return true;
}

void MediaRecorder::OnAudioJoinConfirm(bool success)
{
    add("OnAudioJoinConfirm " + std::to_string(success));
}
void MediaRecorder::OnAudioMicOpened()
{
    add("OnAudioMicOpened");
}
void MediaRecorder::OnAudioMicClosed()
{
    add("OnAudioMicClosed");
}
void MediaRecorder::OnAudioMicLevel(uint16_t level)
{
    add("OnAudioMicLevel " + std::to_string(level));
}
void MediaRecorder::OnAudioSpeakerOpened()
{
    add("OnAudioSpeakerOpened");
}
void MediaRecorder::OnAudioSpeakerClosed()
{
    add("OnAudioSpeakerClosed");
}
void MediaRecorder::OnAudioSpeakerLevel(uint16_t level)
{
    add("OnAudioSpeakerLevel " + std::to_string(level));
}
void MediaRecorder::OnAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    // The level comes before the user, as in "OnAudioSpeakerLevel 30 2001"; the prefix
    // "OnAudioSpeakerLevel " therefore matches both overloads.
    add("OnAudioSpeakerLevel " + std::to_string(level) + " " + std::to_string(userId));
}

// Common form of the media-file events: id, name, position/total, repeat, as in "OnLodPlaying 5
// song.mp3 1000/3000 0". The item must not be null.
void MediaRecorder::item(const char *event, const LiveodItem *item)
{
    add(std::string(event) + " " + item->m_id + " " + item->m_name + " "
        + std::to_string(item->m_position) + "/" + std::to_string(item->m_totalTime) + " "
        + std::to_string(item->m_repeat));
}
void MediaRecorder::OnLodResourceAdd(LiveodItem *item)
{
    // The parameter hides the member function of the same name, hence this->.
    this->item("OnLodResourceAdd", item);
}

void MediaRecorder::OnLodResourceRemove(const std::string &id)
{
    add("OnLodResourceRemove " + id);
}

void MediaRecorder::OnLodJoinConfirm(bool success)
{
    add("OnLodJoinConfirm " + std::to_string(success));
}
void MediaRecorder::OnLodFailed(const std::string &error)
{
    add("OnLodFailed " + error);
}
void MediaRecorder::OnLodStart(LiveodItem *i)
{
    item("OnLodStart", i);
}
void MediaRecorder::OnLodSkip(LiveodItem *i)
{
    item("OnLodSkip", i);
}
void MediaRecorder::OnLodPause(LiveodItem *i)
{
    item("OnLodPause", i);
}
void MediaRecorder::OnLodStop(LiveodItem *i)
{
    item("OnLodStop", i);
}
void MediaRecorder::OnLodPlaying(LiveodItem *i)
{
    item("OnLodPlaying", i);
}

void MediaRecorder::OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users)
{
    // With no users the line still ends in a space, "OnVideoSyncDisplay 0 ", which an exact match
    // must include.
    std::string line = "OnVideoSyncDisplay " + std::to_string(sync) + " ";
    for (size_t i = 0; i < users.size(); ++i)
        line += (i ? "," : "") + std::to_string(users[i]);
    add(line);
}

void MediaRecorder::OnAsJoinConfirm(bool success)
{
    add("OnAsJoinConfirm " + std::to_string(success));
}
void MediaRecorder::OnAsBegin(int64_t userId)
{
    add("OnAsBegin " + std::to_string(userId));
}
void MediaRecorder::OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height)
{
    // The line is added before the picture is stored. A test that has seen the line should still
    // use waitForFrames(-1) before reading the picture.
    add("OnAsData " + std::to_string(width) + "x" + std::to_string(height) + " "
        + std::to_string(dataLen));
    keep(-1, width, height, 0, data, static_cast<int32_t>(dataLen));
}
void MediaRecorder::OnAsEnd()
{
    add("OnAsEnd");
}

void MediaRecorder::OnDsBegin(int64_t userId)
{
    add("OnDsBegin " + std::to_string(userId));
}

void MediaRecorder::OnDsEnd()
{
    add("OnDsEnd");
}
bool MediaRecorder::OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *)
{
    std::lock_guard lock(m_mutex);
    // Counts refused requests too. A request is refused only while there are no bytes and the
    // width is 0, the state before any setScreen.
    ++m_shareRequests;
    if (m_screen.empty() && m_screenWidth == 0)
        return false;
    // Copied, not moved, so the same screen can answer the next request.
    data = m_screen;
    *width = m_screenWidth;
    *height = m_screenHeight;
    return true;
}
bool MediaRecorder::OnAsPushModeForceKey(void *)
{
    add("OnAsPushModeForceKey");
    return true;
}

// Preview pictures go under user 0 with the format they came in, and leave no line.
int32_t
MediaRecorder::OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen)
{
    keep(0, param.m_width, param.m_height, static_cast<uint32_t>(param.m_format), pData, iLen);
    return 1;
}
