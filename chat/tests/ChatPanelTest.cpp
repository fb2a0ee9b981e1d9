#include "bridge/RoomManager.h"
#include "chat/ChatCells.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "chat/ChatPictureUploader.h"
#include "chat/EmojiViewController.h"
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
#include <QMimeData>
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
    void setAttendeePrivate(bool allowed) { m_attendeePrivate = allowed; }
};

// The panel of the process's own client in a class on the embedded service, with a teacher peer
// (or a student peer, when the client is the teacher) on the other side.
class ChatPanelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        panel.reset();
        store()->clearChatArray(ChatDataManager::PublicList);
        store()->clearChatArray(ChatDataManager::PrivateList);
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
        const int64_t peerId = asTeacher ? 8 : TeacherId;
        ASSERT_TRUE(facade->Init(
            pramox::makeLaunchCode(ClassId, MyId, "小明", asTeacher ? "teacher" : "student")));
        ASSERT_TRUE(facade->Join());
        peer = pramox::openPeer();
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
        panel->setClock([this] { return now; });
        panel->show();
        panel->enableSendMessage();
    }
    void pump()
    {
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
        return events.matching("OnChatMessage " + std::to_string(MyId));
    }
    void type(const QString &text) { panel->inputTextView()->insertLimitedText(text); }

    static ChatDataManager *store() { return ChatDataManager::sharedInstanced(); }

    qint64 now = 100000;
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

    now += 900;
    type("second");
    panel->sendButtonClick();
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.speak.fast"));
    EXPECT_EQ(panel->inputTextView()->toPlainText(), "second");
    EXPECT_EQ(peerHeard().size(), 1u);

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
    EXPECT_FALSE(input->insertEmoji("害羞")) << "the 51st";
    EXPECT_EQ(input->insertLimitedText("a"), 0) << "a letter after 50 emoji";
    EXPECT_EQ(input->emojiCount(), 50);

    input->clear();
    for (int i = 0; i < 49; ++i)
        input->insertEmoji("鼓掌1");
    EXPECT_EQ(input->insertLimitedText("a"), 1) << "a letter raises the limit";
    EXPECT_TRUE(input->insertEmoji("鼓掌1"));
    EXPECT_EQ(input->insertLimitedText(QString(2000, 'x')), 1024 - 51);
    EXPECT_EQ(input->unitCount(), 1024);

    // A paste of 2000 characters into an empty input keeps 1024.
    input->clear();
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
    EXPECT_NE(heard[0].find("⌘【高兴】 & <ok>"), std::string::npos) << heard[0];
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
    ASSERT_EQ(store()->pubChatArray().size(), 1);
    EXPECT_TRUE(store()->pubChatArray().first()->sendFailed);
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.send.failed"));
    EXPECT_TRUE(peerHeard().empty());
    // A refused message does not start the gate.
    ASSERT_TRUE(peer->ChatEnable(MyId, true));
    type("again");
    panel->sendButtonClick();
    EXPECT_EQ(peerHeard().size(), 1u);
}

TEST_F(ChatPanelTest, TheRightsDecideWhoMayWriteOnWhichTab)
{
    join(false);
    struct Case
    {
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
    panel->privateChatWithUser(TeacherId, "王老师");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowAll << c.allowStu << c.privateTab);
        store()->setIsAllowAllStuChat(c.allowAll);
        store()->setIsAllowStuChat(c.allowStu);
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
    QList<bool> posted;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::MsgReadNoti, [&posted](const QVariantMap &info) {
            posted.append(info.value("showLogo").toBool());
        });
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
    posted.clear();
    panel->show();
    EXPECT_FALSE(panel->priUnreadLogo()->isVisibleTo(panel.get()));
    EXPECT_EQ(posted, QList<bool>{false});
}

TEST_F(ChatPanelTest, TheTeachersSwitchMutesStudentsAtRoomLevel)
{
    join(true);
    panel->show();
    ASSERT_TRUE(panel->banButton()->isVisibleTo(panel.get()));
    QTest::mouseClick(panel->banButton(), Qt::LeftButton);
    EXPECT_FALSE(store()->isAllowAllStuChat());
    pump();
    EXPECT_FALSE(peer->ChatWithPublic("hi", "hi", "", "", "", "text"));
    EXPECT_TRUE(peer->ChatWithPersion("hi", "hi", MyId, "", "text"));
    // An announcement keeps the switch in line with the store.
    store()->setIsAllowAllStuChat(true);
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
    store()->loadDataWithChatStr(
        other.rich.toStdString(), other.plain.toStdString(), "小红", 0, 8, "o1", 0);
    pump();
    ASSERT_EQ(store()->pubChatArray().size(), 2);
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
    EXPECT_TRUE(panel->isPrivate());
    ASSERT_TRUE(store()->priUserBean());
    EXPECT_EQ(store()->priUserBean()->userId(), 8);
    EXPECT_EQ(panel->priPersonLabel()->text(), "正在与小红私聊");
    EXPECT_EQ(panel->priPersonLabel()->textFormat(), Qt::PlainText);

    // Clear empties the open tab's list only.
    store()->loadDataWithChatStr(
        other.rich.toStdString(), other.plain.toStdString(), "小红", 2, 8, "o2", 0);
    panel->cellAction(store()->priChatArray().first(), ChatMainView::ClearList);
    EXPECT_TRUE(store()->priChatArray().isEmpty());
    EXPECT_EQ(store()->pubChatArray().size(), 1);
}

