/*
 * Answers every call here with a constant: the two methods that return a string give an empty one
 * and all the others give false. The parameters are unnamed because none is read, and no method
 * sends a request, queues an event or touches a member. A caller therefore has its result at once,
 * whatever the client's state, and may make these calls in any order.
 */
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

// Documents are in RoutineClientDocs.cpp; audio, video, media files and screen shares in
// RoutineClientAv.cpp. Red envelopes, tips, questions and file transfer are not offered by this class
// service at all.

namespace pramox {

std::string
RoutineClient::HongbaoCreateRandom(uint32_t, uint32_t, uint32_t, bool, const std::string &)
{
    // Value-initialises the returned std::string, so an empty result is the only sign the caller
    // gets that nothing was created.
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
    // No request goes out from here, so no list should be waited for after this false.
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
    // Starts no transfer, so nothing is left over for FtCancelDownload or FtRemoveFile to undo.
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
