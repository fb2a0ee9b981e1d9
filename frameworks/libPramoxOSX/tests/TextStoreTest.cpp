#include "frameworks/libPramoxOSX/src/Text.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using pramox::Text;
using pramox::TextStore;

// A text asked for again is the one the store already keeps, and every copy of it (such as the
// key of each event about a room data item) reads those bytes, on any thread.
TEST(TextStoreTest, OneTextIsKeptOnceAndItsCopiesShareIt)
{
    TextStore store(16, 1024);
    const Text first = store.keep("class.config.auto.record");
    const Text again = store.keep(std::string("class.config.auto.record"));
    const Text other = store.keep("class.config.anno.with.seat");
    EXPECT_EQ(first, "class.config.auto.record");
    EXPECT_EQ(again.str().data(), first.str().data());
    EXPECT_EQ(other, "class.config.anno.with.seat");
    EXPECT_NE(other.str().data(), first.str().data());

    std::vector<Text> copies(3, first);
    copies.push_back(std::move(copies.back()));
    Text assigned;
    assigned = first;
    copies.push_back(assigned);
    const char *seenOnAnotherThread = nullptr;
    std::thread([&] { seenOnAnotherThread = Text(first).str().data(); }).join();
    for (const Text &copy : copies) {
        EXPECT_EQ(copy, "class.config.auto.record");
        EXPECT_EQ(copy.str().data(), first.str().data());
    }
    EXPECT_EQ(seenOnAnotherThread, first.str().data());
}

// Past either bound the store keeps nothing more: the text it answers reads the same, and asking
// again gives a text of its own. What it kept before stays kept.
TEST(TextStoreTest, PastItsBoundsTheStoreHandsOutPlainTexts)
{
    struct Case
    {
        const char *name;
        std::size_t mostTexts;
        std::size_t mostBytes;
    };
    const Case cases[] = {
        {"too many texts", 2, 1024},
        {"too many bytes", 100, 12}, // "first" and "second" fill 11 of the 12 bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextStore store(c.mostTexts, c.mostBytes);
        const Text first = store.keep("first");
        const Text second = store.keep("second");
        const Text third = store.keep("third");
        const Text thirdAgain = store.keep("third");
        EXPECT_EQ(third, "third");
        EXPECT_EQ(thirdAgain, "third");
        EXPECT_NE(thirdAgain.str().data(), third.str().data());
        EXPECT_EQ(store.keep("first").str().data(), first.str().data());
        EXPECT_EQ(store.keep("second").str().data(), second.str().data());
    }
}
