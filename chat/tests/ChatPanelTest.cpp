/*
 * Runs a ChatMainView against the room facade and an embedded service, with a peer on the other
 * side that hears what is sent; cell frames, the partner chooser and dragging are checked too.
 * What the panel sends goes out through the facade, and pump() beats both sides so that the peer's
 * events can be counted. Tests that use the panel call join() first, since it is built there.
 * Store, service, toast and uploader are shared by the process: TearDown() resets the store and
 * the service, while a test that sets an uploader or a host also withdraws it.
 */
#include "bridge/RoomManager.h"
#include "chat/ChatCells.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatHost.h"
#include "chat/ChatMainView.h"
#include "chat/ChatPictureUploader.h"
#include "chat/EmojiViewController.h"
#include "chat/PriSelectPersonViewController.h"
#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "roomstate/RoomState.h"
#include "testsupport/TestWait.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr int64_t ClassId = 1001;
constexpr int64_t MyId = 7;
constexpr int64_t TeacherId = 1;

// The room's state as the panel reads it: my user and the class's private-chat setting.
class PanelRoomState : public RoomState
{
public:
    // Writes the inherited member directly, so a test can switch the class setting without going
    // through the service.
    void setAttendeePrivate(bool allowed) { m_attendeePrivate = allowed; }
};

// The panel of the process's own client in a class on the embedded service, with a teacher peer
// (or a student peer, when the client is the teacher) on the other side.
class ChatPanelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The panel goes first, while the store and the service are still there for it, and the
        // peer goes before the service is reset.
        panel.reset();
        store()->clearChatArray(ChatDataManager::PublicList);
        store()->clearChatArray(ChatDataManager::PrivateList);
        // The store outlives the test, so the partner and both rights go back to the state in
        // which the next test expects them.
        store()->setPriUserBean(nullptr);
        store()->setIsAllowAllStuChat(true);
        store()->setIsAllowStuChat(true);
        peer.reset();
        pramox::resetService();
    }

    // Joins the own client as a student (or as the teacher) and a peer of the other side.
    void join(bool asTeacher)
    {
        pramox::resetService();
        RoomManager *facade = RoomManager::shareRoomManager();
        // The peer takes the opposite role: student 8 beside a teacher client, teacher 1 beside a
        // student client.
        const int64_t peerId = asTeacher ? 8 : TeacherId;
        ASSERT_TRUE(facade->Init(
            pramox::makeLaunchCode(ClassId, MyId, "小明", asTeacher ? "teacher" : "student")));
        ASSERT_TRUE(facade->Join());
        peer = pramox::openPeer();
        // Attached before Init() and Join(), so that the events of joining are recorded as well.
        events.attach(*peer);
        ASSERT_TRUE(peer->Init(pramox::makeLaunchCode(
            ClassId, peerId, asTeacher ? "小红" : "王老师", asTeacher ? "student" : "teacher")));
        ASSERT_TRUE(peer->Join());
        pump();
        me.m_userId = MyId;
        me.m_name = "小明";
        me.m_role = asTeacher ? UserRole::Teacher : 0;
        state.setMyUserId(MyId);
        state.setMyUser(&me);
        panel = std::make_unique<ChatMainView>(QRect(0, 0, 320, 500));
        // The panel's time is the fixture's now, in milliseconds, so a test gets past the
        // one-second gate by adding to it instead of waiting.
        panel->setClock([this] { return now; });
        panel->show();
        panel->enableSendMessage();
    }
    void pump()
    {
        // Beats the two sides in turn, three times over, so that what one side sends can be heard
        // by the other and answered. peer is null until join() has opened it.
        for (int i = 0; i < 3; ++i) {
            VxHeartBeat();
            if (peer)
                peer->HeartBeat();
        }
    }
    // The messages the peer heard from the own client.
    std::vector<std::string> peerHeard()
    {
        pump();
        // The recorder is not emptied in between, so the result grows over a test and is compared
        // with the total so far.
        return events.matching("OnChatMessage " + std::to_string(MyId));
    }
    // Goes through the input's own length limits, so text beyond them would be cut.
    void type(const QString &text) { panel->inputTextView()->insertLimitedText(text); }

    static ChatDataManager *store() { return ChatDataManager::sharedInstanced(); }

    qint64 now = 100000;
    // The room state is given the address of this record, so a test that changes the role here
    // changes what the panel finds, without another setMyUser().
    UserInfo me;
    PanelRoomState state;
    std::unique_ptr<pramox::Peer> peer;
    EventRecorder events;
    std::unique_ptr<ChatMainView> panel;
};

} // namespace

