/*
 * Checks how a picture address from the chat becomes an image without touching the network:
 * ScriptedLoader stands in as the shared loader and answers from a table. The fixture installs a
 * new one before each test and takes it out afterwards, so no record carries over. One test goes
 * straight through loadPicture, the other through the picture window and the list's cell delegate,
 * reading the recorded fetches to see what was asked for. Replies have to be filled in before a
 * picture is requested, because the answer is given inside the fetch itself.
 */
#include "chat/BigPhotoWindowController.h"
#include "chat/ChatCells.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatPictureLoader.h"
#include "chat/ChatRichText.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QListView>
#include <QtEndian>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The HTTP helper as the chat sees it: each fetch is written down and answered with the bytes
// the test gave for its address (nothing for others).
class ScriptedLoader : public ChatPictureLoader
{
public:
    void fetch(const QUrl &url,
               qint64 maxBytes,
               int timeoutMs,
               std::function<void(const QByteArray &)> completion) override
    {
        fetched.push_back(url.toString());
        // Checked on every fetch, so each path that reaches the loader must pass exactly this byte
        // cap and some positive timeout.
        EXPECT_EQ(maxBytes, ChatPictureLoader::MaxBytes);
        EXPECT_GT(timeoutMs, 0);
        // Runs before fetch returns. The tests rely on that: load() and the picture window's
        // checks read the result at once, without an event loop.
        completion(replies.value(url.toString()));
    }

    // Keyed by the text QUrl::toString gives, so a key must match that spelling; an address not in
    // the table gets an empty byte array.
    QHash<QString, QByteArray> replies;
    std::vector<QString> fetched;
};

QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels, so it is filled before saving.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A BMP whose header claims a picture far larger than its bytes.
QByteArray bmpClaiming(qint32 width, qint32 height)
{
    // 14 bytes of file header and 40 of info header, then 16 zero bytes as pixel data. At 24 bits
    // a pixel, a claim of 100000 x 100000 would need about 30 GB.
    QByteArray bytes(54 + 16, '\0');
    char *at = bytes.data();
    at[0] = 'B';
    at[1] = 'M';
    qToLittleEndian(quint32(bytes.size()), at + 2);
    // Offset of the pixel data, right after the two headers (14 + 40).
    qToLittleEndian(quint32(54), at + 10);
    qToLittleEndian(quint32(40), at + 14);
    qToLittleEndian(width, at + 18);
    qToLittleEndian(height, at + 22);
    qToLittleEndian(quint16(1), at + 26);
    qToLittleEndian(quint16(24), at + 28);
    return bytes;
}

class ChatPictureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ChatPictureLoader::setShared(loader); }
    void TearDown() override { ChatPictureLoader::setShared(nullptr); }

    // Loads one address and returns its image, null when nothing is shown. The completion has to
    // run on refused addresses and without a loader too, since done is checked on each call. It
    // writes to locals by reference, so it must run before this returns.
    QImage load(const QString &address)
    {
        QImage result;
        bool done = false;
        QObject context;
        ChatPictureLoader::loadPicture(address, &context, [&](const QImage &image) {
            result = image;
            done = true;
        });
        EXPECT_TRUE(done);
        return result;
    }

    std::shared_ptr<ScriptedLoader> loader = std::make_shared<ScriptedLoader>();
};

} // namespace

TEST_F(ChatPictureLoaderTest, OnlyWebAddressesAreFetchedAndOnlyPicturesWithinTheLimitsShown)
{
    loader->replies["https://p.example/ok.png"] = png(QSize(40, 30));
    loader->replies["http://p.example/text"] = "not a picture";
    loader->replies["https://p.example/huge.bmp"] = bmpClaiming(100000, 100000);
    struct Case
    {
        const char *address;
        bool fetched;
        QSize picture; // 0 x 0: nothing shown
    };
    // Three outcomes are told apart: fetched and shown, fetched but rejected (not a picture, or
    // too large), and never fetched because the scheme is not http or https. A null QImage has
    // size 0 x 0, which is why the rejected cases expect QSize(0, 0).
    const Case cases[] = {
        {"https://p.example/ok.png", true, QSize(40, 30)},
        {"http://p.example/text", true, QSize(0, 0)},
        {"https://p.example/huge.bmp", true, QSize(0, 0)},
        {"file:///etc/passwd", false, QSize(0, 0)},
        {"/etc/passwd", false, QSize(0, 0)},
        {"ftp://p.example/ok.png", false, QSize(0, 0)},
        {"javascript:alert(1)", false, QSize(0, 0)},
        {"emotion\\emotion.hx.png", false, QSize(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // The loader serves all the cases, so the record of the previous one has to go first.
        loader->fetched.clear();
        const QImage image = load(c.address);
        EXPECT_EQ(!loader->fetched.empty(), c.fetched);
        EXPECT_EQ(image.size(), c.picture);
    }
    // Without a loader nothing is fetched.
    ChatPictureLoader::setShared(nullptr);
    EXPECT_TRUE(load("https://p.example/ok.png").isNull());
}

TEST_F(ChatPictureLoaderTest, ThePictureWindowAndTheThumbnailShowThePictureLinesAddresses)
{
    loader->replies["https://p.example/full.png"] = png(QSize(320, 240));
    loader->replies["https://p.example/small.png"] = png(QSize(80, 60));
    {
        BigPhotoWindowController window("BigPhotoWindowController", "https://p.example/full.png");
        // Can be read right after construction because the scripted fetch has already answered.
        EXPECT_EQ(window.picture().size(), QSize(320, 240));
        BigPhotoWindowController other("BigPhotoWindowController", "file:///etc/hosts");
        EXPECT_TRUE(other.picture().isNull());
    }

    // Drops the window's own fetch of full.png, which would otherwise break the exact comparison
    // at the end.
    loader->fetched.clear();
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    // The store is a shared instance, so rows left by earlier use are cleared before the test adds
    // its one line.
    store->clearChatArray(ChatDataManager::PublicList);
    const std::string line
        = ChatRichText::pictureMessage("https://p.example/small.png", "https://p.example/full.png")
              .toStdString();
    store->loadDataWithChatStr(line, line, "小红", 0, 8, "p1", 0);
    ChatListModel model(ChatDataManager::PublicList);
    auto *delegate = new ChatCellDelegate;
    // Declared after the model so that it is destroyed before it; setModel does not take
    // ownership.
    QListView view;
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(320, 300);
    view.show();
    // A shown view paints when events are handled, so the thumbnail is waited for rather than read
    // at once.
    ASSERT_TRUE(TestWait::until(
        [&] { return !delegate->thumbnail("https://p.example/small.png").isNull(); }));
    EXPECT_EQ(loader->fetched, std::vector<QString>{"https://p.example/small.png"})
        << "the thumbnail is fetched once, the full picture not at all";
    store->clearChatArray(ChatDataManager::PublicList);
}
