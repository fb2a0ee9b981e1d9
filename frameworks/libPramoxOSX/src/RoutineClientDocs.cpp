#include "frameworks/libPramoxOSX/src/RoutineClient.h"

// Documents, whiteboards and annotations.

namespace pramox {

bool RoutineClient::DocRemoteOpen(const std::string &, const std::string &, int32_t)
{
    return false;
}

bool RoutineClient::DocRemoteOpen(const std::string &, const std::string &)
{
    return false;
}

RtDocument *RoutineClient::GetDocById(uint32_t)
{
    return nullptr;
}

RtDocument *RoutineClient::DocOpen(const std::string &)
{
    return nullptr;
}

RtDocument *RoutineClient::DocOpen_server(const std::string &)
{
    return nullptr;
}

RtDocument *RoutineClient::DocGetCurrentDoc()
{
    return nullptr;
}

bool RoutineClient::DocNewBlackboard(const std::string &, int32_t, bool, bool)
{
    return false;
}

bool RoutineClient::DocNewWhiteboard(const std::string &, bool)
{
    return false;
}

bool RoutineClient::DocGotoPage(uint32_t, uint32_t, bool)
{
    return false;
}

bool RoutineClient::DocGotoAnimation(uint32_t, uint32_t, uint32_t, bool)
{
    return false;
}

bool RoutineClient::DocPublish(uint32_t, bool)
{
    return false;
}

bool RoutineClient::DocSaveToServer(uint32_t)
{
    return false;
}

bool RoutineClient::DocClose(uint32_t, bool)
{
    return false;
}

bool RoutineClient::DocRename(uint32_t, const std::string &)
{
    return false;
}

bool RoutineClient::DocAddAnnotation(uint32_t, uint32_t, RtAnnoBase *)
{
    return false;
}

bool RoutineClient::DocModifyAnnotation(uint32_t, uint32_t, RtAnnoBase *)
{
    return false;
}

bool RoutineClient::DocRemoveAnnotation(uint32_t, uint32_t, RtAnnoBase *)
{
    return false;
}

bool RoutineClient::DocRemoveAllAnnotation(uint32_t, uint32_t)
{
    return false;
}

bool RoutineClient::DocTranslateBegin(uint32_t)
{
    return false;
}

bool RoutineClient::DocTranslataData(uint32_t,
                                     uint32_t,
                                     uint32_t,
                                     uint32_t,
                                     int32_t,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &,
                                     const std::string &)
{
    return false;
}

bool RoutineClient::DocTranslateEnd(uint32_t, bool)
{
    return false;
}

} // namespace pramox
