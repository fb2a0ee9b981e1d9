#include "frameworks/libPramoxOSX/src/Message.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

namespace pramox {

namespace {
constexpr uint8_t WireVersion = 1;
}

std::size_t Message::approximateSize() const
{
    std::size_t size = 48 + record.size() + list.size() * 8;
    for (const auto &t : text)
        size += t.size();
    for (const auto &t : texts)
        size += 4 + t.size();
    for (const auto &[key, value] : map)
        size += 8 + key.size() + value.size();
    return size;
}

Message reply(bool ok, int64_t result)
{
    Message message(MsgType::Reply);
    message.num[0] = ok ? 1 : 0;
    message.num[1] = result;
    return message;
}

Message lineCut()
{
    Message message = reply(false);
    message.num[3] = 1;
    return message;
}

bool isLineCut(const Message &answer)
{
    return answer.type == MsgType::Reply && answer.num[0] == 0 && answer.num[3] == 1;
}

std::string encodeMessage(const Message &message)
{
    std::string out;
    out.reserve(message.approximateSize() + 32);
    ByteWriter w(out);
    w.u8(WireVersion);
    w.u16(static_cast<uint16_t>(message.type));
    for (const int64_t n : message.num)
        w.i64(n);
    for (const auto &t : message.text)
        w.str(t);
    w.u32(static_cast<uint32_t>(message.texts.size()));
    for (const auto &t : message.texts)
        w.str(t);
    w.u32(static_cast<uint32_t>(message.list.size()));
    for (const int64_t n : message.list)
        w.i64(n);
    w.u32(static_cast<uint32_t>(message.map.size()));
    for (const auto &[key, value] : message.map) {
        w.str(key);
        w.str(value);
    }
    w.str(message.record);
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
    Message out(static_cast<MsgType>(type));
    for (int64_t &n : out.num) {
        if (!r.i64(n))
            return false;
    }
    for (auto &t : out.text) {
        if (!r.str(t))
            return false;
    }
    uint32_t count = 0;
    if (!r.count(count, 4))
        return false;
    out.texts.resize(count);
    for (auto &t : out.texts) {
        if (!r.str(t))
            return false;
    }
    if (!r.count(count, 8))
        return false;
    out.list.resize(count);
    for (int64_t &n : out.list) {
        if (!r.i64(n))
            return false;
    }
    if (!r.count(count, 8))
        return false;
    out.map.resize(count);
    for (auto &[key, value] : out.map) {
        if (!r.str(key) || !r.str(value))
            return false;
    }
    if (!r.str(out.record) || !r.atEnd())
        return false;
    message = std::move(out);
    return true;
}

} // namespace pramox
