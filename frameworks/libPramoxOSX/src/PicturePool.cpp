/*
 * Lends out pictures from a small free list and gets them back through the shared pointer's
 * deleter, which holds the store only weakly and so does not prolong its life.
 */
#include "frameworks/libPramoxOSX/src/PicturePool.h"

namespace pramox {

PicturePool::PicturePool()
    : m_store(std::make_shared<Store>())
{}

std::shared_ptr<Picture> PicturePool::take(int32_t width, int32_t height)
{
    // Two bytes a pixel: 640 by 480 needs 614400.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2;
    std::unique_ptr<Picture> picture;
    {
        std::lock_guard lock(m_store->mutex);
        // The most recently returned buffer is the warmest.
        for (auto it = m_store->free.rbegin(); it != m_store->free.rend(); ++it) {
            if ((*it)->bytes.capacity() >= size) {
                picture = std::move(*it);
                // A reverse iterator's base() lies one element further on, so it is advanced first
                // to erase the very slot just emptied.
                m_store->free.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!picture)
        picture = std::make_unique<Picture>();
    // Within the capacity the bytes are neither moved nor written.
    picture->bytes.resize(size);
    picture->width = width;
    picture->height = height;
    picture->coding = PictureCoding::Packed422;
    picture->keyFrame = false;
    picture->sequence = 0;
    const std::weak_ptr<Store> store = m_store;
    return std::shared_ptr<Picture>(picture.release(), [store](Picture *done) {
        // Owned before locking, so a picture that is not kept is freed after the mutex is
        // released.
        std::unique_ptr<Picture> owned(done);
        if (const auto alive = store.lock()) {
            std::lock_guard lock(alive->mutex);
            if (alive->free.size() < Kept)
                alive->free.push_back(std::move(owned));
        }
    });
}

std::size_t PicturePool::waiting() const
{
    std::lock_guard lock(m_store->mutex);
    return m_store->free.size();
}

} // namespace pramox
