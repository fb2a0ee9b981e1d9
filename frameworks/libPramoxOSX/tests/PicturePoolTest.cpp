#include "frameworks/libPramoxOSX/src/PicturePool.h"

#include <thread>

#include <gtest/gtest.h>

// Pooled pictures: a buffer let go serves the next picture, the pool keeps only a few, and a
// picture outlives its pool.

TEST(PicturePoolTest, APictureLetGoLendsItsBufferToTheNextOne)
{
    pramox::PicturePool pool;
    auto first = pool.take(640, 480);
    ASSERT_EQ(first->bytes.size(), 640u * 480 * 2);
    first->bytes[0] = 7;
    const uint8_t *buffer = first->bytes.data();
    first.reset();
    EXPECT_EQ(pool.waiting(), 1u);

    // The same buffer, the size asked for, whatever was written before.
    const auto again = pool.take(640, 480);
    EXPECT_EQ(again->bytes.data(), buffer);
    EXPECT_EQ(pool.waiting(), 0u);
    EXPECT_EQ(again->width, 640);
    EXPECT_EQ(again->coding, pramox::PictureCoding::Packed422);

    // A smaller picture fits a larger buffer; a larger one gets a buffer of its own.
    const auto held = again;
    std::shared_ptr<const pramox::Picture> small;
    {
        auto larger = pool.take(1920, 1080);
        const uint8_t *largeBuffer = larger->bytes.data();
        larger.reset();
        small = pool.take(320, 240);
        EXPECT_EQ(small->bytes.data(), largeBuffer);
        EXPECT_EQ(small->bytes.size(), 320u * 240 * 2);
    }
}

TEST(PicturePoolTest, ThePoolKeepsAFewBuffersAndAPictureMayOutliveIt)
{
    auto pool = std::make_unique<pramox::PicturePool>();
    std::vector<std::shared_ptr<pramox::Picture>> pictures;
    for (std::size_t i = 0; i < pramox::PicturePool::Kept + 3; ++i)
        pictures.push_back(pool->take(64, 32));
    pictures.clear();
    EXPECT_EQ(pool->waiting(), pramox::PicturePool::Kept);

    // Let go on another thread after the pool has gone: the buffer is freed there.
    auto last = pool->take(64, 32);
    pool.reset();
    std::thread([picture = std::move(last)]() mutable { picture.reset(); }).join();
}
