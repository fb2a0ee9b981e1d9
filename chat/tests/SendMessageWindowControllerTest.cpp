#include "bridge/RoomManager.h"
#include "chat/SendMessageWindowController.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "platform/Localized.h"
#include "ui/CommonTitleView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

class AnnouncementComposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pramox::resetService();
        composer = std::make_unique<SendMessageWindowController>();
    }
    void TearDown() override
    {
        composer.reset();
        pramox::resetService();
    }
    void joinAsTeacher()
    {
        RoomManager *facade = RoomManager::shareRoomManager();
        ASSERT_TRUE(facade->Init(pramox::makeLaunchCode(1001, 1, "王老师", "teacher")));
        ASSERT_TRUE(facade->Join());
        for (int i = 0; i < 3; ++i)
            VxHeartBeat();
    }
    // A student who joins now and what it heard on joining.
    std::vector<std::string> lateJoinerHears()
    {
        auto student = pramox::openPeer();
        EventRecorder events;
        events.attach(*student);
        EXPECT_TRUE(student->Init(pramox::makeLaunchCode(1001, 9, "小刚", "student")));
        EXPECT_TRUE(student->Join());
        for (int i = 0; i < 3; ++i)
            student->HeartBeat();
        return events.matching("OnRoomBroadcastMsg");
    }
    void paste(const QString &text)
    {
        auto *mime = new QMimeData;
        mime->setText(text);
        QApplication::clipboard()->setMimeData(mime);
        composer->messageText()->paste();
    }

    std::unique_ptr<SendMessageWindowController> composer;
};

} // namespace

TEST_F(AnnouncementComposerTest, TheInputHolds512CharactersAndLineFeedsOnlyFromReturn)
{
    QTextEdit *input = composer->messageText();
    input->setFocus();
    paste(QString(511, 'a'));
    EXPECT_EQ(composer->numberLabel()->text(), "511/512");
    QTest::keyClick(input, Qt::Key_B);
    QTest::keyClick(input, Qt::Key_C);
    EXPECT_EQ(input->toPlainText(), QString(511, 'a') + "b");
    paste("x");
    EXPECT_EQ(input->toPlainText().size(), 512);

    // Return appends a line feed at the end, wherever the caret is, even past the limit.
    QTextCursor cursor = input->textCursor();
    cursor.setPosition(3);
    input->setTextCursor(cursor);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->toPlainText().endsWith("b\n"));
    EXPECT_EQ(composer->numberLabel()->text(), "513/512");

    // A paste holding a line break is refused however short.
    input->clear();
    paste("two\nlines");
    EXPECT_TRUE(input->toPlainText().isEmpty());
}

// 发布 is unavailable, as it looks, while the text is blank, and available once it holds words.
TEST_F(AnnouncementComposerTest, PublishIsUnavailableWhileTheTextIsBlank)
{
    QTextEdit *input = composer->messageText();
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    input->setPlainText("   ");
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    input->setPlainText(QStringLiteral("明天停课"));
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    input->clear();
    EXPECT_FALSE(composer->sendButton()->isEnabled());
}

// An input method's finished text passes the same limit: one that would carry the text past 512
// characters adds nothing, one within it goes in.
TEST_F(AnnouncementComposerTest, AnInputMethodsTextKeepsTheLimit)
{
    QTextEdit *input = composer->messageText();
    input->setFocus();
    paste(QString(510, 'a'));
    const auto commit = [input](const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(input, &event);
    };
    commit(QStringLiteral("公告内容"));
    EXPECT_EQ(input->toPlainText(), QString(510, 'a'));
    commit(QStringLiteral("公告"));
    EXPECT_EQ(input->toPlainText(), QString(510, 'a') + QStringLiteral("公告"));
    EXPECT_EQ(composer->numberLabel()->text(), "512/512");
}

// The composer is a dark window with its own title strip, over the middle of the room window.
TEST(AnnouncementComposerLook, ADarkWindowWithItsTitleStripOverTheRoom)
{
    QWidget room;
    room.setGeometry(40, 30, 700, 520);
    room.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    SendMessageWindowController composer("SendMessageWindowController", &room);
    ASSERT_TRUE(composer.isVisible());
    EXPECT_TRUE(composer.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(composer.findChild<CommonTitleView *>());
    EXPECT_EQ(composer.findChild<CommonTitleView *>()->titleLabel()->text(),
              Localized::string("user.broadcast.msg"));
    EXPECT_LT(composer.palette().color(QPalette::Window).lightness(), 80);
    EXPECT_LE((composer.frameGeometry().center() - room.frameGeometry().center()).manhattanLength(),
              4);
}

TEST_F(AnnouncementComposerTest, TheKeepFlagDecidesWhetherLaterJoinersHearIt)
{
    joinAsTeacher();
    composer->messageText()->setPlainText("  第一条  ");
    composer->sendButtonClick();
    EXPECT_FALSE(composer->isVisible());
    EXPECT_TRUE(lateJoinerHears().empty());

    composer = std::make_unique<SendMessageWindowController>();
    EXPECT_FALSE(composer->isSendToNewUser()) << "each composer starts with the flag off";
    composer->autoSendButtonClick();
    composer->messageText()->setPlainText("  保留的公告\n");
    composer->sendButtonClick();
    // Leading and trailing blanks travel with it.
    EXPECT_EQ(lateJoinerHears(), std::vector<std::string>{"OnRoomBroadcastMsg   保留的公告\n"});
}

TEST_F(AnnouncementComposerTest, BlankTextIsNotSentAndARefusalKeepsTheText)
{
    composer->messageText()->setPlainText(" \n  ");
    composer->sendButtonClick();
    EXPECT_TRUE(composer->isVisible());
    EXPECT_FALSE(composer->errorLabel()->isVisibleTo(composer.get()));

    // Nobody has joined: the service refuses the announcement.
    composer->messageText()->setPlainText("下课");
    composer->sendButtonClick();
    EXPECT_TRUE(composer->isVisible());
    EXPECT_EQ(composer->messageText()->toPlainText(), "下课");
    EXPECT_TRUE(composer->errorLabel()->isVisibleTo(composer.get()));
    EXPECT_EQ(composer->errorLabel()->text(), Localized::string("chat.broadcast.failed"));
}
