#include "bridge/RoomManager.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "chat/ChatRichText.h"
#include "chat/PriSelectPersonViewController.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"

#include <QApplication>
#include <QEnterEvent>

#include <algorithm>
#include <string>

namespace {

// The room's chat events with a teacher (the room's own client) and student peers on the class
// service: what the peers send lands in the room's store, what the room sends reaches them, and
// the service's rules (recall, mute, bans) hold.
class RoomChatTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        store()->clearChatArray(ChatDataManager::PublicList);
        store()->clearChatArray(ChatDataManager::PrivateList);
        store()->setIsAllowStuChat(true);
    }
    void TearDown() override
    {
        store()->clearChatArray(ChatDataManager::PublicList);
        store()->clearChatArray(ChatDataManager::PrivateList);
        store()->setIsAllowStuChat(true);
        store()->setPriUserBean(nullptr);
        RoomTest::TearDown();
    }

    static ChatDataManager *store() { return ChatDataManager::sharedInstanced(); }
    // The chat messages of a list: the panel also files the room's notices (joins, chat mode)
    // into the public list.
    static QList<ChatInfoDataPtr> messages(const QList<ChatInfoDataPtr> &lines)
    {
        QList<ChatInfoDataPtr> out;
        for (const ChatInfoDataPtr &line : lines) {
            if (line->kind == ChatInfoData::Message)
                out.append(line);
        }
        return out;
    }
    static QList<ChatInfoDataPtr> pub() { return messages(store()->pubChatArray()); }
    static QList<ChatInfoDataPtr> pri() { return messages(store()->priChatArray()); }
    static ChatRichText::Outgoing message(const QString &words)
    {
        return ChatRichText::textMessage({{false, words}});
    }
    static bool sendPublic(RoomPeer &peer, const QString &words, const std::string &id)
    {
        const auto out = message(words);
        return peer.client->ChatWithPublic(
            out.plain.toStdString(), out.rich.toStdString(), id, "", "", "text");
    }
    static QString lastText(const QList<ChatInfoDataPtr> &lines)
    {
        if (lines.isEmpty() || lines.last()->chatContent.isEmpty())
            return {};
        return lines.last()->chatContent.first().value;
    }
};

} // namespace

TEST_F(RoomChatTest, PublicAndPrivateMessagesTravelBothWays)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(7, "小明", "student");

    ASSERT_TRUE(sendPublic(ming, "大家好 & <b>hi</b>", "p1"));
    ASSERT_TRUE(waitFor([] { return pub().size() == 1; }));
    const ChatInfoDataPtr line = pub().first();
    EXPECT_EQ(line->userName, "小明");
    EXPECT_EQ(line->userId, 7);
    EXPECT_EQ(line->strMsgId, "p1");
    EXPECT_FALSE(line->isSelf);
    EXPECT_EQ(lastText(pub()), "大家好 & <b>hi</b>");

    const auto secret = message("只给老师");
    ASSERT_TRUE(ming.client->ChatWithPersion(
        secret.plain.toStdString(), secret.rich.toStdString(), 1, "s1", "text"));
    ASSERT_TRUE(waitFor([] { return pri().size() == 1; }));
    EXPECT_EQ(lastText(pri()), "只给老师");
    EXPECT_EQ(pub().size(), 1);

    // The room's own messages reach the peer, public and private.
    const auto reply = message("你好");
    ASSERT_TRUE(store()->sendPublicMessage(
        reply.plain.toStdString(), reply.rich.toStdString(), "text", "t1"));
    ASSERT_TRUE(store()->sendPrivateMessage(
        reply.plain.toStdString(), reply.rich.toStdString(), 7, "text", "t2"));
    ASSERT_TRUE(waitFor([&ming] { return ming.heard("OnChatMessage 1 ").size() == 2; }));
    EXPECT_NE(ming.heard("OnChatMessage 1 ")[0].find("type=0"), std::string::npos);
    EXPECT_NE(ming.heard("OnChatMessage 1 ")[1].find("type=2"), std::string::npos);

    // A picture message reaches the peer with both its addresses.
    const std::string picture
        = ChatRichText::pictureMessage("https://pic.example/s.jpg", "https://pic.example/f.jpg")
              .toStdString();
    ASSERT_TRUE(store()->sendPublicMessage(picture, picture, "picture", "t3"));
    ASSERT_TRUE(waitFor([&ming] { return ming.heard("OnChatMessage 1 ").size() == 3; }));
    const std::string heard = ming.heard("OnChatMessage 1 ")[2];
    EXPECT_NE(heard.find("src=\"https://pic.example/s.jpg\""), std::string::npos);
    EXPECT_NE(heard.find("originalsrc=\"https://pic.example/f.jpg\""), std::string::npos);
}

