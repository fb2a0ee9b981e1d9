#pragma once

// Everything that passes between a client and the class service. Requests go from a client to
// the service and get one answer each (a msg::Reply unless the request names another); events go
// from the service into a client's queue.
//
// A Message is a type and an immutable body: one struct per request, answer and event, with
// named fields. A message is cheap to copy: copies share the body, so one event made by the
// service reaches every client's queue without being copied or allocated again. Bodies are made
// in storage that is used again (BodyPool.h), and text fields that the service repeats from what
// it stores can share those bytes (Text.h).
//
// How to add a request or an event:
//  1. Write its body in the message header of its area (ClassMessages.h for the class's own;
//     a new area takes a file of its own, e.g. MediaMessages.h, and a free block of type
//     numbers, listed in AllMessages.h):
//
//        struct SetThing
//        {
//            static constexpr MsgType Type{190};
//            int64_t userId = 0;
//            std::string name{};
//            void fields(auto &v) { v(userId, name); }
//        };
//
//     Every field is listed once in fields(): the same list encodes, decodes and sizes it, so
//     the two directions cannot drift. Fields may be bool, integers, enums, float, std::string,
//     std::vector / std::list of fields, std::pair of fields, the records with a codec in
//     RecordCodec.h (UserInfo, LayoutInfo, CVoteGroup, CPraiseUserInfo, CPraiseInfo) and structs
//     that have a fields() of their own. Give every field a default value (= 0, = false, {}).
//  2. Add the struct to its area's list (ClassBodies in ClassMessages.h, or the new area's list,
//     which goes into AllBodies in AllMessages.h). The build refuses a type number used twice.
//  3. Make one: Message request = msg::SetThing{.userId = id, .name = name};
//     Read one: switch (message.type()) { case msg::SetThing::Type: {
//                   const auto &thing = message.as<msg::SetThing>(); … } }
//     The service answers a request with msg::Reply (reply(ok, result), or with a text
//     msg::Reply{.ok = true, .text = …}); the client delivers an event in the switch of
//     EventDelivery.cpp.
//  4. Decoding refuses truncated bytes, trailing bytes, unknown types and anything larger than
//     limits::MessageBytes; the service still checks every value (sizes, ranges, rights).

#include "frameworks/libPramoxOSX/src/BodyPool.h"
#include "frameworks/libPramoxOSX/src/MessageFields.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pramox {

// The number of a message's type; each body names its own (Body::Type). 0 is no message.
using MsgType = uint16_t;

template<class Body>
concept MessageBody = requires(Body &body, FieldSize &size)
{
    {
        Body::Type
        } -> std::convertible_to<MsgType>;
    body.fields(size);
};

// What a message does with its body without knowing its type.
template<class... Body>
struct BodyList
{};

struct BodyOps
{
    void (*encode)(const void *body, ByteWriter &out);
    std::size_t (*size)(const void *body);
    std::shared_ptr<const void> (*copy)(const void *body);
};

template<MessageBody Body>
inline constexpr BodyOps bodyOpsOf = {
    // The writer and the size only read the fields; fields() is not const because the reader
    // fills them. An empty body has no object.
    [](const void *body, ByteWriter &out) {
        if constexpr (!std::is_empty_v<Body>) {
            FieldWriter writer(out);
            const_cast<Body *>(static_cast<const Body *>(body))->fields(writer);
        }
    },
    [](const void *body) -> std::size_t {
        if constexpr (std::is_empty_v<Body>) {
            return 0;
        } else {
            FieldSize size;
            const_cast<Body *>(static_cast<const Body *>(body))->fields(size);
            return size.bytes;
        }
    },
    [](const void *body) -> std::shared_ptr<const void> {
        if constexpr (std::is_empty_v<Body>)
            return nullptr;
        else
            return std::allocate_shared<const Body>(BodyAllocator<Body>(),
                                                    *static_cast<const Body *>(body));
    },
};

class Message
{
public:
    Message() = default;
    // Any body makes a message of its type.
    template<MessageBody Body>
    Message(Body body)
        : m_type(Body::Type)
        , m_ops(&bodyOpsOf<Body>)
    {
        if constexpr (!std::is_empty_v<Body>) {
            m_size = static_cast<uint32_t>(bodyOpsOf<Body>.size(&body));
            m_body = std::allocate_shared<const Body>(BodyAllocator<Body>(), std::move(body));
        }
    }

    // A message over a body it does not own, for a request that is answered before the body
    // goes (the client's calls to the service). It saves making a shared body per request; any
    // copy of it owns a copy of the body, so only this message depends on the body's lifetime.
    template<MessageBody Body>
    static Message referring(const Body &body)
    {
        return Message(body, !std::is_empty_v<Body>);
    }

