/*
 * Tests the shared picture loader with a server inside the process in place of the network. The
 * fixture installs the server, loadPicture calls its fetch, and the reply comes back through the
 * event loop, so tests have to wait for a first delivery. Counting fetches and decodes shows when
 * a picture is reused, and switching the server's answer off shows what happens after a failure.
 */
#include "testsupport/TestWait.h"
#include "votes/VotePictureLoader.h"

#include <QBuffer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A picture server in the process: answers later on the main thread, with a picture or nothing.
struct LoaderScriptedServer : VotePictureLoader
{
    QStringList fetched;
    bool answer = true;
    void fetch(const QUrl &url,
               qint64 maxBytes,
               int,
               std::function<void(const QByteArray &)> done) override
    {
        EXPECT_EQ(maxBytes, VotePictureLoader::MaxBytes);
        fetched << url.toString();
        // Left empty when answer is false, and the loader has to treat empty bytes as a failed
        // fetch.
        QByteArray bytes;
        if (answer) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // The reply waits for the event loop, so loadPicture returns first and further requests
        // can arrive while the fetch is still open. The lambda copies bytes and done because the
        // locals are gone by then.
        QTimer::singleShot(0, [bytes, done] { done(bytes); });
    }
};

class VotePictureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { VotePictureLoader::setShared(server); }
    // The shared loader serves the whole process, so it is reset here. Otherwise later tests would
    // go on fetching from this test's server.
    void TearDown() override { VotePictureLoader::setShared(nullptr); }

    std::shared_ptr<LoaderScriptedServer> server = std::make_shared<LoaderScriptedServer>();
    QObject context;
};

} // namespace

TEST_F(VotePictureLoaderTest, OnlyWebAddressesAreFetched)
{
    const char *refused[] = {"file:///etc/passwd",
                             "/home/teacher/picture.png",
                             "javascript:alert(1)",
                             "ftp://pictures.test/a.png",
                             "http://",
                             "",
                             "data:image/png;base64,AAAA"};
    for (const char *address : refused) {
        bool delivered = false;
        // Starts as a real 1 × 1 picture, so a null image afterwards can only have come from the
        // callback.
        QImage shown(1, 1, QImage::Format_RGB32);
        VotePictureLoader::loadPicture(
            QString::fromUtf8(address), &context, [&](const QImage &image) {
                delivered = true;
                shown = image;
            });
        // No event loop runs between the call and this check, so a refused address has to be
        // answered, with a null image, before loadPicture returns.
        EXPECT_TRUE(delivered) << address;
        EXPECT_TRUE(shown.isNull()) << address;
    }
    EXPECT_TRUE(server->fetched.isEmpty());
    // This address is 9 + 3000 = 3009 characters long and is refused for its length although its
    // scheme is fine. The scheme itself is matched without regard to case.
    EXPECT_FALSE(VotePictureLoader::isWebAddress(QString(3000, u'a').prepend("http://h/")));
    EXPECT_TRUE(VotePictureLoader::isWebAddress("HTTPS://pictures.test/a.png"));
}

TEST_F(VotePictureLoaderTest, APictureIsFetchedAndDecodedOnceAndAFailureIsTriedAgain)
{
    // The decode count keeps running across tests, so only the difference from here on is
    // compared.
    const int64_t decodesBefore = VotePictureLoader::decodeCount();
    int shown = 0;
    // All three requests are made before the event loop runs, so the second and third find the
    // first one's fetch still open and have to share it.
    for (int i = 0; i < 3; ++i)
        VotePictureLoader::loadPicture("http://pictures.test/a.png",
                                       &context,
                                       [&](const QImage &image) { shown += !image.isNull(); });
    ASSERT_TRUE(TestWait::until([&] { return shown == 3; }));
    // The picture is kept by now, so the callback runs within the call and shown is 4 without any
    // waiting.
    VotePictureLoader::loadPicture("http://pictures.test/a.png",
                                   &context,
                                   [&](const QImage &image) { shown += !image.isNull(); });
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(server->fetched.size(), 1);
    EXPECT_EQ(VotePictureLoader::decodeCount() - decodesBefore, 1);

    // A request whose context went is not answered; a failed fetch is not remembered.
    server->answer = false;
    bool late = false;
    {
        // Destroyed at the end of this block while its request is still open. The flag late lives
        // outside the block, so the callback's reference would stay valid even if it were called.
        QObject gone;
        VotePictureLoader::loadPicture(
            "http://pictures.test/b.png", &gone, [&](const QImage &) { late = true; });
    }
    int failed = 0;
    VotePictureLoader::loadPicture("http://pictures.test/b.png",
                                   &context,
                                   [&](const QImage &image) { failed += image.isNull(); });
    ASSERT_TRUE(TestWait::until([&] { return failed == 1; }));
    EXPECT_FALSE(late);
    server->answer = true;
    VotePictureLoader::loadPicture("http://pictures.test/b.png",
                                   &context,
                                   [&](const QImage &image) { shown += !image.isNull(); });
    ASSERT_TRUE(TestWait::until([&] { return shown == 5; }));
    // One fetch served both the abandoned request and the failed one, the other followed once the
    // server answered again. A remembered failure would have left the count at 1.
    EXPECT_EQ(server->fetched.count("http://pictures.test/b.png"), 2);
}
