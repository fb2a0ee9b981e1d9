#include "participants/HandupModel.h"
#include "participants/HandupSeats.h"
#include "tools/ToolBoxDataManager.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Seats that answer from a list of seated ids and keep what they were asked to seat.
struct ScriptedSeats : HandupSeats
{
    QList<int64_t> seated;
    QList<int64_t> asked;

    bool userWhoOnAsker(const UserInfo *user) const override
    {
        return user && seated.contains(user->m_userId);
    }
    void userListWantGoRostrumOrAskView(const QVariantList &users) override
    {
        for (const QVariant &row : users)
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
        ToolBoxDataManager::UserList list;
        for (const auto &u : users) {
            UserInfo record;
            record.m_userId = u.id;
            record.m_name = u.name;
            record.m_role = u.role;
            record.m_status = u.status;
            list.append(RoomUserInfo::userInfoWithData(&record));
        }
        ToolBoxDataManager::sharedInstance()->setUserList(list);
    }
    void TearDown() override { ToolBoxDataManager::sharedInstance()->setUserList({}); }
};

} // namespace

// One row per student with a raised hand, in list order; the seats say who already sits, and
// seating all asks only for the others.
TEST_F(HandupModelTest, TheSeatsAnswerWhoSitsAndSeatTheOthers)
{
    ScriptedSeats seats;
    seats.seated = {9};
    HandupModel model(&seats);

    ASSERT_EQ(model.userInfoList().size(), 2);
    EXPECT_EQ(model.userInfoList().at(0).userId, 7);
    EXPECT_EQ(model.userInfoList().at(0).userName, "小明");
    EXPECT_FALSE(model.userInfoList().at(0).isOn);
    EXPECT_EQ(model.userInfoList().at(1).userId, 9);
    EXPECT_TRUE(model.userInfoList().at(1).isOn);
    EXPECT_EQ(HandupModel::getHandupCount(), 2);

    model.allGoRostrum();
    EXPECT_EQ(seats.asked, QList<int64_t>{7});
}

TEST_F(HandupModelTest, WithoutSeatsNobodySitsAndNobodyIsSeated)
{
    HandupModel model;
    ASSERT_EQ(model.userInfoList().size(), 2);
    EXPECT_FALSE(model.userInfoList().at(1).isOn);
    model.allGoRostrum(); // nothing to ask, nothing happens
}
