#include "bridge/IBhvRquestSinkDelegate.h"
#include "participants/UserListModel.h"
#include "participants/tests/ListEntries.h"
#include "participants/tests/ParticipantsClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDateTime>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<int64_t>;
using Reports = std::vector<std::string>;

// Hands the teacher's behaviour answers to a list model, as the room controller does.
struct AnswersToModel : IBhvRquestSinkDelegate
{
    UserListModel *model = nullptr;
    int answers = 0;
    void OnRequestResultString(const std::string &key, const std::string &json) override
    {
        ++answers;
        if (model)
            model->OnRequestResultString(key, json);
    }
};

class UserListModelTest : public ParticipantsClass
{
protected:
    void SetUp() override
    {
        ParticipantsClass::SetUp();
        // From here the class's clock moves only when the test moves it.
        now = QDateTime::currentMSecsSinceEpoch() + 1;
        pramox::setServiceClock([this] { return now.load(); });
        model = std::make_unique<UserListModel>(room->access());
        answers->model = model.get();
        answerRegistration = teacher->facade->setIBhvRquestEvent(answers);
    }
    void TearDown() override
    {
        answerRegistration = ReceiverRegistration();
        model.reset();
        ParticipantsClass::TearDown();
        pramox::setServiceClock(nullptr);
    }
    void postCount(const char *name, int result, const QString &number, int64_t userId)
    {
        NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(name),
            {{"result", result},
             {"number", number},
             {"userId", QVariant::fromValue<qint64>(userId)}});
    }

    std::atomic<int64_t> now{0};
    std::shared_ptr<AnswersToModel> answers = std::make_shared<AnswersToModel>();
    ReceiverRegistration answerRegistration;
    std::unique_ptr<UserListModel> model;
};

} // namespace

// The rebuild lists the teacher side first, each side in the room's order, and fills online
// time and stage count from the class's own record of each participant.
TEST_F(UserListModelTest, TheRebuildPutsTheTeacherSideFirstAndAsksTheClassForTheFigures)
{
    now += 75'000;
    teacher->facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, "7");
    settle();
    model->getUserListArray({listEntry(7, "小明"),
                             listEntry(1, "王老师", UserRole::Teacher),
                             listEntry(2, "李老师", UserRole::Assistant)});
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 2, 7}));
    EXPECT_EQ(idsOf(model->initialArray()), (Ids{1, 2, 7}));
    EXPECT_EQ(model->listNumberText(), "(3)");
    // Before any answer the row shows "0" (an empty text).
    EXPECT_TRUE(model->userListArray().at(2)->durationStr().isEmpty());
    settle();
    ASSERT_EQ(answers->answers, 3);
    const auto &student = model->userListArray().at(2);
    EXPECT_EQ(student->duration(), 75);
    EXPECT_EQ(student->durationStr(), "1分15秒");
    EXPECT_EQ(model->userListArray().at(0)->durationStr(), "1分15秒");
    EXPECT_EQ(student->goStageNumber(), 1);
}

// A join, a change and a leave each report their own row; only the rebuild reports the list.
TEST_F(UserListModelTest, JoinsChangesAndLeavesReportOneRow)
{
    model->getUserListArray({listEntry(1, "王老师", UserRole::Teacher), listEntry(7, "小明")});
    ModelReports reports(*model);
    const struct
    {
        const char *what;
        std::function<void()> act;
        Ids full;
        Reports reported;
    } steps[] = {
        {"a student joins at the end",
         [&] { model->updateUserListArray(listEntry(8, "小红")); },
         {1, 7, 8},
         {"insert 2", "count"}},
        {"an assistant joins before the first student",
         [&] { model->updateUserListArray(listEntry(2, "李老师", UserRole::Assistant)); },
         {1, 2, 7, 8},
         {"insert 1", "count"}},
        {"a record changes in place",
         [&] {
             model->updateUserListArray(
                 listEntry(7, "小明", 0, UserStatus::HasMicrophone | UserStatus::HandRaised));
         },
         {1, 2, 7, 8},
         {"change 2"}},
        {"a student leaves",
         [&] { model->removeUserFromArray(listEntry(7, "小明")); },
         {1, 2, 8},
         {"remove 2", "count"}},
        {"somebody not listed leaves", [&] { model->removeUser(99); }, {1, 2, 8}, {}},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(idsOf(model->userListArray()), step.full) << step.what;
        EXPECT_EQ(idsOf(model->initialArray()), step.full) << step.what;
        EXPECT_EQ(reports.take(), step.reported) << step.what;
    }
}

