#include "bridge/RoomManager.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "chat/ChatRichText.h"
#include "chat/PriSelectPersonViewController.h"
#include "documents/DocOpenGLView.h"
#include "documents/DocView.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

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

// The teacher drags the chat panel over the class's whiteboard page in steps, by its own
// background: where the panel was, the window shows the page again, not a copy of the panel.
TEST_F(RoomChatTest, ThePanelDraggedOverThePageLeavesNoCopyOfItselfBehind)
{
    enter(1, "王老师", "teacher");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), TestWait::deadlineMs()));
    room->resetWindowView();
    DocView *view = room->docView();
    ASSERT_TRUE(waitFor([view] { return view->document() != nullptr; }));
    auto *page = dynamic_cast<DocOpenGLView *>(view->pagePlayer());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([page] { return page->isVisible() && page->width() > 400; }));
    child->tabbarView()->showChatWindow();
    ChatMainView *panel = child->chatView();
    ASSERT_TRUE(panel->isVisible());

    // What the window shows, as it last painted it.
    const auto shown = [this] { return window->screen()->grabWindow(window->winId()).toImage(); };
    const auto inWindow = [this](const QWidget *widget) {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    const QRect pageRect = inWindow(page);
    const QRect before = inWindow(panel);
    const QPoint shift(-150, 0);
    // A point of the page under the panel's right part, which the panel leaves, and one under
    // its left part, which it still covers.
    const QPoint left(std::min(before.right(), pageRect.right()) - 20, before.center().y());
    const QPoint covered(before.left() + 20, before.center().y());
    ASSERT_TRUE(pageRect.contains(left) && !before.translated(shift).contains(left)
                && pageRect.contains(covered + shift))
        << "the panel does not lie over the page";
    // The page's and the panel's own colours at those points, as each draws itself.
    const QRgb pageColour = page->grab().toImage().pixel(page->mapFrom(window.get(), left));
    const QRgb panelColour = panel->grab().toImage().pixel(panel->mapFrom(window.get(), covered));
    ASSERT_NE(QColor(pageColour), QColor(panelColour));
    const int64_t pageDraws = page->pageDraws();

    // Pressed on its own background beside the send button, then moved in three steps.
    const QPoint grip(20, panel->height() - 12);
    ASSERT_EQ(panel->childAt(grip), nullptr);
    const auto send = [panel](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF global = panel->mapToGlobal(QPointF(at));
        QMouseEvent event(type,
                          panel->mapFromGlobal(global),
                          global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step) {
        // Each step is given where the pointer is now, over the moved panel.
        send(QEvent::MouseMove, grip + shift / 3, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
    ASSERT_EQ(inWindow(panel), before.translated(shift));

    // Colours by name, so a failure reads as one.
    const auto name = [](QRgb colour) { return QColor(colour).name().toStdString(); };
    QImage image;
    waitFor([&] {
        image = shown();
        return image.pixel(covered + shift) == panelColour && image.pixel(left) == pageColour;
    });
    EXPECT_EQ(name(image.pixel(covered + shift)), name(panelColour))
        << "the panel is not painted at its new place";
    EXPECT_EQ(name(image.pixel(left)), name(pageColour))
        << "a copy of the panel stays over the page where the panel was";
    // The page is shown again from its picture, not drawn anew.
    EXPECT_EQ(page->pageDraws(), pageDraws);
    // And the pointer reaches the room there again, not the child view over it.
    EXPECT_TRUE(waitFor([&] {
        QWidget *under = window->childAt(left);
        return under && under != child && !child->isAncestorOf(under);
    })) << "the place the panel left still takes the pointer away from the room";
}
