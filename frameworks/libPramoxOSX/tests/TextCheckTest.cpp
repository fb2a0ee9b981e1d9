#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <string>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

struct TextCase
{
    const char *name;
    std::string text;
    bool clean;     // as one line
    bool multiline; // as text that may hold line breaks
};

} // namespace

// Every kind of byte the clean-text check tells apart, on its own and among plain text.
TEST(TextCheckTest, CleanTextByKindOfByte)
{
    const TextCase cases[] = {
        {"empty", "", true, true},
        {"plain", "class.config.auto.record", true, true},
        {"long plain", std::string(300, 'k'), true, true},
        {"Chinese", "本机线路", true, true},
        {"line feed", "a\nb", false, true},
        {"carriage return", "a\rb", false, true},
        {"tab", "a\tb", false, true},
        {"other control",
         "a\x01"
         "b",
         false,
         false},
        {"escape at the end", "abc\x1b", false, false},
        {"zero byte", std::string("a\0b", 3), false, false},
        {"delete", "a\x7f", false, false},
        {"lone continuation byte", "a\x80", false, false},
        {"overlong slash", "\xc0\xaf", false, false},
        {"surrogate", "\xed\xa0\x80", false, false},
        {"cut sequence", "\xe6\x9c", false, false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false, false},
        {"control after Chinese", "本\x02", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isCleanText(c.text, false), c.clean) << c.name;
        EXPECT_EQ(isCleanText(c.text, true), c.multiline) << c.name;
    }
}

TEST(TextCheckTest, KeysAreShortCleanAndNotEmpty)
{
    EXPECT_TRUE(validKey("chat.mode"));
    EXPECT_TRUE(validKey(std::string(limits::KeyBytes, 'k')));
    EXPECT_FALSE(validKey(std::string(limits::KeyBytes + 1, 'k')));
    EXPECT_FALSE(validKey(""));
    EXPECT_FALSE(validKey("chat\nmode"));
}