TEST_F(ChatPanelTest, ASendWithinOneSecondOfTheLastIsRefusedAndKeepsItsText)
{
    join(false);
    type("first");
    panel->sendButtonClick();
    ASSERT_EQ(peerHeard().size(), 1u);
    EXPECT_TRUE(panel->inputTextView()->toPlainText().isEmpty());

    // 900 ms after the first send is still inside the gate.
    now += 900;
    type("second");
    panel->sendButtonClick();
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.speak.fast"));
    EXPECT_EQ(panel->inputTextView()->toPlainText(), "second");
    EXPECT_EQ(peerHeard().size(), 1u);

    // The refused try does not restart the gate: it was only 200 ms ago, yet this send goes out.
    now += 200; // 1.1 s after the first
    panel->sendButtonClick();
    EXPECT_EQ(peerHeard().size(), 2u);
    EXPECT_TRUE(panel->inputTextView()->toPlainText().isEmpty());
    ASSERT_EQ(store()->pubChatArray().size(), 2);
    EXPECT_TRUE(store()->pubChatArray().last()->isSelf);
    EXPECT_FALSE(store()->pubChatArray().last()->sendFailed);

    // Blanks and tabs only: nothing is sent and the input stays as it is.
    now += 5000;
    type(" \t ");
    // The clock has moved on by 5 s, so the gate cannot be the reason why nothing goes out.
    panel->sendButtonClick();
    EXPECT_EQ(peerHeard().size(), 2u);
    EXPECT_EQ(panel->inputTextView()->toPlainText(), " \t ");
}

TEST_F(ChatPanelTest, TheInputHoldsFiftyEmojiAloneOr1024UnitsInAll)
{
    join(false);
    ChatInputView *input = panel->inputTextView();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(input->insertEmoji("害羞")) << i;
    // Fifty emoji without other text fill the input for emoji and letters alike.
    // insertLimitedText() tells how many characters it took, here 0.
    EXPECT_FALSE(input->insertEmoji("害羞")) << "the 51st";
    EXPECT_EQ(input->insertLimitedText("a"), 0) << "a letter after 50 emoji";
    EXPECT_EQ(input->emojiCount(), 50);

    input->clear();
    for (int i = 0; i < 49; ++i)
        input->insertEmoji("鼓掌1");
    EXPECT_EQ(input->insertLimitedText("a"), 1) << "a letter raises the limit";
    EXPECT_TRUE(input->insertEmoji("鼓掌1"));
    // 49 emoji, the letter and one more emoji make 51 units. With the letter the limit is 1024, so
    // 973 of the 2000 characters go in, and that is the number returned.
    EXPECT_EQ(input->insertLimitedText(QString(2000, 'x')), 1024 - 51);
    EXPECT_EQ(input->unitCount(), 1024);

    // A paste of 2000 characters into an empty input keeps 1024.
    input->clear();
    // The clipboard takes ownership of this object, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setText(QString(2000, QChar(u'字')));
    QApplication::clipboard()->setMimeData(mime);
    input->paste();
    EXPECT_EQ(input->toPlainText(), QString(1024, QChar(u'字')));
}

TEST_F(ChatPanelTest, ATypedMarkerStaysACharacterBesideAnEmoji)
{
    join(false);
    type(u"⌘"_qs);
    panel->inputTextView()->insertEmoji("高兴");
    type(" & <ok>");
    panel->sendButtonClick();
    const std::vector<std::string> heard = peerHeard();
    ASSERT_EQ(heard.size(), 1u);
    // The plain form carries the emoji as its name in brackets and the typed characters unescaped.
    EXPECT_NE(heard[0].find("⌘【高兴】 & <ok>"), std::string::npos) << heard[0];
    // In the rich form blanks, the ampersand and the angle brackets are escaped and the emoji is
    // an image tag. The typed sign stands as itself right before that tag, so it was not taken for
    // the emoji's place.
    EXPECT_NE(heard[0].find("⌘<IMG src=\"emotion\\emotion.laugh.gif\" thePath custom=\"false\">"
                            "&nbsp;&amp;&nbsp;&lt;ok&gt;</SPAN>"),
              std::string::npos)
        << heard[0];
}

TEST_F(ChatPanelTest, AMessageTheServiceRefusesIsMarkedAsNotSent)
{
    join(false);
    // The teacher withdraws the student's right; the panel has not heard of it yet.
    ASSERT_TRUE(peer->ChatEnable(MyId, false));
    type("are you there?");
    panel->sendButtonClick();
    // The refused line is filed all the same, so that the user can see which message failed.
    ASSERT_EQ(store()->pubChatArray().size(), 1);
    EXPECT_TRUE(store()->pubChatArray().first()->sendFailed);
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.send.failed"));
    EXPECT_TRUE(peerHeard().empty());
    // A refused message does not start the gate.
    ASSERT_TRUE(peer->ChatEnable(MyId, true));
    // now has not moved since the refused send, so this one gets through only because the refusal
    // left the gate open.
    type("again");
    panel->sendButtonClick();
    EXPECT_EQ(peerHeard().size(), 1u);
}

