/*
 * Checks that messages and recalls handed to a ChatInbox are only queued at first and reach the
 * shared ChatDataManager on later turns, in the order in which they came. A test gives the inbox a
 * reload callback, feeds it, and waits until pending() is 0 before it reads the lists. The store
 * is one object for the whole process, so the fixture empties both lists before and after a test.
 */
#include "chat/ChatDataManager.h"
#include "chat/ChatInbox.h"
#include "chat/ChatRichText.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class ChatInboxTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        ChatDataManager::sharedInstanced()->clearChatArray(ChatDataManager::PublicList);
        ChatDataManager::sharedInstanced()->clearChatArray(ChatDataManager::PrivateList);
    }
    static void send(ChatInbox &inbox, int i, int32_t list, const std::string &id)
    {
        const auto out = ChatRichText::textMessage({{false, QString::number(i)}});
        inbox.message(7, 0, "小明", list, out.plain.toStdString(), out.rich.toStdString(), id);
    }
    static const QList<ChatInfoDataPtr> &pub()
    {
        return ChatDataManager::sharedInstanced()->pubChatArray();
    }
};

} // namespace

TEST_F(ChatInboxTest, EventsAreFiledInTheirOrderOnLaterTurns)
{
    std::vector<int32_t> reloaded;
    ChatInbox inbox([&reloaded](int32_t list) { reloaded.push_back(list); });
    send(inbox, 1, ChatDataManager::PublicList, "a");
    send(inbox, 2, ChatDataManager::PrivateList, "b");
    inbox.recall("a"); // after its message: it finds it
    inbox.recall("zz");
    send(inbox, 3, ChatDataManager::PublicList, "c");
    send(inbox, 4, 1, "d"); // a kind the store does not keep
    // Nothing is done inside the heart beat's call.
    EXPECT_TRUE(pub().isEmpty());
    ASSERT_TRUE(TestWait::until([&inbox] { return inbox.pending() == 0; }));
    // "a" was filed and then recalled, and "d" has a list number the store does not keep, so "c"
    // alone is left here.
    ASSERT_EQ(pub().size(), 1);
    EXPECT_EQ(pub().first()->strMsgId, "c");
    EXPECT_EQ(ChatDataManager::sharedInstanced()->priChatArray().size(), 1);
    // Each list that changed was reloaded (once per slice that changed it), and no other.
    std::sort(reloaded.begin(), reloaded.end());
    // std::unique() drops only neighbouring duplicates, which is why the numbers are sorted first.
    reloaded.erase(std::unique(reloaded.begin(), reloaded.end()), reloaded.end());
    EXPECT_EQ(reloaded,
              (std::vector<int32_t>{ChatDataManager::PublicList, ChatDataManager::PrivateList}));
}

TEST_F(ChatInboxTest, ABurstIsFiledOverSeveralTurns)
{
    int reloads = 0;
    ChatInbox inbox([&reloads](int32_t) { ++reloads; });
    for (int i = 0; i < 1000; ++i)
        send(inbox, i, ChatDataManager::PublicList, "m" + std::to_string(i));
    ASSERT_TRUE(TestWait::until([&inbox] { return inbox.pending() == 0; }));
    EXPECT_GT(reloads, 1) << "one turn took the whole burst";
    // The list is capped at MaxReceivedLines, so the oldest of the 1000 lines give way and m999 is
    // still the last.
    ASSERT_EQ(pub().size(), ChatDataManager::MaxReceivedLines);
    EXPECT_EQ(pub().last()->strMsgId, "m999");
}
