#pragma once

#include "frameworks/libPramoxOSX/src/AudioPacket.h"
#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <cstdint>

namespace pramox {

// What a relayed picture is.
enum class FrameKind : uint8_t {
    Camera = 1,    // a participant's camera
    MediaFile = 2, // the media file playing for the class
    Share = 3,     // the current screen share
};

// The user id of the media file's stream: no participant.
constexpr int64_t AuxiliaryUserId = 0x7F00000000000000LL;

// A picture on its way from the service to a client, with what the service says about it: whose
// it is (the camera's user, or AuxiliaryUserId) and, for a share, which share it belongs to. A
// media file's picture comes from the service's player with its form coded for the line as well
// (coded): a client on a socket gets that, one in the service's process the picture itself.
struct RoutedFrame
{
    FrameKind kind = FrameKind::Camera;
    int64_t userId = 0;
    uint64_t shareSerial = 0;
    PicturePtr picture;
    PicturePtr coded{};
};

// Where the service puts the pictures for one client. Called on the sender's thread, with the
// service's lock held: it only keeps the frame and returns.
class FrameReceiver
{
public:
    virtual ~FrameReceiver() = default;
    virtual void receive(const RoutedFrame &frame) = 0;
    // A speaker's sound the service passes on (AudioMessages.h); same thread and lock as receive.
    virtual void receiveAudio(const AudioPacket &packet) { (void) packet; }
};

} // namespace pramox
