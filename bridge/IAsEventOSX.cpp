/*
 * Relays screen-sharing callbacks to the share receiver, which is looked up in the RoomManager on
 * every call. Notifications are dropped when there is no receiver, while the two calls that return
 * a bool need an answer and get false.
 */
#include "bridge/IAsEventOSX.h"

#include "bridge/RoomManager.h"

IAsEventOSX::IAsEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IAsEventOSX::OnAsJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnAsJoinConfirm(success);
}

void IAsEventOSX::OnAsBegin(int64_t userId)
{
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnAsBegin(userId);
}

void IAsEventOSX::OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height)
{
    // The data pointer and its length go on as they came, with no copy or size check here.
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnAsData(data, dataLen, width, height);
}

void IAsEventOSX::OnAsEnd()
{
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnAsEnd();
}

void IAsEventOSX::OnDsBegin(int64_t userId)
{
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnDsBegin(userId);
}

void IAsEventOSX::OnDsEnd()
{
    if (const auto receiver = m_manager->asReceiver())
        receiver->OnDsEnd();
}

bool IAsEventOSX::OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign)
{
    const auto receiver = m_manager->asReceiver();
    // Without a receiver, data, width and height stay as the caller left them, and false is the
    // only sign of that.
    return receiver ? receiver->OnAsCaptureData(data, width, height, sign) : false;
}

bool IAsEventOSX::OnAsPushModeForceKey(void *sign)
{
    const auto receiver = m_manager->asReceiver();
    return receiver ? receiver->OnAsPushModeForceKey(sign) : false;
}
