#pragma once

#include "frameworks/libPramoxOSX/src/AudioPacket.h"
#include "frameworks/libPramoxOSX/src/Message.h"

// The class's sound on the line (type numbers 2500-2999). A speaker's client sends each encoded
// frame as AudioSend, which gets no answer; the service passes it on, as it came, to the other
// members of the class as EvAudio, in their event stream (ahead of pictures). The receiving line
// hands EvAudio to the client's sound before the event queue, so sound never waits for a heart
// beat.

namespace pramox::msg {

struct AudioSend
{
    static constexpr MsgType Type{2600};
    AudioPacket packet{};
    void fields(auto &v) { v(packet); }
};

struct EvAudio
{
    static constexpr MsgType Type{2800};
    AudioPacket packet{};
    void fields(auto &v) { v(packet); }
};

using AudioBodies = BodyList<AudioSend, EvAudio>;

} // namespace pramox::msg