TEST_F(ChatPanelTest, AStudentMayNotOpenPrivateChatWithAnotherStudentUnlessAllowed)
{
    join(false);
    auto student = pramox::openPeer();
    ASSERT_TRUE(student->Init(pramox::makeLaunchCode(ClassId, 9, "小刚", "student")));
    ASSERT_TRUE(student->Join());
    pump();
    const auto out = ChatRichText::textMessage({{false, "hi"}});
    const ChatInfoDataPtr line = store()->loadDataWithChatStr(
        out.rich.toStdString(), out.plain.toStdString(), "小刚", 0, 9, "s1", 0);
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
    EXPECT_EQ(ChatCellFrames::shownName(line.userName), "一二三四五六七八九十甲乙丙丁戊...");
    EXPECT_EQ(ChatCellFrames::shownName("十五个字的名字正好是十五个字"),
              "十五个字的名字正好是十五个字");

    const ChatCellFrames::Frames other = ChatCellFrames::layout(line, 320, 150, 50, 7, false);
    EXPECT_EQ(other.name, QRect(15, 8, 162, 21));
    EXPECT_EQ(other.time.x(), other.name.right() + 1 + 6);
    EXPECT_EQ(other.text, QRect(32, 8 + 21 + 12, 11, 20));
    EXPECT_EQ(other.bubble, QRect(12, 8 + 21 + 6, 46, 32));
    EXPECT_TRUE(other.thumbnail.isEmpty());

    line.isSelf = true;
    line.toUserName = "小红";
    const ChatCellFrames::Frames own = ChatCellFrames::layout(line, 320, 30, 50, 7, true);
    EXPECT_EQ(own.sideRight, QRect(320 - 15 - 20, 8, 20, 21));
    EXPECT_EQ(own.name, QRect(285 - 30 - 10, 8, 40, 21));
    EXPECT_EQ(own.sideLeft, QRect(245 - 20, 8, 20, 21));
    EXPECT_EQ(own.text, QRect(305 - 7 - 26, 41, 11, 20));
    EXPECT_EQ(own.bubble, QRect(305 - 7 - 41, 35, 46, 32));
    // The row height the store gave such a line holds the bubble.
    EXPECT_LE(own.bubble.bottom(), 20 + ChatDataManager::TextCellExtra);

    line.isImageType = true;
    const ChatCellFrames::Frames picture = ChatCellFrames::layout(line, 320, 30, 50, 0, false);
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
        pending.push_back(std::move(completion));
    }

    std::vector<QByteArray> uploaded;
    std::vector<std::function<void(const QStringList &)>> pending;
};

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
    EXPECT_EQ(picker->buttons()[7]->geometry(), QRect(5 + 29, 5 + 30, 24, 24));
    EXPECT_EQ(picker->buttons()[17]->objectName(), "鼓掌");
    QTest::mouseClick(picker->buttons()[6], Qt::LeftButton); // 害羞
    EXPECT_EQ(panel->inputTextView()->emojiCount(), 1);
    EXPECT_EQ(panel->inputTextView()->runs().value(0).text, "害羞");
    QTRY_VERIFY(!panel->emojiPopover());
}

TEST_F(ChatPanelTest, APictureGoesToTheAudienceChosenWithItsFile)
{
    join(false);
    auto uploader = std::make_shared<DeferredUploader>();
    ChatPictureUploader::setShared(uploader);
    // Refused before any upload: empty, not a picture, not a picture type.
    EXPECT_FALSE(panel->choosePictureFile(writeFile("empty.png", "")));
    EXPECT_FALSE(panel->choosePictureFile(writeFile("text.png", "no picture here")));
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
    uploader->pending[1]({"https://p.example/only.png"});
    EXPECT_EQ(peerHeard().size(), 1u);
    EXPECT_EQ(Toast::shared()->text(), Localized::string("chat.picture.failed"));
    ChatPictureUploader::setShared(nullptr);
}
