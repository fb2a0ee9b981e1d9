/*
 * Tests the chat store through its shared instance: which lines it keeps and drops, how a recall
 * finds its line, how messages differ from notices, and how rows are measured. Messages are built
 * with the same rich-text writer the chat uses and then loaded as if received. The store outlives
 * each test, so the fixture empties both lists before and after.
 */
#include "chat/ChatDataManager.h"
#include "chat/ChatRichText.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"

#include <QTextDocument>

#include <string>

#include <gtest/gtest.h>

namespace {

class ChatDataManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lines sent by this id count as the user's own; the default sender 7 of receive() is
        // therefore somebody else.
        state.setMyUserId(MyId);
        store->clearChatArray(ChatDataManager::PublicList);
        store->clearChatArray(ChatDataManager::PrivateList);
    }
    void TearDown() override
    {
        store->clearChatArray(ChatDataManager::PublicList);
        store->clearChatArray(ChatDataManager::PrivateList);
    }

    // A text message as a peer's client writes it.
    ChatInfoDataPtr receive(const QString &words,
                            int32_t list = ChatDataManager::PublicList,
                            const std::string &id = "",
                            const std::string &name = "小明",
                            int64_t sender = 7)
    {
        // One run that is no emoji, so the words are escaped and come back as characters when
        // read.
        const auto out = ChatRichText::textMessage({{false, words}});
        return store->loadDataWithChatStr(
            out.rich.toStdString(), out.plain.toStdString(), name, list, sender, id, 0);
    }

    static constexpr int64_t MyId = 1;
    RoomState state;
    ChatDataManager *store = ChatDataManager::sharedInstanced();
};

// A missing line or one without items gives a null string, so a failed load shows as a mismatch
// and not as a crash.
QString firstText(const ChatInfoDataPtr &line)
{
    return line && !line->chatContent.isEmpty() ? line->chatContent.first().value : QString();
}

} // namespace

TEST_F(ChatDataManagerTest, AReceivedMessageBeyondTheCapDropsTheOldestOfItsListOnly)
{
    // This private line is there to show that trimming the public list leaves the other list
    // alone.
    receive("private", ChatDataManager::PrivateList);
    for (int i = 1; i <= 501; ++i)
        receive(QString::number(i));
    // 501 lines still fit. The next one pushes out exactly one, so the list then runs from "2" to
    // "502".
    ASSERT_EQ(store->pubChatArray().size(), 501);
    EXPECT_EQ(firstText(store->pubChatArray().first()), "1");

    receive("502");
    ASSERT_EQ(store->pubChatArray().size(), 501);
    EXPECT_EQ(firstText(store->pubChatArray().first()), "2");
    EXPECT_EQ(firstText(store->pubChatArray().last()), "502");
    EXPECT_EQ(store->priChatArray().size(), 1);

    // A list kind the store does not keep is dropped.
    EXPECT_FALSE(receive("panelist", 1));
    EXPECT_EQ(store->pubChatArray().size() + store->priChatArray().size(), 502);
}

TEST_F(ChatDataManagerTest, RecallRemovesOneLinePublicFirst)
{
    // The same id stands in both lists. Each recall takes one line, so the first call answers with
    // the public list, the second with the private one, and the third finds nothing and gives -1.
    receive("a", ChatDataManager::PublicList, "same");
    receive("b", ChatDataManager::PrivateList, "same");
    receive("c", ChatDataManager::PublicList, "other");
    EXPECT_EQ(store->censorMsgWithMsgId("same"), ChatDataManager::PublicList);
    EXPECT_EQ(store->censorMsgWithMsgId("same"), ChatDataManager::PrivateList);
    EXPECT_EQ(store->censorMsgWithMsgId("same"), -1);
    EXPECT_EQ(store->censorMsgWithMsgId("missing"), -1);
    // An empty id names no message, so it gives -1 as well.
    EXPECT_EQ(store->censorMsgWithMsgId(""), -1);
    ASSERT_EQ(store->pubChatArray().size(), 1);
    EXPECT_EQ(firstText(store->pubChatArray().first()), "c");
    EXPECT_TRUE(store->priChatArray().isEmpty());
}

TEST_F(ChatDataManagerTest, TheKindOfALineIsOursNotTheSendersName)
{
    const QString label = Localized::string("user.broadcast.msg");
    // The sender's name is the very label of the announcement window, to show that the name does
    // not decide the kind of the line.
    const ChatInfoDataPtr forged
        = receive("not an announcement", ChatDataManager::PublicList, "f1", label.toStdString());
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->kind, ChatInfoData::Message);
    EXPECT_EQ(forged->userName, label);
    // The row height is worked out with the extra of a text cell, not that of an announcement
    // cell.
    EXPECT_EQ(forged->cellHeight, forged->textHeight + ChatDataManager::TextCellExtra);

    const ChatInfoDataPtr notice = ChatDataManager::chatInfoDataByMsg("下课了 <b>明天</b>见");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, ChatInfoData::Announcement);
    // The tags come through as characters: a notice's text is one item and is not read as markup.
    EXPECT_EQ(notice->chatContent, (ChatContent{{ChatContentItem::Text, "下课了 <b>明天</b>见"}}));
    EXPECT_EQ(notice->cellHeight, notice->textHeight + ChatDataManager::BroadCellExtra);
    // Text of blanks alone makes no line.
    EXPECT_FALSE(ChatDataManager::chatInfoDataByMsg("    "));
    // Announcements are white, other notices grey.
    EXPECT_EQ(notice->contentStyle.value(2), "#a9adb3");
    const ChatInfoDataPtr announcement = ChatDataManager::chatInfoDataByMsg("公告：明天考试");
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->contentStyle.value(2), "#ffffff");
    // A notice is never taken for a message a recall names.
    EXPECT_EQ(store->censorMsgWithMsgId(""), -1);
}