    // A message over a body that lasts as long as the program (the shared bare replies): its
    // copies share the body without counting references.
    template<MessageBody Body>
    static Message lasting(const Body &body)
    {
        return Message(body, false);
    }

    // Copying or moving a referring message copies its body: the body may not outlive the call
    // it was made for.
    Message(const Message &other)
        : m_type(other.m_type)
        , m_size(other.m_size)
        , m_ops(other.m_ops)
        , m_body(other.m_borrowed ? other.m_ops->copy(other.bodyAddress()) : other.m_body)
    {}
    Message(Message &&other) noexcept
        : m_type(other.m_type)
        , m_size(other.m_size)
        , m_ops(other.m_ops)
        , m_body(other.m_borrowed ? other.m_ops->copy(other.bodyAddress())
                                  : std::move(other.m_body))
    {}
    Message &operator=(const Message &other)
    {
        if (this != &other)
            *this = Message(other);
        return *this;
    }
    Message &operator=(Message &&other) noexcept
    {
        if (other.m_borrowed)
            return *this = Message(other);
        m_type = other.m_type;
        m_borrowed = false;
        m_size = other.m_size;
        m_ops = other.m_ops;
        m_body = std::move(other.m_body);
        return *this;
    }
    ~Message() = default;

    MsgType type() const { return m_type; }
    // Whether both are copies of one message (they share its body): their bytes are the same.
    bool sameAs(const Message &other) const
    {
        return m_type == other.m_type && m_body && m_body == other.m_body;
    }

    // The body when the message is of that type, else null.
    template<MessageBody Body>
    const Body *find() const
    {
        if (m_type != Body::Type)
            return nullptr;
        if constexpr (std::is_empty_v<Body>) {
            static const Body none{};
            return &none;
        } else {
            return static_cast<const Body *>(m_body.get());
        }
    }

    // The body of a message known to be of that type (after a switch on type()).
    template<MessageBody Body>
    const Body &as() const
    {
        const Body *body = find<Body>();
        assert(body);
        if (body)
            return *body;
        static const Body none{};
        return none;
    }

    // Rough size on the wire, for the bandwidth figures.
    std::size_t approximateSize() const { return 3 + m_size; }

private:
    // A message whose body pointer has no owner: the caller keeps the body alive.
    template<MessageBody Body>
    Message(const Body &body, bool borrowed)
        : m_type(Body::Type)
        , m_borrowed(borrowed)
        , m_ops(&bodyOpsOf<Body>)
    {
        if constexpr (!std::is_empty_v<Body>) {
            m_size = static_cast<uint32_t>(bodyOpsOf<Body>.size(&body));
            m_body = std::shared_ptr<const void>(std::shared_ptr<const void>(), &body);
        }
    }

    const void *bodyAddress() const { return m_body.get(); }

    MsgType m_type = 0;
    bool m_borrowed = false; // the body belongs to the caller of referring()
    uint32_t m_size = 0;     // of the body, counted once when it is made
    const BodyOps *m_ops = nullptr;
    std::shared_ptr<const void> m_body;

    friend std::string encodeMessage(const Message &message);
};

namespace msg {

// The answer to most requests: whether the service did it, and a result where the request has
// one (a number or a text).
struct Reply
{
    static constexpr MsgType Type{1};
    bool ok = false;
    int64_t result = 0;
    std::string text{};
    // The service no longer knows the client's connection.
    bool lineCut = false;
    void fields(auto &v) { v(ok, result, text, lineCut); }
};

} // namespace msg

// The bare replies, made once: their copies share them without counting references.
const Message &yesReply();
const Message &noReply();

// A reply with only a flag (and an optional number). Most requests answer a bare yes or no, which
// costs a copy of a shared reply.
inline Message reply(bool ok)
{
    return ok ? yesReply() : noReply();
}
Message reply(bool ok, int64_t result);

// Whether an answer is a reply that says done.
inline bool replyOk(const Message &answer)
{
    const msg::Reply *r = answer.find<msg::Reply>();
    return r && r->ok;
}

// The reply to a client whose connection the service no longer has.
Message lineCut();
inline bool isLineCut(const Message &answer)
{
    const msg::Reply *r = answer.find<msg::Reply>();
    return r && !r->ok && r->lineCut;
}

// Bytes for a socket, and back. Decoding refuses anything malformed or larger than the limits.
std::string encodeMessage(const Message &message);
bool decodeMessage(std::string_view bytes, Message &message);

} // namespace pramox
