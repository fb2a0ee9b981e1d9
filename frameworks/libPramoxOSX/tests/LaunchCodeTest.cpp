/*
 * Checks how a launch code, a fixed prefix followed by key=value pairs, becomes class, user, name
 * and role. Values are percent-decoded and must then be valid, and a single bad part refuses the
 * whole code. The helpers that encode and decode the values are checked by a round trip.
 */
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"

#include <gtest/gtest.h>

using pramox::parseLaunchCode;

TEST(LaunchCodeTest, ReadsClassUserNameAndRole)
{
    const auto code = parseLaunchCode(
        "vantixorva?class=1001&user=2001&name=Ann%20Lee&role=teacher&classname=%E6%95%B0%E5%AD%A6");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->classId, 1001);
    EXPECT_EQ(code->userId, 2001);
    EXPECT_EQ(code->name, "Ann Lee");
    EXPECT_EQ(code->role, UserRole::Teacher);
    EXPECT_EQ(code->className, "数学");
    // The code has no client key, so this is the default.
    EXPECT_EQ(code->clientType, ClientType::Mac);
}

TEST(LaunchCodeTest, MapsRolesToRoleBits)
{
    const struct
    {
        const char *role;
        // A student has no role bit at all, so 0 is a valid result and not a sign of failure.
        int32_t bits;
    } cases[]
        = {{"teacher", UserRole::Teacher}, {"assistant", UserRole::Assistant}, {"student", 0}};
    for (const auto &c : cases) {
        const auto code
            = parseLaunchCode(std::string("vantixorva?class=1&user=2&name=A&role=") + c.role);
        ASSERT_TRUE(code) << c.role;
        EXPECT_EQ(code->role, c.bits) << c.role;
    }
}

TEST(LaunchCodeTest, KeysInAnyOrderAndUnknownKeysIgnored)
{
    // token is skipped as unknown, while client is optional but understood: 7 gives Ipad.
    const auto code
        = parseLaunchCode("vantixorva?role=student&token=x&name=Bo&user=7&class=9&client=7");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->userId, 7);
    EXPECT_EQ(code->classId, 9);
    EXPECT_EQ(code->clientType, ClientType::Ipad);
}

TEST(LaunchCodeTest, RefusesMalformedCodes)
{
    const std::string good = "class=1&user=2&name=A&role=student";
    // Most entries differ from a good code in one place, so that a refusal points to one rule. The
    // twenty nines do not fit in 64 bits. %FF%FE is well-formed escaping, but the decoded bytes
    // are refused. The 5000 letters sit under an unknown key, so there it is the length that
    // counts, even though the key itself would be ignored.
    const std::string cases[] = {
        "",
        good,                                            // no prefix
        "vantixt://vantixorva?" + good,                  // the whole link, not the code
        "vantixorva" + good,                             // no question mark
        "vantixorva?class=1&user=2&name=A",              // no role
        "vantixorva?class=1&user=2&role=student",        // no name
        "vantixorva?class=1&name=A&role=student",        // no user
        "vantixorva?user=2&name=A&role=student",         // no class
        "vantixorva?class=0&user=2&name=A&role=student", // ids are positive
        "vantixorva?class=-1&user=2&name=A&role=student",
        "vantixorva?class=1x&user=2&name=A&role=student",
        "vantixorva?class=99999999999999999999&user=2&name=A&role=student",
        "vantixorva?class=1&user=2&name=A&role=king",           // unknown role
        "vantixorva?class=1&user=2&name=A&role=student&user=3", // a key twice
        "vantixorva?class=1&user=2&name=%4&role=student",       // broken escape
        "vantixorva?class=1&user=2&name=%zz&role=student",
        "vantixorva?class=1&user=2&name=%FF%FE&role=student", // not UTF-8
        "vantixorva?class=1&user=2&name=a%0Ab&role=student",  // control character
        "vantixorva?class=1&user=2&name=&role=student",
        "vantixorva?class=1&user=2&name=A&role=student&", // empty pair
        "vantixorva?class=1&user=2&name=A&role=student&client=256",
        "vantixorva?class=1&user=2&name=" + std::string(300, 'a') + "&role=student",
        "vantixorva?class=1&user=2&name=A&role=student&pad=" + std::string(5000, 'a'),
    };
    // The message is cut to 80 characters because two entries are hundreds or thousands of
    // characters long.
    for (const auto &c : cases)
        EXPECT_FALSE(parseLaunchCode(c)) << c.substr(0, 80);
}

TEST(LaunchCodeTest, PercentEncodingRoundTrips)
{
    // Holds the characters that have a meaning in a code, &, = and %, besides spaces and
    // multi-byte letters. Left as it is, the & would end the value early.
    const std::string text = "Ann & Bo = 100% 老师";
    std::string decoded;
    ASSERT_TRUE(pramox::percentDecode(pramox::percentEncode(text), decoded));
    EXPECT_EQ(decoded, text);
    // A space becomes %20, not a plus sign.
    EXPECT_EQ(pramox::percentEncode("a b&c"), "a%20b%26c");
}