TEST_F(RoomChatTest, RecallsAreTakenFromTheSenderAndTheTeacherOnly)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(7, "小明", "student");
    RoomPeer &hong = openPeer(8, "小红", "student");
    ASSERT_TRUE(sendPublic(ming, "one", "m1"));
    ASSERT_TRUE(sendPublic(ming, "two", "m2"));
    ASSERT_TRUE(waitFor([] { return pub().size() == 2; }));

    // Another student's recall is refused and nothing changes anywhere.
    EXPECT_FALSE(hong.client->ChatSendCensorMsg(std::string("m1")));
    settle();
    EXPECT_EQ(pub().size(), 2);
    EXPECT_TRUE(hong.heard("OnChatCensorStrmsgID").empty());

    // The sender's own recall.
    ASSERT_TRUE(ming.client->ChatSendCensorMsg(std::string("m1")));
    ASSERT_TRUE(waitFor([] { return pub().size() == 1; }));
    EXPECT_EQ(lastText(pub()), "two");
    // The teacher's recall of a student's message.
    ASSERT_TRUE(RoomManager::shareRoomManager()->ChatSendCensorMsgstrMsgID("m2"));
    ASSERT_TRUE(waitFor([] { return pub().isEmpty(); }));
    ASSERT_TRUE(waitFor([&hong] { return hong.heard("OnChatCensorStrmsgID").size() == 2; }));
    // An id nobody sent.
    EXPECT_FALSE(RoomManager::shareRoomManager()->ChatSendCensorMsgstrMsgID("nope"));
}

TEST_F(RoomChatTest, MuteStopsPublicChatOnlyAndABanReachesTheStore)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(7, "小明", "student");

    store()->setIsAllowAllStuChat(false);
    store()->setChatMode();
    settle();
    EXPECT_FALSE(sendPublic(ming, "still here?", ""));
    const auto secret = message("私聊还可以");
    EXPECT_TRUE(ming.client->ChatWithPersion(
        secret.plain.toStdString(), secret.rich.toStdString(), 1, "", "text"));
    ASSERT_TRUE(waitFor([] { return pri().size() == 1; }));
    EXPECT_TRUE(pub().isEmpty());

    store()->setIsAllowAllStuChat(true);
    store()->setChatMode();
    settle();
    EXPECT_TRUE(sendPublic(ming, "back", ""));
    ASSERT_TRUE(waitFor([] { return pub().size() == 1; }));

    // The room's own chat right follows the service's chat-enable event.
    room->OnChatEnable(false);
    EXPECT_FALSE(store()->isAllowStuChat());
    room->OnChatEnable(true);
    EXPECT_TRUE(store()->isAllowStuChat());
}

TEST_F(RoomChatTest, AForgedAnnouncementNameIsAnOrdinaryMessage)
{
    enter(1, "王老师", "teacher");
    const std::string label = Localized::string("user.broadcast.msg").toStdString();
    RoomPeer &forger = openPeer(9, label, "student");
    ASSERT_TRUE(sendPublic(forger, "全体放学", "f1"));
    ASSERT_TRUE(waitFor([] { return pub().size() == 1; }));
    EXPECT_EQ(pub().first()->kind, ChatInfoData::Message);
    EXPECT_EQ(pub().first()->userId, 9);
}

TEST_F(RoomChatTest, ThePartnerIsClearedOnlyWhenThePartnerLeaves)
{
    enter(1, "王老师", "teacher");
    openPeer(7, "小明", "student");
    openPeer(8, "小红", "student");
    auto partner = std::make_shared<RoomUserInfo>();
    partner->setUserId(8);
    partner->setUserName("小红");
    store()->setPriUserBean(partner);

    peers.erase(peers.begin()); // 小明 leaves
    ASSERT_TRUE(waitFor([this] { return broadcasts.contains("小明退出课堂"); }));
    EXPECT_EQ(store()->priUserBean(), partner);

    peers.clear(); // 小红 leaves
    ASSERT_TRUE(waitFor([this] { return broadcasts.contains("小红退出课堂"); }));
    EXPECT_FALSE(store()->priUserBean());
}

