#include "frameworks/libPramoxOSX/src/RoutineClient.h"

// This class service carries no media, documents, media files or screen shares: every such
// operation answers failure (false, 0, null or an empty text) and changes nothing. Red envelopes, tips, questions and file transfer are not offered by this class
// service at all.

namespace pramox {

bool RoutineClient::AudioOpenMic()
{
    return false;
}

bool RoutineClient::AudioCloseMic()
{
    return false;
}

bool RoutineClient::AudioOpenSpeaker()
{
    return false;
}

bool RoutineClient::AudioCloseSpeaker()
{
    return false;
}

bool RoutineClient::AudioMuteMic(bool)
{
    return false;
}

bool RoutineClient::AudioIsMicMute()
{
    return false;
}

bool RoutineClient::AudioMuteSpeaker(bool)
{
    return false;
}

bool RoutineClient::AudioIsSpeakerMute()
{
    return false;
}

uint16_t RoutineClient::AudioGetMicVolume()
{
    return 0;
}

bool RoutineClient::AudioSetMicVolume(uint16_t)
{
    return false;
}

uint16_t RoutineClient::AudioGetSpeakerVolume()
{
    return 0;
}

bool RoutineClient::AudioSetSpeakerVolume(uint16_t)
{
    return false;
}

bool RoutineClient::VideoOpenCamera()
{
    return false;
}

bool RoutineClient::VideoCloseCamera()
{
    return false;
}

bool RoutineClient::VideoDisplayVideo(int64_t)
{
    return false;
}

bool RoutineClient::VideoUndisplayVideo(int64_t)
{
    return false;
}

bool RoutineClient::VideoActive(int64_t, bool)
{
    return false;
}

bool RoutineClient::VideoSetParam(int64_t, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool RoutineClient::VideoGetParam(int64_t, int32_t &, int32_t &, int32_t &, int32_t &)
{
    return false;
}

bool RoutineClient::VideoSetSyncDisplay(bool)
{
    return false;
}

bool RoutineClient::VideoControlDevice(bool)
{
    return false;
}

bool RoutineClient::LodStart(const std::string &, uint32_t, int32_t)
{
    return false;
}

bool RoutineClient::LodSkip(const std::string &, uint32_t)
{
    return false;
}

bool RoutineClient::LodPause(const std::string &)
{
    return false;
}

bool RoutineClient::LodStop(const std::string &)
{
    return false;
}

bool RoutineClient::LodAdd(const std::string &, const std::string &)
{
    return false;
}

bool RoutineClient::LodRemove(const std::string &)
{
    return false;
}

bool RoutineClient::AsBegin(bool)
{
    return false;
}

bool RoutineClient::AsEnd()
{
    return false;
}

void RoutineClient::AsForceKey() {}

bool RoutineClient::AsBrowserEnd()
{
    return false;
}

std::string
RoutineClient::HongbaoCreateRandom(uint32_t, uint32_t, uint32_t, bool, const std::string &)
{
    return {};
}

std::string RoutineClient::HongbaoCreateForSomeBody(
    uint32_t, uint32_t, int64_t, const std::string &, const std::string &)
{
    return {};
}

bool RoutineClient::HongbaoGrab(const std::string &)
{
    return false;
}

bool RoutineClient::HongbaoQueryGrabList(const std::string &)
{
    return false;
}

bool RoutineClient::HongbaoQueryList()
{
    return false;
}

bool RoutineClient::HongbaoQuerySelfGrabList()
{
    return false;
}

bool RoutineClient::HongbaoQueryBalance()
{
    return false;
}

bool RoutineClient::TipQueryTotalAmount()
{
    return false;
}

bool RoutineClient::TipQueryTopList(int32_t)
{
    return false;
}

bool RoutineClient::QaAddQuestion(const std::string &)
{
    return false;
}

bool RoutineClient::QaAddAnswer(const std::string &, const std::string &)
{
    return false;
}

bool RoutineClient::QaPublish(const std::string &, bool)
{
    return false;
}

bool RoutineClient::QaPush2Panelist(const std::string &)
{
    return false;
}

bool RoutineClient::QaAssign2Panelist(const std::string &, int64_t)
{
    return false;
}

bool RoutineClient::QaSetReplyByVoice(const std::string &, bool)
{
    return false;
}

bool RoutineClient::QaNowReplyingByVoice(const std::string &, bool)
{
    return false;
}

bool RoutineClient::QaNowReplyingByText(const std::string &, uint32_t)
{
    return false;
}

bool RoutineClient::QaSetState(bool, bool, bool)
{
    return false;
}

bool RoutineClient::QaAskExistQuestion(const std::string &)
{
    return false;
}

bool RoutineClient::FtDownloadFile(uint32_t, const std::string &)
{
    return false;
}

bool RoutineClient::FtUploadFile(const std::string &)
{
    return false;
}

bool RoutineClient::FtCancelDownload(uint32_t)
{
    return false;
}

bool RoutineClient::FtCancelUpload(uint32_t)
{
    return false;
}

bool RoutineClient::FtRemoveFile(uint32_t)
{
    return false;
}

} // namespace pramox
