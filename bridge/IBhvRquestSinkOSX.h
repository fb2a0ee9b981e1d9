#pragma once

#include "frameworks/libPramoxOSX/include/IBhvUpload.h"

class RoomManager;

// Forwards the behaviour requester's answers to the facade's request receiver.
class IBhvRquestSinkOSX final : public IBhvRquestSink
{
public:
    explicit IBhvRquestSinkOSX(RoomManager *manager);

    void OnRequestResult(const std::string &key, int32_t type, int32_t result) override;
    void OnRequestResultString(const std::string &key, const std::string &strJson) override;

private:
    RoomManager *m_manager;
};