// A message whose answer was late is shown as sending (a grey mark, no failure told) until the
// library settles it: sent leaves a plain line, not sent marks it red and tells the user.
TEST_F(ChatPanelTest, AMessageWhoseAnswerIsLateShowsSendingUntilItIsSettled)
{
    const QColor sendingMark(170, 170, 170);
    const QColor failedMark(240, 75, 75);
    // Looks for one pixel of exactly this colour in the drawn list. Blended edge pixels do not
    // match, so a mark must have some pixel of its pure colour to be found.
    const auto shows = [this](const QColor &colour) {
        const QImage shot = panel->pubTableView()->viewport()->grab().toImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    };
    join(false);
    const struct
    {
        const char *text;
        int32_t settledAs;
        bool failed;
    } cases[] = {{"arrives late", ChatSendState::Sent, false},
                 {"lost with the line", ChatSendState::NotSent, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The toast is shared and keeps its last text. A neutral one is set first, so that a
        // failure told in an earlier round or test is not taken for one of this round.
        Toast::shared()->showText(QStringLiteral("-"), panel.get());
        now += 5000;
        type(QString::fromUtf8(c.text));
        panel->sendButtonClick();
        const ChatInfoDataPtr line = store()->pubChatArray().last();
        ASSERT_TRUE(line->isSelf);
        const std::string id = line->strMsgId.toStdString();

        // The service has already taken the message. The late answer is played by hand under the
        // line's id: first Sending, then the state that settles it.
        panel->sendStateChanged(id, ChatSendState::Sending);
        EXPECT_TRUE(line->sending);
        EXPECT_FALSE(line->sendFailed);
        EXPECT_TRUE(shows(sendingMark));
        EXPECT_NE(Toast::shared()->text(), Localized::string("chat.send.failed"));

        panel->sendStateChanged(id, c.settledAs);
        EXPECT_FALSE(line->sending);
        EXPECT_EQ(line->sendFailed, c.failed);
        EXPECT_FALSE(shows(sendingMark));
        EXPECT_EQ(shows(failedMark), c.failed);
        EXPECT_EQ(Toast::shared()->text() == Localized::string("chat.send.failed"), c.failed);
    }
    // An id no own line holds changes nothing.
    panel->sendStateChanged("elsewhere", ChatSendState::NotSent);
    // The first line was settled as sent, so a mark on it could only come from the unknown id.
    EXPECT_FALSE(store()->pubChatArray().first()->sendFailed);
    // Both messages reached the peer, the one marked as failed too, because the states were told
    // to the panel alone.
    EXPECT_EQ(peerHeard().size(), 2u);
}

TEST_F(ChatPanelTest, TheRightsDecideWhoMayWriteOnWhichTab)
{
    join(false);
    struct Case
    {
        // allowAll is the room's switch and allowStu the user's own right. In the cases below the
        // public tab needs both, the private tab only the own right.
        bool allowAll, allowStu, privateTab, canSend;
    };
    const Case cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, false, false},
        {false, true, true, true},  // room muted: private chat still open
        {true, false, true, false}, // own right withdrawn: no tab
    };
    store()->setPriUserBean(nullptr);
    // A partner has to be set, because the private tab without one keeps the input read-only,
    // whatever the rights are.
    panel->privateChatWithUser(TeacherId, "王老师");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowAll << c.allowStu << c.privateTab);
        store()->setIsAllowAllStuChat(c.allowAll);
        store()->setIsAllowStuChat(c.allowStu);
        // Clicked after the rights are set: the input and the button's text are read right below,
        // with no other call in between to bring them up to date.
        c.privateTab ? panel->priChatButtonClick() : panel->pubChatButtonClick();
        EXPECT_EQ(panel->canSendMessage(), c.canSend);
        EXPECT_EQ(panel->inputTextView()->isReadOnly(), !c.canSend);
        EXPECT_EQ(panel->sendButton()->text(), Localized::string(c.canSend ? "发送" : "禁言中"));
    }
    // The teacher side may always write.
    me.m_role = UserRole::Teacher;
    store()->setIsAllowStuChat(false);
    EXPECT_TRUE(panel->canSendMessage());
}

