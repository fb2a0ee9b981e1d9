/*
 * Relays the behaviour requester's answers, numeric or JSON text, to the request receiver held by
 * the RoomManager; the key is passed along unchanged, and an answer without a receiver is dropped.
 */
#include "bridge/IBhvRquestSinkOSX.h"

#include "bridge/RoomManager.h"

IBhvRquestSinkOSX::IBhvRquestSinkOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IBhvRquestSinkOSX::OnRequestResult(const std::string &key, int32_t type, int32_t result)
{
    if (const auto receiver = m_manager->bhvRquestSinkReceiver())
        receiver->OnRequestResult(key, type, result);
}

void IBhvRquestSinkOSX::OnRequestResultString(const std::string &key, const std::string &strJson)
{
    if (const auto receiver = m_manager->bhvRquestSinkReceiver())
        receiver->OnRequestResultString(key, strJson);
}
