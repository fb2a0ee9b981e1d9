#include "video/FrameChanges.h"

#include <QRect>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr QSize Size(8, 6);

// A picture of Size with every byte different from its neighbours.
std::vector<uint8_t> picture()
{
    std::vector<uint8_t> bytes(std::size_t(Size.width()) * std::size_t(Size.height()) * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(16 + i * 7);
    return bytes;
}

// The byte of pixel (x, y); `colour` picks its pair's Cb or Cr byte instead of its Y.
std::size_t byteOf(int x, int y, bool colour = false)
{
    return (std::size_t(y) * std::size_t(Size.width()) + std::size_t(x)) * 2 + (colour ? 1 : 0);
}

} // namespace

// The changed pixels come out as rectangles of whole pixel pairs, a run of changed rows as one.
TEST(FrameChangesTest, ChangedBytesBecomeRectanglesOfWholePixelPairs)
{
    const struct
    {
        const char *name;
        std::vector<std::size_t> changed;
        std::vector<QRect> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one luma byte", {byteOf(3, 2)}, {QRect(2, 2, 2, 1)}},
        {"one colour byte", {byteOf(4, 2, true)}, {QRect(4, 2, 2, 1)}},
        {"a band of rows, as wide as its widest row",
         {byteOf(5, 1), byteOf(2, 2), byteOf(6, 3)},
         {QRect(2, 1, 6, 3)}},
        {"the row's first and last bytes", {0, byteOf(7, 0, true)}, {QRect(0, 0, 8, 1)}},
        {"two bands apart", {byteOf(0, 0), byteOf(7, 5)}, {QRect(0, 0, 2, 1), QRect(6, 5, 2, 1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = picture();
        std::vector<uint8_t> after = before;
        for (const std::size_t at : c.changed)
            after[at] ^= 0x5a;
        FrameChanges changes;
        changes.clear();
        changes.markWhole(Size);
        changes.clear();
        changes.compare(before.data(), after.data(), Size);
        EXPECT_EQ(changes.rectangles(), c.expected);
        EXPECT_EQ(changes.isEmpty(), c.expected.empty());
        EXPECT_FALSE(changes.isWhole());
    }
}

// Changes of several pictures gather until cleared; a picture of another size changes everything.
TEST(FrameChangesTest, ChangesGatherUntilClearedAndANewSizeChangesEverything)
{
    const std::vector<uint8_t> first = picture();
    std::vector<uint8_t> second = first;
    second[byteOf(1, 1)] ^= 1;
    std::vector<uint8_t> third = second;
    third[byteOf(6, 4)] ^= 1;

    FrameChanges gathered;
    gathered.markWhole(Size);
    gathered.clear();
    FrameChanges one;
    one.markWhole(Size);
    one.clear();
    one.compare(first.data(), second.data(), Size);
    gathered.add(one);
    one.clear();
    one.compare(second.data(), third.data(), Size);
    gathered.add(one);
    EXPECT_EQ(gathered.rectangles(), (std::vector<QRect>{QRect(0, 1, 2, 1), QRect(6, 4, 2, 1)}));

    gathered.clear();
    EXPECT_TRUE(gathered.isEmpty());
    EXPECT_EQ(gathered.size(), Size);

    FrameChanges resized;
    resized.markWhole(QSize(4, 2));
    gathered.add(resized);
    EXPECT_TRUE(gathered.isWhole());
    EXPECT_EQ(gathered.rectangles(), std::vector<QRect>{QRect(0, 0, 4, 2)});
    // A comparison of pictures of a size other than the gathered one's counts as all of them.
    gathered.clear();
    gathered.compare(first.data(), first.data(), Size);
    EXPECT_TRUE(gathered.isWhole());
    EXPECT_EQ(gathered.size(), Size);
}