TEST_F(ChatPanelTest, UnreadMarksFollowWhatTheUserCanSee)
{
    join(false);
    // Takes down the showLogo value of the notices: in the checks below true comes with a new mark
    // and false when it has been read.
    QList<bool> posted;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::MsgReadNoti, [&posted](const QVariantMap &info) {
            posted.append(info.value("showLogo").toBool());
        });
    // Files a line in the store as if the teacher had written it. The panel is told separately
    // through updateChatData(), which has to follow.
    const auto receive = [](int32_t list) {
        const auto out = ChatRichText::textMessage({{false, "hi"}});
        store()->loadDataWithChatStr(
            out.rich.toStdString(), out.plain.toStdString(), "王老师", list, TeacherId, "", 1);
    };
    receive(ChatDataManager::PrivateList);
    panel->updateChatData(ChatDataManager::PrivateList);
    EXPECT_TRUE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    EXPECT_EQ(posted, QList<bool>{true});
    receive(ChatDataManager::PublicList);
    panel->updateChatData(ChatDataManager::PublicList);
    EXPECT_FALSE(panel->pubUnreadLogo()->isVisibleTo(panel.get())) << "the open tab is seen";
    EXPECT_EQ(panel->pubModel()->rowCount(), 1);

    QTest::mouseClick(panel->priChatButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    EXPECT_EQ(posted.last(), false);
    EXPECT_EQ(panel->priModel()->rowCount(), 1);

    // Hidden, a message on the open tab is marked; showing the panel marks it read.
    panel->hide();
    receive(ChatDataManager::PrivateList);
    panel->updateChatData(ChatDataManager::PrivateList);
    EXPECT_TRUE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    // Emptied so that the single entry checked below comes from show() itself.
    posted.clear();
    panel->show();
    EXPECT_FALSE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    EXPECT_EQ(posted, QList<bool>{false});

    // A redrawn list without a new line (the private partner left) marks nothing.
    QTest::mouseClick(panel->pubChatButton(), Qt::LeftButton);
    store()->setPriUserBean(nullptr);
    panel->updateChatData(ChatDataManager::PrivateList);
    EXPECT_FALSE(panel->priUnreadLogo()->isVisibleTo(panel.get()));

    // A mark sits right of its tab's title, clear of the title's last character.
    receive(ChatDataManager::PrivateList);
    panel->updateChatData(ChatDataManager::PrivateList);
    ASSERT_TRUE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    QPushButton *tab = panel->priChatButton();
    // The title is centred, so its right edge lies at half the sum of both widths: in a tab 100
    // wide, a title 40 wide ends at (100 + 40) / 2 = 70.
    const int titleRight = (tab->width() + tab->fontMetrics().horizontalAdvance(tab->text())) / 2;
    EXPECT_GE(panel->priUnreadLogo()->x(), titleRight);
    EXPECT_LE(panel->priUnreadLogo()->geometry().right(), tab->width());
}

TEST_F(ChatPanelTest, TheTeachersSwitchMutesStudentsAtRoomLevel)
{
    join(true);
    panel->show();
    ASSERT_TRUE(panel->banButton()->isVisibleTo(panel.get()));
    QTest::mouseClick(panel->banButton(), Qt::LeftButton);
    EXPECT_FALSE(store()->isAllowAllStuChat());
    // The switch has to reach the other side before the peer tries to write.
    pump();
    // The mute covers the public list alone: the same student can still write to the teacher
    // privately.
    EXPECT_FALSE(peer->ChatWithPublic("hi", "hi", "", "", "", "text"));
    EXPECT_TRUE(peer->ChatWithPersion("hi", "hi", MyId, "", "text"));
    // An announcement keeps the switch in line with the store.
    store()->setIsAllowAllStuChat(true);
    // The store's flag was changed without telling the panel; the announcement is what makes it
    // read the flag again and release the button.
    panel->addBroadcastMsg("当前课堂允许聊天");
    EXPECT_FALSE(panel->banButton()->isChecked());
    ASSERT_EQ(store()->pubChatArray().size(), 1);
    EXPECT_EQ(store()->pubChatArray().first()->kind, ChatInfoData::Announcement);
}

TEST_F(ChatPanelTest, CellActionsRecallDeleteClearAndOpenPrivateChat)
{
    join(true);
    type("mine");
    panel->sendButtonClick();
    const auto other = ChatRichText::textMessage({{false, "theirs"}});
    // Filed directly instead of being sent by the peer, but under the peer's id 8, so the private
    // chat opened further down is with someone in the class.
    store()->loadDataWithChatStr(
        other.rich.toStdString(), other.plain.toStdString(), "小红", 0, 8, "o1", 0);
    pump();
    ASSERT_EQ(store()->pubChatArray().size(), 2);
    // Both lines are held here because first() and last() give other lines once the recall and the
    // deletion have changed the list.
    const ChatInfoDataPtr mine = store()->pubChatArray().first();
    const ChatInfoDataPtr theirs = store()->pubChatArray().last();

    // An own recall leaves a notice in its place and reaches the peer.
    panel->cellAction(mine, ChatMainView::RecallOrDelete);
    ASSERT_EQ(store()->pubChatArray().size(), 2);
    EXPECT_EQ(store()->pubChatArray().first()->kind, ChatInfoData::RecallNotice);
    pump();
    EXPECT_TRUE(events.has("OnChatCensorStrmsgID " + mine->strMsgId.toStdString()));

    // The teacher's deletion of another's line leaves no line.
    panel->cellAction(theirs, ChatMainView::RecallOrDelete);
    EXPECT_EQ(store()->pubChatArray().size(), 1);

    // A name click opens private chat with the sender.
    panel->cellAction(theirs, ChatMainView::PrivateChat);
    // The line is gone from the list by now but still carries its sender, which is enough to open
    // the chat.
    EXPECT_TRUE(panel->isPrivate());
    ASSERT_TRUE(store()->priUserBean());
    EXPECT_EQ(store()->priUserBean()->userId(), 8);
    EXPECT_EQ(panel->priPersonLabel()->text(), "正在与小红私聊");
    // A name is another user's text, so the label has to show it as it is and not read it as
    // markup.
    EXPECT_EQ(panel->priPersonLabel()->textFormat(), Qt::PlainText);

    // Clear empties the open tab's list only.
    store()->loadDataWithChatStr(
        other.rich.toStdString(), other.plain.toStdString(), "小红", 2, 8, "o2", 0);
    // The private tab is open since the name click, so its list is the one emptied; the recall
    // notice in the public list stays.
    panel->cellAction(store()->priChatArray().first(), ChatMainView::ClearList);
    EXPECT_TRUE(store()->priChatArray().isEmpty());
    EXPECT_EQ(store()->pubChatArray().size(), 1);
}

