#include "participants/HandupModel.h"
#include "participants/HandupSeats.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// A room that hands over its participant list, answers from a list of seated ids and keeps what
// it was asked to seat.
struct ScriptedSeats : HandupSeats
{
    QList<std::shared_ptr<RoomUserInfo>> users;
    QList<int64_t> seated;
    QList<int64_t> asked;

    QList<std::shared_ptr<RoomUserInfo>> userListArray() const override { return users; }

    bool userWhoOnAsker(const UserInfo *user) const override
    {
        return user && seated.contains(user->m_userId);
    }
    void userListWantGoRostrumOrAskView(const QVariantList &rows) override
    {
        for (const QVariant &row : rows)
            asked.append(row.toMap().value("userId").toLongLong());
    }
};

class HandupModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            int64_t id;
            const char *name;
            int32_t role;
            uint32_t status;
        } users[] = {
            {1, "王老师", UserRole::Teacher, UserStatus::HandRaised},
            {7, "小明", 0, UserStatus::HandRaised},
            {8, "小红", 0, 0},
            {9, "小刚", 0, UserStatus::HandRaised | UserStatus::HasMicrophone},
        };
        for (const auto &u : users) {
            UserInfo record;
            record.m_userId = u.id;
            record.m_name = u.name;
            record.m_role = u.role;
            record.m_status = u.status;
            seats.users.append(RoomUserInfo::userInfoWithData(&record));
        }
    }

    ScriptedSeats seats;
};

} // namespace

// One row per student with a raised hand, in list order; the seats say who already sits, and
// seating all asks only for the others.
TEST_F(HandupModelTest, TheSeatsAnswerWhoSitsAndSeatTheOthers)
{
    seats.seated = {9};
    HandupModel model(&seats);

    ASSERT_EQ(model.userInfoList().size(), 2);
    EXPECT_EQ(model.userInfoList().at(0).userId, 7);
    EXPECT_EQ(model.userInfoList().at(0).userName, "小明");
    EXPECT_FALSE(model.userInfoList().at(0).isOn);
    EXPECT_EQ(model.userInfoList().at(1).userId, 9);
    EXPECT_TRUE(model.userInfoList().at(1).isOn);
    EXPECT_EQ(HandupModel::getHandupCount(&seats), 2);

    model.allGoRostrum();
    EXPECT_EQ(seats.asked, QList<int64_t>{7});
}

// Without the room there is no participant list: no rows, no raised hands, nobody to seat.
TEST_F(HandupModelTest, WithoutTheRoomThereAreNoRowsAndNobodyIsSeated)
{
    HandupModel model;
    EXPECT_TRUE(model.userInfoList().isEmpty());
    EXPECT_EQ(HandupModel::getHandupCount(nullptr), 0);
    model.allGoRostrum(); // nothing to ask, nothing happens
    EXPECT_TRUE(seats.asked.isEmpty());
}