// The two filters choose one of four lists; the count label counts everybody listed.
TEST_F(UserListModelTest, FiltersChooseTheShownListAndTheCountCountsEverybody)
{
    constexpr uint32_t Mic = UserStatus::HasMicrophone;
    constexpr uint32_t Cam = UserStatus::HasCamera;
    model->getUserListArray({listEntry(1, "王老师", UserRole::Teacher, Mic | Cam),
                             listEntry(7, "小明", 0, Mic),
                             listEntry(8, "小红", 0, Cam),
                             listEntry(9, "小刚", 0, 0)});
    const struct
    {
        bool hideWithoutMic;
        bool hideWithoutCamera;
        Ids shown;
    } cases[] = {
        {false, false, {1, 7, 8, 9}},
        {true, false, {1, 7}},
        {false, true, {1, 8}},
        {true, true, {1}},
    };
    for (const auto &c : cases) {
        if (model->isShowNoMic() == c.hideWithoutMic)
            model->isDisplayWithoutMicUsr();
        if (model->isShowNoCamera() == c.hideWithoutCamera)
            model->isDisplayWithoutCameraUsr();
        EXPECT_EQ(idsOf(model->shownList()), c.shown) << c.hideWithoutMic << c.hideWithoutCamera;
        EXPECT_EQ(model->listNumberText(), "(4)");
    }
    // A participant whose microphone appears moves into the shown list as one inserted row.
    ModelReports reports(*model);
    model->updateUserListArray(listEntry(9, "小刚", 0, Mic | Cam));
    EXPECT_EQ(idsOf(model->shownList()), (Ids{1, 9}));
    EXPECT_EQ(reports.take(), (Reports{"insert 1"}));
}

// Sorts are descending and stable, never move the teacher side, compare counts as numbers, leave
// a joiner at the end until sorted again, and return to arrival order when toggled off.
TEST_F(UserListModelTest, SortsAreStableDescendingAndKeepTheTeacherSideOnTop)
{
    const struct
    {
        int64_t id;
        int32_t role;
        const char *count;
        int64_t seconds;
        int64_t podium;
    } people[] = {
        {7, 0, "9", 30, 1},
        {1, UserRole::Teacher, "50", 999, 9},
        {8, 0, "12", 30, 0},
        {9, 0, "abc", 90, 1},
        {10, 0, "12", 10, 3},
    };
    UserListModel::UserList users;
    for (const auto &p : people) {
        auto entry = listEntry(p.id, QString::number(p.id), p.role);
        users.append(entry);
    }
    model->getUserListArray(users);
    for (const auto &p : people) {
        model->takePraiseCount({{"result", 0},
                                {"number", QString::fromLatin1(p.count)},
                                {"userId", QVariant::fromValue<qint64>(p.id)}});
        model->OnRequestResultString(std::to_string(p.id),
                                     R"({"code":200,"data":{"duration":)"
                                         + std::to_string(p.seconds) + R"(,"podium":)"
                                         + std::to_string(p.podium) + "}}");
    }
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 7, 8, 9, 10}));
    const struct
    {
        const char *what;
        void (UserListModel::*press)();
        Ids full;
    } steps[] = {
        {"medals: 12 above 9, equal counts in arrival order, text counts 0",
         &UserListModel::sortByReward,
         {1, 8, 10, 7, 9}},
        {"online time", &UserListModel::sortByOnlineDuration, {1, 9, 7, 8, 10}},
        {"stage count", &UserListModel::sortByNumberOfStage, {1, 10, 7, 9, 8}},
        {"stage count again: arrival order", &UserListModel::sortByNumberOfStage, {1, 7, 8, 9, 10}},
    };
    for (const auto &step : steps) {
        (model.get()->*step.press)();
        EXPECT_EQ(idsOf(model->userListArray()), step.full) << step.what;
    }
    // A joiner during a sort is appended, not sorted in; a leaver does not come back.
    model->sortByReward();
    model->updateUserListArray(listEntry(11, "11"));
    model->takePraiseCount(
        {{"result", 0}, {"number", "99"}, {"userId", QVariant::fromValue<qint64>(11)}});
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 8, 10, 7, 9, 11}));
    model->removeUser(8);
    model->sortByReward();
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 7, 9, 10, 11}));
    model->sortByReward();
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 11, 10, 7, 9}));
}

