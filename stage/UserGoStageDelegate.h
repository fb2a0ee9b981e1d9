#pragma once

#include <cstdint>

// What the seat coordinator tells the room controller, which owns the stage views, and what it
// asks it. Every method defaults to doing nothing or answering no.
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

    // Questions about the row stage: whether it holds a tile of the user on a teacher seat
    // (rostrum) or an interactive seat, and whether my microphone and camera were open when the
    // connection was lost.
    virtual bool stageHasTile(int64_t /*userId*/, bool /*rostrum*/) const { return false; }
    virtual bool rememberedMicOpen() const { return false; }
    virtual bool rememberedCameraOpen() const { return false; }
};
