/*
 * Relays class audio callbacks to the audio receiver, looked up in the RoomManager for each event.
 * One path differs: the opened microphone first goes through the manager's permission question,
 * and the receiver is told from the answer's callback. The other events are forwarded at once, so
 * they can reach the receiver while that answer is still pending.
 */
#include "bridge/IAudioEventOSX.h"

#include "bridge/RoomManager.h"

IAudioEventOSX::IAudioEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IAudioEventOSX::OnAudioJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioJoinConfirm(success);
}

void IAudioEventOSX::OnAudioMicAvailable(bool available)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioMicAvailable(available);
}

// The receiver hears of the open microphone whatever the answer; a denial then shows the alert.
void IAudioEventOSX::OnAudioMicOpened()
{
    // The local copy lets the lambda capture the manager instead of this, so the callback does not
    // touch the adapter. The manager itself must still exist when the answer comes.
    RoomManager *manager = m_manager;
    manager->askPermission(PermissionDevice::Microphone, [manager](bool granted) {
        // Looked up only when the answer is there, so a receiver set or removed in the meantime is
        // respected.
        if (const auto receiver = manager->audioReceiver())
            receiver->OnAudioMicOpened();
        // Independent of the receiver: with granted false and no receiver, the event is dropped
        // but the alert is still shown.
        if (!granted)
            manager->presentPermissionAlert(PermissionDevice::Microphone);
    });
}

void IAudioEventOSX::OnAudioMicClosed()
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioMicClosed();
}

void IAudioEventOSX::OnAudioMicLevel(uint16_t level)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioMicLevel(level);
}

void IAudioEventOSX::OnAudioMicVolume(uint16_t volume)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioMicVolume(volume);
}

void IAudioEventOSX::OnAudioSpeakerAvailable(bool available)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerAvailable(available);
}

void IAudioEventOSX::OnAudioSpeakerOpened()
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerOpened();
}

void IAudioEventOSX::OnAudioSpeakerClosed()
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerClosed();
}

void IAudioEventOSX::OnAudioSpeakerLevel(uint16_t level)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerLevel(level);
}

void IAudioEventOSX::OnAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    // The user id selects the two-argument overload; without it the call would become the plain
    // level event above.
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerLevel(level, userId);
}

void IAudioEventOSX::OnAudioSpeakerVolume(uint16_t volume)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioSpeakerVolume(volume);
}

void IAudioEventOSX::OnAudioStreamPlayStatus(int32_t status)
{
    if (const auto receiver = m_manager->audioReceiver())
        receiver->OnAudioStreamPlayStatus(status);
}
