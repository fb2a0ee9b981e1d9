/*
 * Checks how RollCallDataModel keeps sign-ins, using classes placed in the shared
 * ToolBoxDataManager. The class has to be set before a model is built, because the model takes its
 * students at construction. Sign-ins are then fed in by id, and the shared list is emptied at the
 * end so that it does not reach later tests.
 */
#include "tools/RollCallDataModel.h"
#include "tools/ToolBoxDataManager.h"

#include <gtest/gtest.h>

namespace {

void setRollCallClass(const std::vector<std::tuple<int64_t, std::string, int32_t>> &users)
{
    ToolBoxDataManager::UserList list;
    for (const auto &[id, name, role] : users) {
        UserInfo info;
        info.m_userId = id;
        info.m_name = name;
        info.m_role = role;
        list.append(RoomUserInfo::userInfoWithData(&info));
    }
    ToolBoxDataManager::sharedInstance()->setUserList(list);
}

} // namespace

// Students A, B, C: B signs in twice, a teacher, an unknown user and a later joiner change
// nothing; the unsigned list keeps snapshot order and the rate is truncated.
TEST(RollCallModelTest, SignInsCountOncePerStudentOfTheSnapshot)
{
    // Users with role 0 count as students, so three of these five do: one sign-in is 1/3, shown as
    // 33%, and two are 66%.
    setRollCallClass({{1, "王老师", 1}, {12, "A", 0}, {13, "B", 0}, {2, "助教", 4}, {14, "C", 0}});
    RollCallDataModel model;
    setRollCallClass({{15, "late", 0}});
    EXPECT_EQ(model.currentUserList().size(), 3);
    EXPECT_EQ(model.askRateString(), "0%");
    struct
    {
        int64_t id;
        QStringList unsigned_;
        const char *rate;
    } steps[] = {
        {13, {"A", "C"}, "33%"},
        {13, {"A", "C"}, "33%"},
        {1, {"A", "C"}, "33%"},
        {15, {"A", "C"}, "33%"},
        {999, {"A", "C"}, "33%"},
        {14, {"A"}, "66%"},
        {12, {}, "100%"},
    };
    // The steps share one model, so each row expects the state left by the rows before it.
    for (const auto &step : steps) {
        model.receiveRollCallAsk(step.id);
        EXPECT_EQ(model.unAskUserListForTableView(), step.unsigned_) << step.id;
        EXPECT_EQ(model.askRateString(), step.rate) << step.id;
    }
    EXPECT_EQ(model.askUserList().size(), 3);

    // Without students the rate would divide by zero; it must read 0%.
    setRollCallClass({{1, "王老师", 1}});
    RollCallDataModel empty;
    EXPECT_EQ(empty.askRateString(), "0%");
    EXPECT_TRUE(empty.unAskUserListForTableView().isEmpty());
    ToolBoxDataManager::sharedInstance()->setUserList({});
}
