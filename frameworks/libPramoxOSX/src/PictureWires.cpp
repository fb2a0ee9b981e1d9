/*
 * Caches serialised pictures and finds them by a linear search; its weak references keep no
 * picture alive.
 */
#include "frameworks/libPramoxOSX/src/PictureWires.h"

#include "frameworks/libPramoxOSX/src/Frame.h"

#include <algorithm>

namespace pramox {

WireFrame PictureWires::frameOf(const RoutedFrame &frame)
{
    prune();
    for (const Entry &entry : m_kept) {
        // The picture alone is not the key: the same one routed under another kind, user or share
        // serial gets its own bytes.
        if (entry.kind == frame.kind && entry.userId == frame.userId
            && entry.shareSerial == frame.shareSerial && entry.picture.lock() == frame.picture)
            return entry.wire;
    }
    auto bytes = std::make_shared<std::string>();
    appendPicture(*bytes, frame);
    m_kept.push_back(Entry{frame.picture, frame.kind, frame.userId, frame.shareSerial, bytes});
    return bytes;
}

void PictureWires::prune()
{
    std::erase_if(m_kept, [](const Entry &entry) { return entry.picture.expired(); });
}

std::size_t PictureWires::keptBytes() const
{
    std::size_t bytes = 0;
    for (const Entry &entry : m_kept)
        bytes += entry.wire->capacity();
    return bytes;
}

} // namespace pramox
