/*
 * Relays device changes, level indications and the end of a microphone test to the receiver held
 * by the RoomManager. The calls are made directly on whichever thread they arrive, so no switch to
 * the main thread happens here.
 */
#include "bridge/IMultimediaManagerOSX.h"

#include "bridge/RoomManager.h"

IMultimediaManagerOSX::IMultimediaManagerOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IMultimediaManagerOSX::OnDeviceAdd(IDevice *device)
{
    // The device pointer is passed on unread; the adapter keeps no device list.
    if (const auto receiver = m_manager->multimediaManagerReceiver())
        receiver->OnDeviceAdd(device);
}

void IMultimediaManagerOSX::OnDeviceRemove(IDevice *device)
{
    if (const auto receiver = m_manager->multimediaManagerReceiver())
        receiver->OnDeviceRemove(device);
}

void IMultimediaManagerOSX::OnMicLevelIndication(uint16_t level)
{
    if (const auto receiver = m_manager->multimediaManagerReceiver())
        receiver->OnMicLevelIndication(level);
}

void IMultimediaManagerOSX::OnSpeakerLevelIndication(uint16_t level)
{
    if (const auto receiver = m_manager->multimediaManagerReceiver())
        receiver->OnSpeakerLevelIndication(level);
}

void IMultimediaManagerOSX::OnTestMicStop()
{
    if (const auto receiver = m_manager->multimediaManagerReceiver())
        receiver->OnTestMicStop();
}
