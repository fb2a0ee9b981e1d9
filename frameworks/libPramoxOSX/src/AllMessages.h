#pragma once

#include "frameworks/libPramoxOSX/src/AudioMessages.h"
#include "frameworks/libPramoxOSX/src/ClassMessages.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <algorithm>
#include <array>

// Every message body the codec knows. Each area's list goes in here once. Type numbers come in
// blocks of 500, one per area; inside a block, +1..+99 are answers, +100..+299 requests and
// +300..+499 events. Blocks taken:
//   0     the class (Message.h, ClassMessages.h)
//   500   documents, whiteboards and annotations (DocMessages.h)
//   1000  cameras, levels, media files and screen shares (MediaMessages.h)
//   2500  the class's sound (AudioMessages.h)

namespace pramox {

namespace detail {

template<class... Lists>
struct JoinBodies;
template<class... A>
struct JoinBodies<BodyList<A...>>
{
    using type = BodyList<A...>;
};
template<class... A, class... B, class... Rest>
struct JoinBodies<BodyList<A...>, BodyList<B...>, Rest...>
{
    using type = typename JoinBodies<BodyList<A..., B...>, Rest...>::type;
};

template<class... Body>
constexpr bool typesUnique(BodyList<Body...>)
{
    std::array<MsgType, sizeof...(Body)> numbers{Body::Type...};
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()
           && numbers.front() != 0;
}

} // namespace detail

using AllBodies = detail::
    JoinBodies<msg::ClassBodies, msg::DocBodies, msg::MediaBodies, msg::AudioBodies>::type;

static_assert(detail::typesUnique(AllBodies{}), "two message bodies share a type number");

// What a type number stands for, by the blocks above: the answer to a request, a request, or
// (neither) an event. A line tells answers from events by this.
constexpr MsgType AreaBlock = 500;
constexpr bool isAnswer(MsgType type)
{
    return type % AreaBlock >= 1 && type % AreaBlock < 100;
}
constexpr bool isRequest(MsgType type)
{
    return type % AreaBlock >= 100 && type % AreaBlock < 300;
}

} // namespace pramox
