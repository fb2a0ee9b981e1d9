/*
 * Checks three small tool models without any window: the reading of integers from command text,
 * the countdown clock and the parsing of draw results. The tests share no state, and much of their
 * weight is on malformed or extreme input, which must give a defined value.
 */
#include "tools/CountDownClock.h"
#include "tools/CountDownCommand.h"
#include "tools/DrawDataModel.h"

#include <limits>

#include <gtest/gtest.h>

// Texts read as integers the way the command senders' texts are read.
TEST(ToolModelsTest, CommandTextsReadAsIntegers)
{
    // Reading skips leading blanks, takes a sign only directly before a digit and stops at the
    // first other character, so "  7s" gives 7 and "- 1" gives 0. Values out of range stop at the
    // int64_t limits instead of wrapping.
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    const struct
    {
        const char *text;
        int64_t value;
    } cases[] = {
        {"42", 42},
        {"  7s", 7},
        {"+3", 3},
        {"-15", -15},
        {"", 0},
        {"abc", 0},
        {"- 1", 0},
        {"9223372036854775807", largest},
        {"99999999999999999999999", largest},
        {"-99999999999999999999999", smallest},
        {"１２", 0}, // full-width digits are no decimal digits here
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountDownCommand::integerValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ToolModelsTest, TheClockCountsDownAndStopsAtZero)
{
    CountDownClock clock;
    EXPECT_EQ(clock.remaining(), 60);
    // From 2, the first tick leaves 1 and returns false; the second reaches 0, returns true and
    // stops the clock. Later ticks return false, so the end is reported once.
    clock.start(2);
    EXPECT_FALSE(clock.tick());
    EXPECT_TRUE(clock.tick());
    EXPECT_FALSE(clock.running());
    EXPECT_FALSE(clock.tick());
    EXPECT_EQ(clock.remaining(), 0);

    EXPECT_EQ(CountDownClock::format(0), "00:00");
    EXPECT_EQ(CountDownClock::format(75), "01:15");
    EXPECT_EQ(CountDownClock::format(-5), "00:00");
    // A million seconds is 16666 minutes, more than two digits hold, so the text stays at its
    // largest value.
    EXPECT_EQ(CountDownClock::format(1'000'000), "99:59");
}

TEST(ToolModelsTest, DrawResultsReadOnlyJsonListsOfUsers)
{
    const struct
    {
        const char *info;
        QStringList names;
    } cases[] = {
        {R"([{"name":"小明","id":"12"},{"name":"小红","id":13}])", {"小明", "小红"}},
        {"[]", {}},
        {"", {}},
        {"not json", {}},
        {R"({"name":"小明"})", {}},
        {R"([1, "x", null, {"name":"小刚"}])", {"小刚"}},
    };
    // A root that is not an array gives no entries, and array elements that are not objects are
    // skipped.
    for (const auto &c : cases) {
        LotteryDataModel model;
        model.resultDataFromInfo(QString::fromUtf8(c.info));
        QStringList names;
        for (const DrawDataModel::Entry &entry : model.resultArray())
            names.append(entry.name);
        EXPECT_EQ(names, c.names) << c.info;
        EXPECT_EQ(model.resultCount(), c.names.size());
    }
    LotteryDataModel numbered;
    numbered.resultDataFromInfo(R"([{"name":"小红","id":13}])");
    // An id sent as a JSON number is kept as text.
    EXPECT_EQ(numbered.resultArray().value(0).id, "13");
}
