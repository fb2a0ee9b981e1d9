/*
 * Relays the audio engine's levels, volumes, device states and default device names to the
 * receiver held by the RoomManager. The lookup and the receiver's method both run directly on the
 * calling thread, with no hand-over in between. Most handlers only report something; the two that
 * read a device name let the receiver write its answer into the engine's string.
 */
#include "bridge/IAudioEngineSinkOSX.h"

#include "bridge/RoomManager.h"

IAudioEngineSinkOSX::IAudioEngineSinkOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IAudioEngineSinkOSX::OnMicLevelIndicationVolume(uint16_t volume)
{
    // The receiver is fetched once and kept in a local, so the one tested is the one called; a
    // second lookup could give a different answer.
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnMicLevelIndicationVolume(volume);
}

void IAudioEngineSinkOSX::OnSpeakerLevelIndication(uint32_t level, uint16_t wVolume)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSpeakerLevelIndication(level, wVolume);
}

void IAudioEngineSinkOSX::OnSpeakerAverageLevelIndication(uint16_t level)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSpeakerAverageLevelIndication(level);
}

void IAudioEngineSinkOSX::OnSpeakerVolumeIndication(uint16_t volume)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSpeakerVolumeIndication(volume);
}

void IAudioEngineSinkOSX::OnMicVolumeIndication(uint16_t volume)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnMicVolumeIndication(volume);
}

void IAudioEngineSinkOSX::OnSpeakerDeviceStatusNotify(uint16_t status)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSpeakerDeviceStatusNotify(status);
}

void IAudioEngineSinkOSX::OnMicDeviceStatusNotify(uint16_t status)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnMicDeviceStatusNotify(status);
}

void IAudioEngineSinkOSX::OnSaveDefMicDeviceName(std::string name)
{
    // The string came by value and is gone when this handler returns, so a receiver must not keep
    // a reference to it.
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSaveDefMicDeviceName(name);
}

void IAudioEngineSinkOSX::OnReadDefMicDeviceName(std::string &name)
{
    // The string serves as the reply: what the receiver writes goes back to the caller. With no
    // receiver it keeps the value it came with.
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnReadDefMicDeviceName(name);
}

void IAudioEngineSinkOSX::OnSaveDefSpeakerDeviceName(std::string name)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnSaveDefSpeakerDeviceName(name);
}

void IAudioEngineSinkOSX::OnReadDefSpeakerDeviceName(std::string &name)
{
    if (const auto receiver = m_manager->audioEngineSinkReceiver())
        receiver->OnReadDefSpeakerDeviceName(name);
}