TEST_F(ChatPanelTest, AStudentMayNotOpenPrivateChatWithAnotherStudentUnlessAllowed)
{
    join(false);
    // A second student beside the teacher peer, so that the line below has a sender who is in the
    // class.
    auto student = pramox::openPeer();
    ASSERT_TRUE(student->Init(pramox::makeLaunchCode(ClassId, 9, "小刚", "student")));
    ASSERT_TRUE(student->Join());
    pump();
    const auto out = ChatRichText::textMessage({{false, "hi"}});
    const ChatInfoDataPtr line = store()->loadDataWithChatStr(
        out.rich.toStdString(), out.plain.toStdString(), "小刚", 0, 9, "s1", 0);
    // The same action on the same line fails and then succeeds, with nothing but the class setting
    // changed in between.
    panel->cellAction(line, ChatMainView::PrivateChat);
    EXPECT_FALSE(store()->priUserBean());
    state.setAttendeePrivate(true);
    panel->cellAction(line, ChatMainView::PrivateChat);
    ASSERT_TRUE(store()->priUserBean());
    EXPECT_EQ(store()->priUserBean()->userId(), 9);
}

TEST(ChatCellFramesTest, FramesOfAOneCharacterLineAndALongName)
{
    ChatInfoData line;
    line.userName = "一二三四五六七八九十甲乙丙丁戊己";
    line.nameHeight = 21;
    line.textHeight = 20;
    line.chatContent = {{ChatContentItem::Text, "x"}};
    // The name has 16 characters: 15 are shown, followed by three dots.
    EXPECT_EQ(ChatCellFrames::shownName(line.userName), "一二三四五六七八九十甲乙丙丁戊...");
    EXPECT_EQ(ChatCellFrames::shownName("十五个字的名字正好是十五个字"),
              "十五个字的名字正好是十五个字");

    const ChatCellFrames::Frames other = ChatCellFrames::layout(line, 320, 150, 50, 7, false);
    EXPECT_EQ(other.name, QRect(15, 8, 162, 21));
    // right() is x + width - 1, here 15 + 162 - 1 = 176. The + 1 gives the first free column and
    // the 6 is the gap, so the time starts at 183.
    EXPECT_EQ(other.time.x(), other.name.right() + 1 + 6);
    // From the top come 8 free, 21 for the name and 12 more, so the text starts at 41. The bubble
    // starts at 35 and is 20 + 12 = 32 high, which leaves 6 above the text and 6 below it.
    EXPECT_EQ(other.text, QRect(32, 8 + 21 + 12, 11, 20));
    EXPECT_EQ(other.bubble, QRect(12, 8 + 21 + 6, 46, 32));
    EXPECT_TRUE(other.thumbnail.isEmpty());

    line.isSelf = true;
    line.toUserName = "小红";
    const ChatCellFrames::Frames own = ChatCellFrames::layout(line, 320, 30, 50, 7, true);
    // An own line is laid out from the right edge, with the pieces touching: sideRight starts at
    // 285, the name covers 245 to 285 and sideLeft 225 to 245.
    EXPECT_EQ(own.sideRight, QRect(320 - 15 - 20, 8, 20, 21));
    EXPECT_EQ(own.name, QRect(285 - 30 - 10, 8, 40, 21));
    EXPECT_EQ(own.sideLeft, QRect(245 - 20, 8, 20, 21));
    // The bubble is mirrored. Another's text has 20 free on its left (12 to 32) and 15 on its
    // right (43 to 58); an own text has 15 on its left (257 to 272) and 20 on its right (283 to
    // 303).
    EXPECT_EQ(own.text, QRect(305 - 7 - 26, 41, 11, 20));
    // Its bottom is 35 + 32 - 1 = 66, so with a text 20 high the row is high enough as long as
    // TextCellExtra is at least 46.
    EXPECT_EQ(own.bubble, QRect(305 - 7 - 41, 35, 46, 32));
    // The row height the store gave such a line holds the bubble.
    EXPECT_LE(own.bubble.bottom(), 20 + ChatDataManager::TextCellExtra);

    line.isImageType = true;
    const ChatCellFrames::Frames picture = ChatCellFrames::layout(line, 320, 30, 50, 0, false);
    // An 80 x 60 thumbnail has 6 free to its left, to its right and above it, and 2 below, which
    // gives the bubble of 92 x 68.
    EXPECT_EQ(picture.thumbnail, QRect(219, 41, 80, 60));
    EXPECT_EQ(picture.bubble, QRect(213, 35, 92, 68));
    EXPECT_LE(picture.bubble.bottom(), ChatDataManager::PictureCellHeight);
}

