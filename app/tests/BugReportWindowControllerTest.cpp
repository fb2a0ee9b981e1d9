/*
 * Drives the bug report window with simulated keys, clipboard pastes and direct calls, and checks
 * what the user sees and what arrives at the site server. The fixture starts the server first,
 * points PostService at its URLs and at a temporary log folder, then shows the window. Sends
 * finish later, so the tests wait on the status list or on the server's reports before they look
 * at either. The service is not owned by the fixture, so each setup sets its state again.
 */
#include "app/BugReportWindowController.h"
#include "frameworks/site/src/SiteServer.h"
#include "platform/PostService.h"
#include "platform/StandardFolders.h"
#include "testsupport/TestWait.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Statuses : public PostLogsDelegate
{
public:
    // Statuses are kept in arrival order, so a test can compare the whole exchange, such as "Play"
    // then "End", and notice an extra or missing one.
    void postLogStatus(const QString &status) override { received.append(status); }
    QStringList received;
};

class BugReportWindowControllerTest : public ::testing::Test
{
protected:
    // The server must be listening before its URLs are read. A failed assertion here ends the
    // setup, and GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(site.listen());
        service->setPostLogDelegate(&statuses);
        service->setSendDelayMs(10);
        service->setLogFolder(logs.path());
        service->setUploadUrl(site.diagnoseUploadUrl().toString());
        service->setWebApiUrl(site.webApiUrl().toString());
        // One test turns this flag on, so it is put back here and no test depends on the order
        // they run in.
        service->setServerRequest(false);
        // The file closes when this local goes out of scope at the end of SetUp, so the line is on
        // disk before a test sends the folder.
        QFile log(logs.filePath("Orvandale_1.0.0_20260101-000000.log"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("[Appdelegate] a line\n");
        window.showWindow();
    }
    // Detaches the delegate while `statuses` still exists; the members are destroyed only after
    // TearDown, and the service would otherwise keep a dangling pointer.
    void TearDown() override { service->setPostLogDelegate(nullptr); }

    // Goes through the field's key handling one character at a time, unlike setPlainText, so the
    // limit is met as a user would meet it.
    void type(const QString &text) { QTest::keyClicks(window.inputTextView(), text); }

    SiteServer site;
    QTemporaryDir logs;
    Statuses statuses;
    PostService *service = PostService::sharePostService();
    BugReportWindowController window;
};

} // namespace

TEST_F(BugReportWindowControllerTest, CountsAndLimitsTo512Characters)
{
    // 511 characters leave room for exactly one: "b" makes 512 and "c" is refused.
    window.inputTextView()->setPlainText(QString(511, 'a'));
    type("b");
    EXPECT_EQ(window.inputTextView()->toPlainText().size(), 512);
    EXPECT_EQ(window.numLabel()->text(), "512/512");
    type("c");
    EXPECT_EQ(window.inputTextView()->toPlainText().size(), 512);

    // Emptying a full field must make it accept keys again, with the count starting over at 1.
    window.inputTextView()->clear();
    type("x");
    EXPECT_EQ(window.numLabel()->text(), "1/512");
}

// A tab and a line break are characters of the description like any other: they are counted,
// and refused once the description is full.
TEST_F(BugReportWindowControllerTest, TabsAndLineBreaksCountAgainstTheLimit)
{
    const struct
    {
        const char *key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
        QChar typed;
    } keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QLatin1Char('\t')},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, QLatin1Char('\n')},
    };
    QPlainTextEdit *field = window.inputTextView();
    for (const auto &k : keys) {
        // Under the limit the key types its character, which the counter counts.
        field->setPlainText(QString(510, 'a'));
        // setPlainText leaves the cursor at the start; without this move the typed character would
        // land before the text and the comparison below would fail.
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, k.code, k.modifiers);
        EXPECT_EQ(field->toPlainText(), QString(510, 'a') + k.typed) << k.key;
        EXPECT_EQ(window.numLabel()->text(), "511/512") << k.key;
        // At the limit it types nothing.
        field->setPlainText(QString(512, 'a'));
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, k.code, k.modifiers);
        EXPECT_EQ(field->toPlainText(), QString(512, 'a')) << k.key;
        EXPECT_EQ(window.numLabel()->text(), "512/512") << k.key;
    }
}

TEST_F(BugReportWindowControllerTest, PastedLineBreaksAreRefused)
{
    // The paste is refused whole, not cut down to "one". The second paste, with a space in place
    // of the break, shows that pasting itself works.
    QGuiApplication::clipboard()->setText("one\ntwo");
    window.inputTextView()->paste();
    EXPECT_TRUE(window.inputTextView()->toPlainText().isEmpty());
    QGuiApplication::clipboard()->setText("one two");
    window.inputTextView()->paste();
    EXPECT_EQ(window.inputTextView()->toPlainText(), "one two");
}

TEST_F(BugReportWindowControllerTest, ReturnSendsThroughTheSiteAndShiftReturnBreaksTheLine)
{
    // Return on an empty field does nothing, while sendButtonClick on an empty field sends the
    // default description, as the next test shows.
    QTest::keyClick(window.inputTextView(), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible()); // nothing to send yet
    type("sound");
    QTest::keyClick(window.inputTextView(), Qt::Key_Return, Qt::ShiftModifier);
    type("stops");
    EXPECT_EQ(window.inputTextView()->toPlainText(), "sound\nstops");

    QTest::keyClick(window.inputTextView(), Qt::Key_Return);
    // Checked before any wait: the window closes on sending and does not stay open until the
    // upload ends.
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(TestWait::until([&] { return statuses.received.size() == 2; }));
    EXPECT_EQ(statuses.received, (QStringList{"Play", "End"}));
    ASSERT_EQ(site.reports().size(), 1);
    // The line break typed with Shift+Return reaches the site as a space.
    EXPECT_EQ(site.reports().first().desc, "sound stops");
    ASSERT_EQ(site.archives().size(), 1);
    // "PK" is how a zip archive begins.
    EXPECT_TRUE(site.archives().first().startsWith("PK"));
}

TEST_F(BugReportWindowControllerTest, AnEmptyDescriptionSendsTheDefault)
{
    window.sendButtonClick();
    ASSERT_TRUE(TestWait::until([&] { return statuses.received.size() == 2; }));
    ASSERT_EQ(site.reports().size(), 1);
    EXPECT_EQ(site.reports().first().desc, PostService::DefaultDescription);
}

TEST_F(BugReportWindowControllerTest, AServerRequestedUploadReachesTheSiteSilently)
{
    service->setServerRequest(true);
    service->getSendData();
    // A silent send gives no status to wait for, so the server's own list tells when it has
    // arrived.
    ASSERT_TRUE(TestWait::until([&] { return site.reports().size() == 1; }));
    EXPECT_TRUE(statuses.received.isEmpty());

    // The user's report after it shows its statuses, and only its own: the silent one's answer
    // came before this one's.
    service->getSendData();
    ASSERT_TRUE(TestWait::until([&] { return statuses.received.size() == 2; }));
    EXPECT_EQ(statuses.received, (QStringList{"Play", "End"}));
    EXPECT_EQ(site.reports().size(), 2);
}
