/*
 * Checks that observers are called by name within the post itself, and that they drop out with the
 * object they were registered for or when removed, even in the middle of a post. Each test has its
 * own center, so nothing carries over.
 */
#include "platform/NotificationCenter.h"

#include <QObject>

#include <memory>

#include <gtest/gtest.h>

TEST(NotificationCenterTest, DeliversSynchronouslyWithUserInfo)
{
    NotificationCenter center;
    QObject observer;
    QVariantMap received;
    int calls = 0;
    center.addObserver(&observer, "AddBroadcastMsg", [&](const QVariantMap &info) {
        received = info;
        ++calls;
    });
    center.postNotificationName("AddBroadcastMsg", {{"msg", "hello"}});
    // Another name with no observer: the count must stay at 1, and the info received before must
    // not be overwritten.
    center.postNotificationName("TeacherSeatUpdate");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received.value("msg").toString(), "hello");
}

TEST(NotificationCenterTest, ObserverVanishesWithItsContext)
{
    NotificationCenter center;
    int calls = 0;
    {
        auto observer = std::make_unique<QObject>();
        center.addObserver(
            observer.get(), "TeacherSeatUpdate", [&](const QVariantMap &) { ++calls; });
        EXPECT_EQ(center.observerCount("TeacherSeatUpdate"), 1);
    }
    // The callback outlives its observer object only if the center keeps it, and then this post
    // would raise the count.
    center.postNotificationName("TeacherSeatUpdate");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount("TeacherSeatUpdate"), 0);
}

TEST(NotificationCenterTest, ObserverMayRemoveItselfWhileCalled)
{
    NotificationCenter center;
    QObject first;
    QObject second;
    int firstCalls = 0;
    int secondCalls = 0;
    center.addObserver(&first, "VoteListRefreshNoti", [&](const QVariantMap &) {
        ++firstCalls;
        center.removeObserver(&first);
        // The second observer is removed while the post that would reach it is still under way, so
        // the center must look again before each call.
        center.removeObserver(&second, "VoteListRefreshNoti");
    });
    center.addObserver(&second, "VoteListRefreshNoti", [&](const QVariantMap &) { ++secondCalls; });
    center.postNotificationName("VoteListRefreshNoti");
    // The second post shows that the removal lasts: the first count stays at 1.
    center.postNotificationName("VoteListRefreshNoti");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0); // removed by the first before its turn came
}