namespace {

// The picture server as the panel sees it: uploads wait until the test answers them.
class DeferredUploader : public ChatPictureUploader
{
public:
    QString specsFromImageData(const QByteArray &) override { return QStringLiteral("specs"); }
    void uploadWithImageData(const QByteArray &data,
                             const QString &,
                             const QString &,
                             std::function<void(const QStringList &)> completion) override
    {
        uploaded.push_back(data);
        // Kept instead of called, so a test can switch tabs while the upload is under way and
        // answer it afterwards by calling the entry.
        pending.push_back(std::move(completion));
    }

    std::vector<QByteArray> uploaded;
    std::vector<std::function<void(const QStringList &)>> pending;
};

// Replaces what an earlier run left under the same name. The file is closed when it goes out of
// scope, so the bytes are on disk before the caller uses the path.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

QByteArray smallPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(ChatPanelTest, TheEmojiPickerHoldsTheTableInSixColumnsAndFillsTheInput)
{
    join(false);
    panel->emojiButtonClick();
    ASSERT_TRUE(panel->emojiPopover());
    auto *picker = panel->emojiPopover()->findChild<EmojiViewController *>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->buttons().size(), 18);
    // Six to a row, index 7 is the second button of the second row. Columns are 29 apart and rows
    // 30, from a margin of 5, so it stands at (34, 35).
    EXPECT_EQ(picker->buttons()[7]->geometry(), QRect(5 + 29, 5 + 30, 24, 24));
    EXPECT_EQ(picker->buttons()[17]->objectName(), "鼓掌");
    QTest::mouseClick(picker->buttons()[6], Qt::LeftButton); // 害羞
    EXPECT_EQ(panel->inputTextView()->emojiCount(), 1);
    EXPECT_EQ(panel->inputTextView()->runs().value(0).text, "害羞");
    // The pop-up may go only after the click has returned, so events are kept running until it
    // has.
    QTRY_VERIFY(!panel->emojiPopover());
    // Typing goes on in the input at once, without a click into it.
    EXPECT_TRUE(TestWait::until([&] { return panel->inputTextView()->hasFocus(); }));
    // The keys go to whichever widget has the focus and not to the input by name, so they would be
    // missing below if the focus were elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), "ok");
    EXPECT_EQ(panel->inputTextView()->toPlainText().right(2), "ok");
}

TEST_F(ChatPanelTest, APictureGoesToTheAudienceChosenWithItsFile)
{
    join(false);
    auto uploader = std::make_shared<DeferredUploader>();
    ChatPictureUploader::setShared(uploader);
    // Refused before any upload: empty, not a picture, not a picture type.
    EXPECT_FALSE(panel->choosePictureFile(writeFile("empty.png", "")));
    EXPECT_FALSE(panel->choosePictureFile(writeFile("text.png", "no picture here")));
    // The bytes are a valid PNG, so the name's ending alone is what stands against this file.
    EXPECT_FALSE(panel->choosePictureFile(writeFile("picture.gif", smallPng())));
    EXPECT_FALSE(panel->choosePictureFile(QDir::temp().filePath("missing.png")));
    EXPECT_TRUE(uploader->uploaded.empty());

    // Chosen on the private tab with the teacher; the upload ends with the public tab open.
    panel->privateChatWithUser(TeacherId, "王老师");
    ASSERT_TRUE(panel->choosePictureFile(writeFile("picture.png", smallPng())));
    ASSERT_EQ(uploader->pending.size(), 1u);
    panel->pubChatButtonClick();
    uploader->pending[0](
        {"https://p.example/s.png", "https://p.example/m.png", "https://p.example/f.png"});
    const std::vector<std::string> heard = peerHeard();
    ASSERT_EQ(heard.size(), 1u);
    // Type 2 is the private kind: the audience was fixed when the file was chosen and not read
    // from the tab open at the answer.
    EXPECT_NE(heard[0].find("type=2"), std::string::npos) << heard[0];
    EXPECT_NE(
        heard[0].find("src=\"https://p.example/s.png\" originalsrc=\"https://p.example/f.png\""),
        std::string::npos)
        << heard[0];
    ASSERT_EQ(store()->priChatArray().size(), 1);
    EXPECT_TRUE(store()->priChatArray().first()->isImageType);
    EXPECT_TRUE(store()->pubChatArray().isEmpty());

    // A reply with one address sends nothing and says so.
    ASSERT_TRUE(panel->choosePictureFile(writeFile("picture.png", smallPng())));
    // The second upload is answered here. One address cannot give both the small and the full
    // picture, so the peer's count stays at 1.
    uploader->pending[1]({"https://p.example/only.png"});
    EXPECT_EQ(peerHeard().size(), 1u);
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.picture.failed"));
    ChatPictureUploader::setShared(nullptr);
}