TEST_F(RoomChatTest, APartnerChosenInTheChooserAloneHearsThePrivateMessage)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(7, "小明", "student");
    RoomPeer &hong = openPeer(8, "小红", "student");
    ChatMainView *panel = child->chatView();
    const auto candidates = [panel] {
        QStringList names;
        auto *popover = panel->priSelectPopover();
        auto *chooser
            = popover
                  ? qobject_cast<PriSelectPersonViewController *>(popover->contentViewController())
                  : nullptr;
        for (const PriUserInfoBean &user : chooser ? chooser->userList() : QList<PriUserInfoBean>())
            names.append(user.userName);
        return names;
    };

    panel->show();
    panel->priChatButtonClick();
    panel->priSelectButtonClick();
    ASSERT_EQ(candidates(), QStringList({"小明", "小红"}));
    auto *chooser = qobject_cast<PriSelectPersonViewController *>(
        panel->priSelectPopover()->contentViewController());
    chooser->tableView()->setCurrentRow(0);
    ASSERT_TRUE(store()->priUserBean());
    EXPECT_EQ(store()->priUserBean()->userId(), 7);

    panel->inputTextView()->insertLimitedText("只给小明");
    panel->sendButtonClick();
    ASSERT_TRUE(waitFor([&ming] { return !ming.heard("OnChatMessage 1 ").empty(); }));
    settle();
    EXPECT_NE(ming.heard("OnChatMessage 1 ").front().find("type=2"), std::string::npos);
    EXPECT_TRUE(hong.heard("OnChatMessage 1 ").empty());

    // Who leaves is no longer offered at the next opening.
    peers.pop_back(); // 小红 leaves
    ASSERT_TRUE(waitFor([this] { return broadcasts.contains("小红退出课堂"); }));
    panel->priSelectButtonClick();
    EXPECT_EQ(candidates(), QStringList({"小明"}));
}

TEST_F(RoomChatTest, TheRecallerSeesANoticeInTheLinesPlaceAndTheOthersSeeTheLineGo)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(7, "小明", "student");
    ChatMainView *panel = child->chatView();
    panel->show();
    panel->pubChatButtonClick();
    const auto count = [](ChatInfoData::Kind kind) {
        return std::count_if(store()->pubChatArray().cbegin(),
                             store()->pubChatArray().cend(),
                             [kind](const ChatInfoDataPtr &line) { return line->kind == kind; });
    };

    // My own line, recalled by me: the notice takes its place here, and stays once the service's
    // echo of the recall has come back; the peer's copy goes.
    panel->inputTextView()->insertLimitedText("说错了");
    panel->sendButtonClick();
    ASSERT_TRUE(waitFor([&ming] { return !ming.heard("OnChatMessage 1 ").empty(); }));
    ASSERT_EQ(pub().size(), 1);
    const ChatInfoDataPtr mine = pub().first();
    const qsizetype place = store()->pubChatArray().indexOf(mine);
    panel->cellAction(mine, ChatMainView::RecallOrDelete);
    ASSERT_TRUE(waitFor([&ming, &mine] {
        return ming.events.has("OnChatCensorStrmsgID " + mine->strMsgId.toStdString());
    }));
    settle();
    EXPECT_TRUE(pub().isEmpty());
    ASSERT_EQ(count(ChatInfoData::RecallNotice), 1);
    EXPECT_EQ(store()->pubChatArray().at(place)->kind, ChatInfoData::RecallNotice);
    EXPECT_EQ(lastText({store()->pubChatArray().at(place)}), Localized::string("chat.undo.msg"));

    // A student's line the teacher deletes: gone here without a notice, and gone for the sender.
    ASSERT_TRUE(sendPublic(ming, "捣乱", "d1"));
    ASSERT_TRUE(waitFor([] { return pub().size() == 1; }));
    panel->cellAction(pub().first(), ChatMainView::RecallOrDelete);
    ASSERT_TRUE(waitFor([&ming] { return ming.events.has("OnChatCensorStrmsgID d1"); }));
    settle();
    EXPECT_TRUE(pub().isEmpty());
    EXPECT_EQ(count(ChatInfoData::RecallNotice), 1);
}

TEST_F(RoomChatTest, ThePointerOverTheChatPanelIsNotedByTheRoom)
{
    enter(1, "王老师", "teacher");
    ChatMainView *panel = child->chatView();
    panel->show();
    EXPECT_FALSE(room->isinchatview());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(room->isinchatview());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(room->isinchatview());
}
