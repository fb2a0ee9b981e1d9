#include "testsupport/TestWait.h"
#include "votes/VoteThirdUrlWindowController.h"
#include "votes/tests/VoteClass.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The teacher's side agrees to open any address the store accepts.
struct AgreeingVoteHost : VoteDataManagerDelegate
{
    int64_t myUserId() const override { return 1001; }
    void askToOpenOutsideAddress(const QUrl &, std::function<void(bool)> answer) override
    {
        answer(true);
    }
};

// A teacher's outside-vote window on a class of the stand-in, and what the student hears.
struct ThirdUrlWindowFixture : ::testing::Test
{
    voteclass::Class vote;
    AgreeingVoteHost host;
    std::unique_ptr<VoteThirdUrlWindowController> window;
    std::vector<QUrl> opened;

    void SetUp() override
    {
        ASSERT_TRUE(vote.open());
        vote.teacher->store.setDelegate(&host);
        vote.teacher->store.setUrlOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
        window = std::make_unique<VoteThirdUrlWindowController>();
        window->setStore(&vote.teacher->store);
        window->showWindow();
        ASSERT_TRUE(TestWait::until([&] { return window->isVisible(); }));
    }

    voteclass::Side &student() { return *vote.students[0]; }
    bool buttonsEnabled() const
    {
        return window->previewButton()->isEnabled() && window->publishButton()->isEnabled();
    }
    bool buttonsDisabled() const
    {
        return !window->previewButton()->isEnabled() && !window->publishButton()->isEnabled();
    }
};

} // namespace

// The buttons follow the text: none while it is empty, both from its first character (white
// space counts), none again once it is deleted.
TEST_F(ThirdUrlWindowFixture, TheButtonsAreEnabledExactlyWhileTheTextHoldsACharacter)
{
    EXPECT_TRUE(buttonsDisabled());
    QTest::keyClicks(window->textView(), "h");
    EXPECT_TRUE(buttonsEnabled());
    QTest::keyClick(window->textView(), Qt::Key_Backspace);
    EXPECT_TRUE(buttonsDisabled());
    QTest::keyClicks(window->textView(), "  ");
    EXPECT_TRUE(buttonsEnabled());
}

// Preview opens the trimmed address in the browser and keeps the window; publish hands the
// trimmed address to the class through the service and closes the window.
TEST_F(ThirdUrlWindowFixture, PreviewAndPublishPassTheTrimmedAddress)
{
    window->textView()->setPlainText("  https://survey.example.org/q?id=7 \n");
    window->previewButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://survey.example.org/q?id=7"));
    EXPECT_TRUE(window->isVisible());

    window->publishButton()->click();
    EXPECT_TRUE(TestWait::until([&] { return !window->isVisible(); }));
    EXPECT_TRUE(TestWait::until([&] {
        vote.pump();
        return !student().postedUrls.empty();
    }));
    EXPECT_EQ(student().postedUrls, std::vector<QString>{"https://survey.example.org/q?id=7"});
}

// Texts that are no web address are neither previewed nor published: the window says so and
// stays open; typing again takes the notice away.
TEST_F(ThirdUrlWindowFixture, TextsThatAreNoWebAddressAreRefusedInTheWindow)
{
    const char *const refused[] = {
        "   ",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://files.example.org/a",
        "http://",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        window->textView()->setPlainText(QString::fromUtf8(text));
        EXPECT_TRUE(window->refusalLabel()->isHidden());
        window->previewButton()->click();
        EXPECT_FALSE(window->refusalLabel()->isHidden());
        window->textView()->setPlainText(QString::fromUtf8(text));
        window->publishButton()->click();
        EXPECT_FALSE(window->refusalLabel()->isHidden());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(opened.empty());
    TestWait::quietFor(50);
    vote.pump();
    EXPECT_TRUE(student().postedUrls.empty());
}
