/*
 * Relays the media-file callbacks to the receiver the RoomManager holds at the time. The playback
 * events and the added resource carry a LiveodItem pointer, which is passed on without being read,
 * copied or kept. No playback state is tracked here, so the receiver sees the events in the order
 * they are called.
 */
#include "bridge/ILodEventOSX.h"

#include "bridge/RoomManager.h"

ILodEventOSX::ILodEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void ILodEventOSX::OnLodJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodJoinConfirm(success);
}

void ILodEventOSX::OnLodFailed(const std::string &error)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodFailed(error);
}

void ILodEventOSX::OnLodStart(LiveodItem *item)
{
    // The item is not tested for null before it is passed on.
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodStart(item);
}

void ILodEventOSX::OnLodSkip(LiveodItem *item)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodSkip(item);
}

void ILodEventOSX::OnLodPause(LiveodItem *item)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodPause(item);
}

void ILodEventOSX::OnLodStop(LiveodItem *item)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodStop(item);
}

void ILodEventOSX::OnLodPlaying(LiveodItem *item)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodPlaying(item);
}

void ILodEventOSX::OnLodResourceAdd(LiveodItem *item)
{
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodResourceAdd(item);
}

void ILodEventOSX::OnLodResourceRemove(const std::string &id)
{
    // A removal carries only the id, so the receiver needs its own record to find the matching
    // item.
    if (const auto receiver = m_manager->lodReceiver())
        receiver->OnLodResourceRemove(id);
}
