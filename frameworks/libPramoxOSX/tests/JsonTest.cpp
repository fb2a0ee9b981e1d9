/*
 * Checks the JSON reader on nested values and on text it must refuse as a whole, then the string
 * writer, whose output is read back by the same parser.
 */
#include "frameworks/libPramoxOSX/src/Json.h"

#include <gtest/gtest.h>

using pramox::JsonValue;
using pramox::parseJson;

TEST(JsonTest, ReadsNestedValues)
{
    const auto v
        = parseJson(R"([{"name": "Ann \u00e9\n", "id": "12"}, {"id": 13, "ok": true}, null])");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->array.size(), 3u);
    EXPECT_EQ(v->array[0].find("name")->string, "Ann é\n");
    // integer() reads the quoted "12" as well as the bare 13 below, and text() also turns a number
    // into its digits.
    EXPECT_EQ(v->array[0].find("id")->integer(), 12);
    EXPECT_EQ(v->array[1].find("id")->integer(), 13);
    EXPECT_EQ(v->array[1].find("id")->text(), "13");
    EXPECT_TRUE(v->array[1].find("ok")->boolean);
    EXPECT_EQ(v->array[2].kind, JsonValue::Kind::Null);
}

TEST(JsonTest, RefusesWhatIsNotOneJsonValue)
{
    // Among these are a raw line break inside a string, half of a surrogate pair, and a byte that
    // is not UTF-8.
    const char *cases[] = {"",
                           "[",
                           "[1,]",
                           "{\"a\" 1}",
                           "[1] 2",
                           "\"\\x\"",
                           "tru",
                           "[\"a\nb\"]",
                           "\"\\ud800\"",
                           "\xff",
                           "nan"};
    for (const char *c : cases)
        EXPECT_FALSE(parseJson(c)) << c;
    // The brackets balance, so it is the depth of 100 that is refused.
    EXPECT_FALSE(parseJson(std::string(100, '[') + std::string(100, ']')));
}

TEST(JsonTest, WritesEscapedStrings)
{
    std::string out;
    pramox::appendJsonString(out, "a\"b\\c\n\x01");
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(parseJson(out)->string, "a\"b\\c\n\x01");
}
