/*
 * Checks the seat-list functions on texts that are easy to misread: null, empty, with stray
 * commas, with ids that contain one another, and with numbers beyond 64 bits.
 */
#include "roomstate/SeatList.h"

#include <limits>

#include <gtest/gtest.h>

TEST(SeatListTest, CountsTheUsersActuallySeated)
{
    const struct
    {
        QString list;
        int seats;
    } cases[] = {
        {QString(), 0},
        {QString(""), 0},
        {"7", 1},
        {"7,9", 2},
        {",7,,9,", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SeatList::seatCount(c.list), c.seats) << c.list.toStdString();
}

TEST(SeatListTest, MembershipIsByExactEntry)
{
    EXPECT_FALSE(SeatList::contains("112,5", 12));
    EXPECT_FALSE(SeatList::contains("1,125", 12));
    EXPECT_TRUE(SeatList::contains("112,12", 12));
    // User 0 is the telling id here: userIds() reads an empty entry as 0, yet that must not make
    // user 0 count as seated.
    EXPECT_FALSE(SeatList::contains(QString(), 0));
    EXPECT_FALSE(SeatList::contains("", 0));
}

TEST(SeatListTest, EchoedEntriesReadAsIdsAndAnEmptyListAsOneZero)
{
    EXPECT_EQ(SeatList::userIds(""), QList<int64_t>{0});
    // "x" has no leading digit and gives 0, while "12abc" is read up to its first letter.
    EXPECT_EQ(SeatList::userIds("3,x,12abc"), (QList<int64_t>{3, 0, 12}));
    EXPECT_EQ(SeatList::appending("", 7), "7");
    EXPECT_EQ(SeatList::appending("7", 9), "7,9");
}

TEST(SeatListTest, LeadingIntegerSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(SeatList::leadingInteger(" 42 minutes"), 42);
    EXPECT_EQ(SeatList::leadingInteger("-9223372036854775808"),
              std::numeric_limits<int64_t>::min());
    // Twenty nines exceed the 64-bit maximum of about 9.2 times 10 to the 18th.
    EXPECT_EQ(SeatList::leadingInteger("99999999999999999999"),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SeatList::leadingInteger("abc"), 0);
}

// Taking a user off matches the exact id and keeps the others in order; stray empty entries go.
TEST(SeatListTest, RemovingTakesTheUserOffByIdAlone)
{
    const struct
    {
        QString list;
        int64_t userId;
        QString left;
    } cases[] = {
        {"7,9,12", 9, "7,12"},
        {"7", 7, ""},
        {"112,12,5", 12, "112,5"},
        {"7,9", 8, "7,9"},
        {",7,,9,", 7, "9"},
        {QString(), 7, ""},
    };
    // Qt compares a null and an empty text as equal, so the rows expecting "" accept either.
    for (const auto &c : cases)
        EXPECT_EQ(SeatList::removing(c.list, c.userId), c.left) << c.list.toStdString();
}