namespace {

// The room's participant list as a scripted chat host: installed while it lives.
class ScriptedChatHost : public ChatHost
{
public:
    // The destructor installs null whichever host is in place, so two hosts must not overlap in
    // time.
    ScriptedChatHost() { ChatHost::install(this); }
    ~ScriptedChatHost() override { ChatHost::install(nullptr); }
    QList<std::shared_ptr<RoomUserInfo>> userList() const override { return users; }
    void add(int64_t id, const std::string &name, int32_t role)
    {
        UserInfo record;
        record.m_userId = id;
        record.m_name = name;
        record.m_role = role;
        auto entry = RoomUserInfo::userInfoWithData(&record);
        entry->setUserId(id);
        users.append(entry);
    }
    QList<std::shared_ptr<RoomUserInfo>> users;
};

// Puts the name and the id together, as in 小红#8, so one comparison checks the names, the ids and
// their order.
QStringList namesOf(const QList<PriUserInfoBean> &partners)
{
    QStringList names;
    for (const PriUserInfoBean &partner : partners)
        names.append(partner.userName + "#" + QString::number(partner.userId));
    return names;
}

} // namespace

TEST_F(ChatPanelTest, ThePartnerCandidatesFollowWhoIAmAndTheClassSetting)
{
    struct Case
    {
        bool teacher;
        bool attendeePrivate;
        QStringList expected;
    };
    // A teacher is offered all the others. A student gets the teacher and the assistant, and the
    // other students only when the class setting allows it. The order is that of the participant
    // list.
    const Case cases[] = {
        {true, false, {"王老师#1", "小红#8", "助教#2", "小刚#9"}},
        {false, false, {"王老师#1", "助教#2"}},
        {false, true, {"王老师#1", "小红#8", "助教#2", "小刚#9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.teacher ? "teacher" : c.attendeePrivate ? "student, allowed" : "student");
        // Lives for one round, so a case starts with an empty list, and after the loop no host is
        // installed, which the last check relies on.
        ScriptedChatHost host;
        host.add(1, "王老师", UserRole::Teacher);
        host.add(8, "小红", 0);
        host.add(MyId, "小明", c.teacher ? UserRole::Teacher : 0); // the local user: never listed
        host.add(2, "助教", UserRole::Assistant);
        host.add(9, "小刚", 0);
        // There is no join() in this test: the candidates are worked out from the host's users and
        // the room state.
        me.m_role = c.teacher ? UserRole::Teacher : 0;
        state.setMyUserId(MyId);
        state.setMyUser(&me);
        state.setAttendeePrivate(c.attendeePrivate);
        EXPECT_EQ(namesOf(ChatDataManager::getPriUserList()), c.expected);
    }
    // Without a room there is nobody to choose.
    EXPECT_TRUE(ChatDataManager::getPriUserList().isEmpty());
}

TEST(PriSelectPersonViewControllerTest, TheChooserIsAsHighAsItsRowsBetween80And200)
{
    // A row is 20 high, so 5 rows give 100. 3 rows would give 60 and are raised to 80; 11 would
    // give 220 and are held at 200.
    const std::pair<qsizetype, int> cases[]
        = {{0, 80}, {3, 80}, {4, 80}, {5, 100}, {10, 200}, {11, 200}, {40, 200}};
    for (const auto &[count, height] : cases)
        EXPECT_EQ(PriSelectPersonViewController::heightForCount(count), height) << count;
}

TEST_F(ChatPanelTest, ChoosingAPartnerNamesItAndClosesTheChooser)
{
    join(true);
    ScriptedChatHost host;
    // With the one added below there are 13 rows, 260 high against the 200 the chooser may have,
    // so the list must scroll. The last row, index 12, is the peer with id 8.
    for (int i = 0; i < 12; ++i)
        host.add(100 + i, "学生" + std::to_string(i), 0);
    host.add(8, "小红", 0);
    panel->priChatButtonClick();
    EXPECT_TRUE(panel->priSelectButton()->isVisible());
    EXPECT_TRUE(panel->priPersonView()->isHidden());
    EXPECT_TRUE(panel->inputTextView()->isReadOnly()); // no partner yet

    panel->priSelectButtonClick();
    // Becomes null when the pop-up is deleted, so the wait further down can see it go without
    // touching a deleted object.
    QPointer<CustomPopOver> popover = panel->priSelectPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    auto *chooser = qobject_cast<PriSelectPersonViewController *>(popover->contentViewController());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->userList().size(), 13);
    EXPECT_EQ(chooser->height(), 200);
    EXPECT_GT(chooser->tableView()->verticalScrollBar()->maximum(), 0); // 13 rows of 20 scroll

    // A selection change in another list of the application chooses nothing.
    QListWidget other;
    other.addItems({"a", "b"});
    other.setCurrentRow(1);
    EXPECT_FALSE(store()->priUserBean());

    // No click is needed: the change of the current row is itself the choice.
    chooser->tableView()->setCurrentRow(12);
    ASSERT_TRUE(store()->priUserBean());
    EXPECT_EQ(store()->priUserBean()->userId(), 8);
    EXPECT_EQ(panel->priPersonLabel()->text(),
              Localized::string("正在与") + "小红" + Localized::string("私聊"));
    EXPECT_TRUE(panel->priPersonView()->isVisible());
    EXPECT_EQ(panel->priSelectButton()->text(), "小红");
    EXPECT_EQ(panel->priSelectButton()->toolTip(), "小红");
    EXPECT_FALSE(panel->inputTextView()->isReadOnly());
    EXPECT_TRUE(TestWait::until([&popover] { return popover.isNull(); }));

    // A new click makes a new chooser; a partner with an empty name hides the partner line.
    panel->priSelectButtonClick();
    EXPECT_TRUE(panel->priSelectPopover() && panel->priSelectPopover()->isVisible());
    panel->privateChatWithUser(9, QString());
    EXPECT_TRUE(panel->priPersonView()->isHidden());
    EXPECT_TRUE(panel->priSelectButton()->text().isEmpty());
    EXPECT_TRUE(panel->priPersonLabel()->text().isEmpty());
}

namespace {

// Sends a mouse event as the window system would: to the widget under the point, passed on to
// its parents while unhandled.
void mouseAt(QWidget *root, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    // Null means that no child lies at the point; the root then gets the event itself.
    QWidget *target = root->childAt(local);
    if (!target)
        target = root;
    const QPoint global = root->mapToGlobal(local);
    // A move names no button of its own and only tells through buttons which are held, while press
    // and release name the left one. The position is given twice, in the target's own coordinates
    // and on the screen.
    QMouseEvent event(type,
                      QPointF(target->mapFromGlobal(global)),
                      QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The pointer's place as the room notes it.
class PointerNotingHost : public ChatHost
{
public:
    PointerNotingHost() { ChatHost::install(this); }
    ~PointerNotingHost() override { ChatHost::install(nullptr); }
    void setIsinchatview(bool in) override { notes.append(in); }
    QList<bool> notes;
};

} // namespace

TEST_F(ChatPanelTest, APressOnThePanelItselfDragsItAndAControlOrTheShareWindowDoNot)
{
    join(false);
    QWidget room;
    room.resize(1000, 700);
    panel->setParent(&room);
    panel->setGeometry(600, 100, 320, 500);
    room.show();
    // setParent() hides a widget, so the panel has to be shown again.
    panel->show();
    // A point of the panel's own background, beside the send button, and points on controls.
    const QPoint bare(20, panel->height() - 12);
    // Makes sure that no control lies at this point, so that the press really lands on the panel.
    ASSERT_EQ(panel->childAt(bare), nullptr);
    const QPoint onButton = panel->sendButton()->geometry().center();
    const QPoint onEmoji = panel->emojiButton()->mapTo(panel.get(), QPoint(8, 8));
    const QPoint onList = panel->pubTableView()->mapTo(panel.get(), QPoint(100, 100));

    struct Case
    {
        const char *name;
        QPoint pressAt;
        bool isAs;
        QPoint expectedMove;
    };
    const Case cases[] = {
        {"on the panel", bare, false, QPoint(-70, 40)},
        {"on the send button", onButton, false, QPoint(0, 0)},
        {"on the emoji button", onEmoji, false, QPoint(0, 0)},
        {"on the list", onList, false, QPoint(0, 0)},
        {"in the share window", bare, true, QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the same place, so that a move made in the previous case does not count in this
        // one.
        panel->setGeometry(600, 100, 320, 500);
        panel->setIsAs(c.isAs);
        mouseAt(panel.get(), QEvent::MouseButtonPress, c.pressAt, Qt::LeftButton);
        // The panel moves as the pointer moves: each step is measured on the screen.
        mouseAt(panel.get(), QEvent::MouseMove, c.pressAt + QPoint(-30, 10), Qt::LeftButton);
        const QPoint afterStep = panel->pos();
        // Points are given in the panel's coordinates, and the panel may have moved by now. After
        // a step of (-30, 10), the target (-70, 40) less that step is (-40, 30), which is the same
        // place on the screen as (-70, 40) was at the press. If the panel has not moved, nothing
        // is taken off.
        mouseAt(panel.get(),
                QEvent::MouseButtonRelease,
                c.pressAt + QPoint(-70, 40) - (afterStep - QPoint(600, 100)),
                Qt::NoButton);
        EXPECT_EQ(panel->pos(), QPoint(600, 100) + c.expectedMove);
        // A panel that can be dragged has already followed before the release: 600 - 30 and 100 +
        // 10.
        if (c.expectedMove != QPoint()) {
            EXPECT_EQ(afterStep, QPoint(570, 110));
        }
    }
    panel->setIsAs(false);
    // Taken out before room is destroyed; as its child the panel would be deleted by room and then
    // once more by the fixture's unique_ptr.
    panel->setParent(nullptr);
}

TEST_F(ChatPanelTest, TheCloseButtonHidesThePanelAndThePointerIsNotedForTheRoom)
{
    join(false);
    PointerNotingHost host;
    int closed = 0;
    panel->setCloseCallBack([&closed] { ++closed; });
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(closed, 1);

    panel->show();
    // Enter and leave are sent by hand, so the check does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(panel.get(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel.get(), &leave);
    // The host was in place from before the close click, so hiding and showing the panel added no
    // notes of their own.
    EXPECT_EQ(host.notes, QList<bool>({true, false}));
}