TEST_F(ChatDataManagerTest, PlainTextIsShownWhenTheRichTextGivesNothing)
{
    struct Case
    {
        const char *name;
        std::string rich;
        std::string plain;
        ChatContent items;
    };
    // Each case gives the rich text, the plain text and the items expected. With both texts empty
    // the line is still made, only without items.
    const Case cases[] = {
        {"no rich text", "", "a<b> & c", {{ChatContentItem::Text, "a<b> & c"}}},
        {"rich text that is not HTML",
         "garbage",
         "hello\nthere",
         {{ChatContentItem::Text, "hello"},
          {ChatContentItem::LineBreak, "\n"},
          {ChatContentItem::Text, "there"}}},
        {"nothing at all", "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChatInfoDataPtr line
            = store->loadDataWithChatStr(c.rich, c.plain, "小明", 0, 7, "", 0);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->chatContent, c.items);
        EXPECT_FALSE(line->isImageType);
    }
}

TEST_F(ChatDataManagerTest, RowsAreMeasuredAtTheRowWidth)
{
    const ChatInfoDataPtr one = receive("x");
    ASSERT_TRUE(one);
    // A single short line gets the minimum text height, which leads to the fixed row height of 72
    // checked next.
    EXPECT_EQ(one->textHeight, ChatDataManager::MinTextHeight);
    EXPECT_EQ(one->cellHeight, 72);
    EXPECT_GT(one->nameHeight, 0);
    EXPECT_LE(one->nameHeight, ChatDataManager::NameHeight);
    EXPECT_FALSE(one->isSelf);

    // 300 wide characters have to wrap over several lines, which proves the height comes from the
    // layout; MyId as sender also makes the line the user's own.
    const ChatInfoDataPtr mine = receive(QString(300, QChar(u'长')), 0, "m", "我", MyId);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isSelf);
    EXPECT_GT(mine->textHeight, 4 * ChatDataManager::MinTextHeight);
    EXPECT_EQ(mine->cellHeight, mine->textHeight + ChatDataManager::TextCellExtra);
    // The measured document is the one the cell draws: laid out once at the row width.
    QTextDocument *doc = ChatDataManager::textDocument(*mine);
    // The same pointer shows that the document is reused and not built again, so the width and
    // height checked below are those the cell draws with.
    EXPECT_EQ(doc, mine->textDocument.get());
    EXPECT_EQ(doc->textWidth(), ChatDataManager::TextWidth);
    EXPECT_EQ(int(doc->size().height()), mine->textHeight);

    // A picture message uses the same string as its rich and its plain text, so it is passed twice
    // below.
    const std::string pictureLine
        = ChatRichText::pictureMessage("https://p.example/s.jpg", "https://p.example/f.jpg")
              .toStdString();
    const ChatInfoDataPtr picture
        = store->loadDataWithChatStr(pictureLine, pictureLine, "小明", 0, 7, "p", 0);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isImageType);
    EXPECT_EQ(picture->cellHeight, ChatDataManager::PictureCellHeight);
    EXPECT_EQ(picture->smallPicture(), "https://p.example/s.jpg");
    EXPECT_EQ(picture->fullPicture(), "https://p.example/f.jpg");
}

// Users coming and going cannot fill the chat: beyond its cap the oldest notice goes, while the
// messages between them stay.
TEST_F(ChatDataManagerTest, NoticesBeyondTheirCapDropTheOldestNoticeAndKeepTheMessages)
{
    receive("first message");
    // Notices 1 to 1000 go in, with a message after every 250th, which makes five messages with
    // the one before the loop.
    for (int i = 1; i <= 1000; ++i) {
        store->appendNotice(ChatDataManager::PublicList,
                            ChatDataManager::chatInfoDataByMsg(QString("小明%1进入课堂").arg(i)));
        if (i % 250 == 0)
            receive(QString("message %1").arg(i));
    }
    const QList<ChatInfoDataPtr> &lines = store->pubChatArray();
    QStringList notices;
    QStringList messages;
    // Splits the lines by kind and keeps their order, so each list can be checked from oldest to
    // newest.
    for (const ChatInfoDataPtr &line : lines)
        (line->kind == ChatInfoData::Announcement ? notices : messages) << firstText(line);
    ASSERT_EQ(notices.size(), ChatDataManager::MaxNoticeLines);
    // Notices 801 to 1000 are the 200 that remain; the 800 before them were dropped, while the
    // messages that stood among them are still there.
    EXPECT_EQ(notices.first(), "小明801进入课堂");
    EXPECT_EQ(notices.last(), "小明1000进入课堂");
    EXPECT_EQ(messages,
              (QStringList{
                  "first message", "message 250", "message 500", "message 750", "message 1000"}));
}
