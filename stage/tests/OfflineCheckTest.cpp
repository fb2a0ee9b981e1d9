#include "stage/OfflineCheck.h"

#include <QSignalSpy>

#include <set>

#include <gtest/gtest.h>

// A user shown without a record is reported offline 3.0 s later only if the record is still
// missing then.
TEST(OfflineCheckTest, AUserStillWithoutARecordAfterThreeSecondsIsOffline)
{
    std::set<int64_t> inRoom;
    OfflineCheck check([&](int64_t id) { return inRoom.count(id) > 0; });
    QSignalSpy offline(&check, &OfflineCheck::userOffline);

    check.start(7);
    EXPECT_TRUE(check.timer()->isActive());
    EXPECT_TRUE(check.timer()->isSingleShot());
    EXPECT_EQ(check.timer()->interval(), 3000);
    check.check();
    ASSERT_EQ(offline.count(), 1);
    EXPECT_EQ(offline[0][0].value<int64_t>(), 7);
    EXPECT_FALSE(check.timer()->isActive());

    check.start(8);
    inRoom.insert(8); // the record arrived within the 3 s
    check.check();
    EXPECT_EQ(offline.count(), 1);
}
