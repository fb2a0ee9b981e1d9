/*
 * Works over three separate objects: in-class audio and video calls go to mRountine, device
 * selection, tests and preview to multimediaManager, and starting or stopping the speaker and
 * microphone to audioEngine. mRountine is used without a check and must already be set. The other
 * two are tested for null on each call, so calling too early does nothing and yields a neutral
 * result instead of crashing. No request is queued or remembered for later.
 */
#include "bridge/RoomManager.h"

// Own audio and video in class, the multimedia manager and the audio engine. The manager and the
// engine exist once their creating operation has run; before that their operations answer 0.

bool RoomManager::AudioCloseMic()
{
    return mRountine->AudioCloseMic();
}

bool RoomManager::AudioOpenSpeaker()
{
    return mRountine->AudioOpenSpeaker();
}

bool RoomManager::AudioCloseSpeaker()
{
    return mRountine->AudioCloseSpeaker();
}

bool RoomManager::AudioMuteMic(bool mute)
{
    return mRountine->AudioMuteMic(mute);
}

bool RoomManager::AudioIsMicMute()
{
    return mRountine->AudioIsMicMute();
}

bool RoomManager::AudioMuteSpeaker(bool mute)
{
    return mRountine->AudioMuteSpeaker(mute);
}

bool RoomManager::AudioIsSpeakerMute()
{
    return mRountine->AudioIsSpeakerMute();
}

uint16_t RoomManager::AudioGetMicVolume()
{
    return mRountine->AudioGetMicVolume();
}

bool RoomManager::AudioSetMicVolume(uint16_t volume)
{
    return mRountine->AudioSetMicVolume(volume);
}

uint16_t RoomManager::AudioGetSpeakerVolume()
{
    return mRountine->AudioGetSpeakerVolume();
}

bool RoomManager::AudioSetSpeakerVolume(uint16_t volume)
{
    return mRountine->AudioSetSpeakerVolume(volume);
}

bool RoomManager::VideoCloseCamera()
{
    return mRountine->VideoCloseCamera();
}

bool RoomManager::VideoDisplayVideo(int64_t userId)
{
    return mRountine->VideoDisplayVideo(userId);
}

bool RoomManager::VideoUndisplayVideo(int64_t userId)
{
    return mRountine->VideoUndisplayVideo(userId);
}

bool RoomManager::VideoActive(int64_t userId, bool bActive)
{
    return mRountine->VideoActive(userId, bActive);
}

bool RoomManager::VideoSetParam(
    int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType)
{
    return mRountine->VideoSetParam(userId, nWidth, nHeight, nFPS, nQpType);
}

bool RoomManager::VideoGetParam(
    int64_t userId, int32_t &nWidth, int32_t &nHeight, int32_t &nFPS, int32_t &nQpType)
{
    // The four references go straight to the library and are not given values here, so callers
    // should initialise them and look at the result before using them.
    return mRountine->VideoGetParam(userId, nWidth, nHeight, nFPS, nQpType);
}

bool RoomManager::VideoSetSyncDisplay(bool sync)
{
    return mRountine->VideoSetSyncDisplay(sync);
}

bool RoomManager::VideoControlDevice(bool control)
{
    return mRountine->VideoControlDevice(control);
}

void RoomManager::SetMode(int32_t mode)
{
    // Without a manager the mode is dropped, not remembered; it has to be set again once the
    // manager exists.
    if (multimediaManager)
        multimediaManager->SetMode(mode);
}

int32_t RoomManager::DeviceCount(uint8_t type)
{
    // A 0 can mean no manager as well as no devices of this type. Either way a loop from 0 up to
    // the count simply does not run.
    return multimediaManager ? multimediaManager->DeviceCount(type) : 0;
}

IDevice *RoomManager::GetDevice(uint8_t type, int32_t nIndex)
{
    // Null when there is no manager. The index is not range-checked here, so callers should keep
    // it below DeviceCount for the same type.
    return multimediaManager ? multimediaManager->GetDevice(type, nIndex) : nullptr;
}

void RoomManager::SetDeviceState(uint8_t type, bool bEnable)
{
    // Silently ignored without a manager, and with no return value the caller cannot tell.
    if (multimediaManager)
        multimediaManager->SetDeviceState(type, bEnable);
}

bool RoomManager::SetMicVolume(uint16_t volume)
{
    // Goes to the manager, whereas AudioSetMicVolume goes to mRountine. False here may only mean
    // that the manager has not been created yet.
    return multimediaManager ? multimediaManager->SetMicVolume(volume) : false;
}

bool RoomManager::SetSpeakerVolume(uint16_t volume)
{
    return multimediaManager ? multimediaManager->SetSpeakerVolume(volume) : false;
}

bool RoomManager::TestMic(IDevice *device)
{
    return multimediaManager ? multimediaManager->TestMic(device) : false;
}

bool RoomManager::TestSpeaker(IDevice *device, const std::string &lpszFile)
{
    // The pointer from c_str belongs to the caller's string and holds only while that string
    // exists and is unchanged.
    return multimediaManager ? multimediaManager->TestSpeaker(device, lpszFile.c_str()) : false;
}

bool RoomManager::StopTestMic()
{
    return multimediaManager ? multimediaManager->StopTestMic() : false;
}

bool RoomManager::StopTestSpeaker()
{
    return multimediaManager ? multimediaManager->StopTestSpeaker() : false;
}

bool RoomManager::TestMicEx(IDevice *mic, IDevice *devSpeaker, int32_t iDelay)
{
    return multimediaManager ? multimediaManager->TestMicEx(mic, devSpeaker, iDelay) : false;
}

int32_t RoomManager::StopPreview()
{
    // 0 is also the answer when there is no manager, so a 0 alone does not prove that a preview
    // was stopped.
    return multimediaManager ? multimediaManager->StopPreview() : 0;
}

int32_t RoomManager::ApplyChange()
{
    return multimediaManager ? multimediaManager->ApplyChange() : 0;
}

int32_t RoomManager::StartSpeaker()
{
    // Needs the audio engine, not the multimedia manager: creating one of them does not make the
    // other's operations work.
    return audioEngine ? audioEngine->StartSpeaker() : 0;
}

int32_t RoomManager::StartMic()
{
    return audioEngine ? audioEngine->StartMic() : 0;
}

int32_t RoomManager::SetAgcFlag(bool enable)
{
    return audioEngine ? audioEngine->SetAgcFlag(enable) : 0;
}

int32_t RoomManager::StopSpeaker()
{
    return audioEngine ? audioEngine->StopSpeaker() : 0;
}

int32_t RoomManager::StopMic()
{
    return audioEngine ? audioEngine->StopMic() : 0;
}