// Answers that are not what they should be change no figure, and never another user's row.
TEST_F(UserListModelTest, BadBehaviourAnswersLeaveTheFiguresAlone)
{
    model->getUserListArray({listEntry(7, "小明")});
    model->OnRequestResultString("7", R"({"code":200,"data":{"duration":75,"podium":2}})");
    ModelReports reports(*model);
    const struct
    {
        const char *key;
        const char *json;
        Reports reported;
    } cases[] = {
        {"7", "not json", {"change 0"}},
        {"7", R"({"data":{"duration":5,"podium":5}})", {"change 0"}},
        {"7", R"({"code":403,"data":{"duration":5,"podium":5}})", {"change 0"}},
        {"7", R"({"code":200})", {"change 0"}},
        {"7", R"({"code":200,"data":[5]})", {"change 0"}},
        {"7", R"({"code":200,"data":{"duration":"many","podium":"x"}})", {"change 0"}},
        {"7", R"({"code":200,"data":{"duration":-5,"podium":1e12}})", {"change 0"}},
        {"7", R"({"code":200,"data":{"duration":1.5}})", {"change 0"}},
        {"8", R"({"code":200,"data":{"duration":5,"podium":5}})", {}},
        {"7x", R"({"code":200,"data":{"duration":5,"podium":5}})", {}},
        {"", R"({"code":200,"data":{"duration":5,"podium":5}})", {}},
    };
    for (const auto &c : cases) {
        model->OnRequestResultString(c.key, c.json);
        const auto &entry = model->userListArray().at(0);
        EXPECT_EQ(entry->durationStr(), "1分15秒") << c.json;
        EXPECT_EQ(entry->goStageNumber(), 2) << c.json;
        EXPECT_EQ(reports.take(), c.reported) << c.json;
    }
    // Numbers sent as text are read as numbers; 0 shows 0分0秒.
    model->OnRequestResultString("7", R"({"code":"200","data":{"duration":"0","podium":"4"}})");
    EXPECT_EQ(model->userListArray().at(0)->durationStr(), "0分0秒");
    EXPECT_EQ(model->userListArray().at(0)->goStageNumber(), 4);
}

// Praise counts come from either notification; a failed answer or one for a user who left
// changes nothing. A record change keeps the figures the row had.
TEST_F(UserListModelTest, PraiseCountsFollowTheNotificationsAndSurviveChanges)
{
    model->getUserListArray({listEntry(1, "王老师", UserRole::Teacher), listEntry(7, "小明")});
    postCount(NotificationNames::GetThumsLabelNumber, 0, "5", 1);
    postCount(NotificationNames::GetCurrentMedalNumber, 0, "3", 7);
    postCount(NotificationNames::GetCurrentMedalNumber, 1, "8", 7);
    postCount(NotificationNames::GetCurrentMedalNumber, 0, "8", 8);
    // A medal answer about a teacher-side user is stored all the same: the last one wins.
    postCount(NotificationNames::GetCurrentMedalNumber, 0, "6", 1);
    EXPECT_EQ(model->userListArray().at(0)->likeNumber(), "6");
    EXPECT_EQ(model->userListArray().at(1)->likeNumber(), "3");
    model->OnRequestResultString("7", R"({"code":200,"data":{"duration":61,"podium":2}})");
    model->updateUserListArray(listEntry(7, "小明", 0, UserStatus::HandRaised));
    const auto &student = model->userListArray().at(1);
    EXPECT_EQ(student->likeNumber(), "3");
    EXPECT_EQ(student->durationStr(), "1分1秒");
    EXPECT_EQ(student->goStageNumber(), 2);
    EXPECT_TRUE(student->userInfo()->m_status & UserStatus::HandRaised);
}

// Many joins and leaves of one user in a row leave one row or none, never a stale one; a class of
// 500 with long or marked-up names lists everybody once.
TEST_F(UserListModelTest, RepeatedJoinsAndLargeClassesKeepOneRowPerUser)
{
    model->getUserListArray({listEntry(1, "王老师", UserRole::Teacher)});
    for (int i = 0; i < 200; ++i) {
        model->updateUserListArray(listEntry(7, "小明"));
        if (i % 2 == 0)
            model->removeUser(7);
    }
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1, 7}));
    model->removeUser(7);
    EXPECT_EQ(idsOf(model->userListArray()), (Ids{1}));

    UserListModel::UserList big;
    const QString longName = QString(10000, QChar(u'长'));
    for (int id = 100; id < 600; ++id)
        big.append(listEntry(id, id % 2 ? longName : QStringLiteral("<b>%1</b>").arg(id)));
    big.append(big.first());
    model->getUserListArray(big);
    EXPECT_EQ(model->userListArray().size(), 500);
    EXPECT_EQ(model->listNumberText(), "(500)");
    EXPECT_EQ(model->userListArray().at(1)->userName(), longName);
    EXPECT_EQ(model->userListArray().at(0)->userName(), "<b>100</b>");
}
