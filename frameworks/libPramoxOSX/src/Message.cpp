/*
 * Turns messages into socket bytes and back, and makes the shared replies. The bytes are a
 * version, a 16-bit type and then the body's fields. Decoding checks the size, version and type,
 * finds the type's decoder in a table built from AllBodies, and lets it read the fields.
 */
#include "frameworks/libPramoxOSX/src/Message.h"

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

#include <algorithm>
#include <array>

namespace pramox {

namespace {

// Raise it when the wire form changes: decodeMessage refuses any other version instead of
// misreading the fields.
constexpr uint8_t WireVersion = 2;

using Decoder = bool (*)(ByteReader &in, Message &out);

template<class Body>
bool decodeBody(ByteReader &in, Message &out)
{
    Body body{};
    FieldReader reader(in);
    body.fields(reader);
    if (!reader.ok() || !in.atEnd())
        return false;
    // Assigned only once the fields are read and no byte is left, so a refused input leaves the
    // caller's message as it was.
    out = Message(std::move(body));
    return true;
}

struct DecoderEntry
{
    MsgType type;
    Decoder decode;
};

template<class... Body>
constexpr auto decoderTable(BodyList<Body...>)
{
    std::array<DecoderEntry, sizeof...(Body)> table{DecoderEntry{Body::Type, &decodeBody<Body>}...};
    // decoderFor searches by halves and needs this order; the lists themselves may be in any
    // order.
    std::sort(table.begin(), table.end(), [](const DecoderEntry &a, const DecoderEntry &b) {
        return a.type < b.type;
    });
    return table;
}

constexpr auto Decoders = decoderTable(AllBodies{});

Decoder decoderFor(MsgType type)
{
    const auto it = std::lower_bound(Decoders.begin(),
                                     Decoders.end(),
                                     type,
                                     [](const DecoderEntry &e, MsgType t) { return e.type < t; });
    // The search stops at the first type not below the wanted one: with types 1 and 5, looking for
    // 3 lands on 5, hence the comparison.
    return it != Decoders.end() && it->type == type ? it->decode : nullptr;
}

} // namespace

const Message &yesReply()
{
    // Static because the lasting message only points at it.
    static const msg::Reply body{.ok = true};
    static const Message yes = Message::lasting(body);
    return yes;
}

const Message &noReply()
{
    static const msg::Reply body{.ok = false};
    static const Message no = Message::lasting(body);
    return no;
}

Message reply(bool ok, int64_t result)
{
    if (result == 0)
        return reply(ok);
    return msg::Reply{.ok = ok, .result = result};
}

Message lineCut()
{
    return msg::Reply{.ok = false, .lineCut = true};
}

std::string encodeMessage(const Message &message)
{
    std::string out;
    out.reserve(message.approximateSize() + 8);
    ByteWriter w(out);
    w.u8(WireVersion);
    w.u16(message.type());
    // A default-made message has no operations and encodes as version and type 0 alone.
    if (message.m_ops)
        message.m_ops->encode(message.bodyAddress(), w);
    return out;
}

bool decodeMessage(std::string_view bytes, Message &message)
{
    if (bytes.size() > limits::MessageBytes)
        return false;
    ByteReader r(bytes);
    uint8_t version = 0;
    uint16_t type = 0;
    if (!r.u8(version) || version != WireVersion || !r.u16(type))
        return false;
    const Decoder decode = decoderFor(type);
    return decode && decode(r, message);
}

} // namespace pramox
