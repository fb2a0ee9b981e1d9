#pragma once

#include <QByteArray>

#include <cstdint>

// What the seat coordinator tells the room controller, which owns the stage views. Every method
// defaults to doing nothing.
class UserGoStageDelegate
{
public:
    virtual ~UserGoStageDelegate() = default;

    virtual void userGoOnRostrum(int64_t /*userId*/) {}
    virtual void userGoOnAkser(int64_t /*userId*/) {}
    virtual void userGoOffRostrum(int64_t /*userId*/) {}
    virtual void userGoOffAkser(int64_t /*userId*/) {}
    // 1: my microphone opened; -1: my speaker opened.
    virtual void userAudioMicOpened(int32_t /*kind*/) {}
    virtual void userAudioMicClosed() {}
    virtual void userAudioSpeakerLevel(uint16_t /*level*/, int64_t /*userId*/) {}
    virtual void userAudioMicVolume(uint16_t /*volume*/) {}
    virtual void userAudioSpeakerVolume(uint16_t /*volume*/) {}
    virtual void onVideoJoin(int64_t /*userId*/) {}
    virtual void onVedioLeave(int64_t /*userId*/) {}
    // A user's newest remote frame, on the main thread; the bytes are the seat coordinator's copy.
    virtual void OnVideoData4Render(int64_t /*userId*/,
                                    int32_t /*nWidth*/,
                                    int32_t /*nHeight*/,
                                    uint32_t /*dwFrameFormat*/,
                                    float /*fDisplayRatio*/,
                                    const QByteArray & /*frame*/)
    {}
};
