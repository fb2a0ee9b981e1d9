/*
 * Writes a packet to its wire bytes and reads it back, both through the packet's own fields(), so
 * the two directions share one field order.
 */
#include "frameworks/libPramoxOSX/src/AudioPacket.h"

#include "frameworks/libPramoxOSX/src/MessageFields.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

namespace pramox {

bool AudioPacket::wellFormed() const
{
    return !payload.empty() && payload.size() <= sound::MaxPayloadBytes;
}

std::string encodeAudioPacket(const AudioPacket &packet)
{
    std::string out;
    out.reserve(AudioPacket::HeaderBytes + packet.payload.size());
    ByteWriter writer(out);
    FieldWriter fields(writer);
    const_cast<AudioPacket &>(packet).fields(fields);
    return out;
}

bool decodeAudioPacket(std::string_view bytes, AudioPacket &packet)
{
    // Twenty bytes or fewer leave no payload; such input is refused before packet is changed.
    if (bytes.size() <= AudioPacket::HeaderBytes
        || bytes.size() > AudioPacket::HeaderBytes + sound::MaxPayloadBytes)
        return false;
    ByteReader reader(bytes);
    FieldReader fields(reader);
    packet.fields(fields);
    // When this is false, packet may already hold some of the fields read.
    return fields.ok() && reader.atEnd() && packet.wellFormed();
}

} // namespace pramox
