/*
 * Answers the calls of the two media interfaces with fixed results, so that code written against
 * them can run where nothing can be captured or played. The inline overrides touch no hardware and
 * ignore their arguments, except that the mode is stored. Failure shows as false or -1, depending
 * on the return type.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IAudioEngine.h"
#include "frameworks/libPramoxOSX/include/IMultimediaManager.h"

namespace pramox {

// The multimedia manager and audio engine of a class service without devices: none are listed,
// and every test and start answers failure.
class NoDeviceManager : public IMultimediaManager
{
public:
    bool SetSink(IMultimediaManagerSink *sink) override;
    void SetMode(int32_t mode) override { m_mode = mode; }
    int32_t DeviceCount(uint8_t) override { return 0; }
    // Null for every index, in step with the count of 0: a loop over the count never gets here,
    // but a direct lookup has to check.
    IDevice *GetDevice(uint8_t, int32_t) override { return nullptr; }
    void SetDeviceState(uint8_t, bool) override {}
    bool SetMicVolume(uint16_t) override { return false; }
    bool SetSpeakerVolume(uint16_t) override { return false; }
    bool TestMic(IDevice *) override { return false; }
    bool TestSpeaker(IDevice *, const char *) override { return false; }
    bool StopTestMic() override { return false; }
    bool StopTestSpeaker() override { return false; }
    bool TestMicEx(IDevice *, IDevice *, int32_t) override { return false; }
    int32_t StopPreview() override { return -1; }
    int32_t ApplyChange() override { return -1; }

private:
    // A plain pointer: destroying the manager leaves the sink alone.
    IMultimediaManagerSink *m_sink = nullptr;
    int32_t m_mode = 0;
};

class NoDeviceAudioEngine : public IAudioEngine
{
public:
    int32_t Init(IAudioEngineSink *sink, int32_t acp) override;
    int32_t StartSpeaker() override { return -1; }
    int32_t StartMic() override { return -1; }
    int32_t SetAgcFlag(bool) override { return -1; }
    // -1 here too, as no start succeeds and nothing is running to be stopped.
    int32_t StopSpeaker() override { return -1; }
    int32_t StopMic() override { return -1; }

private:
    IAudioEngineSink *m_sink = nullptr;
};

} // namespace pramox
