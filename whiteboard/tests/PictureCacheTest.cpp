/*
 * Checks how a picture address becomes a file in the cache folder and how such a file is found and
 * read. The folder is static state shared by the tests, so each one points it at its own temporary
 * directory first and resets it last.
 */
#include "whiteboard/PictureCache.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PictureCacheTest, TheKeyAfterTheLastMarkerNamesTheFileOnlyWhenItIsSafe)
{
    QTemporaryDir dir;
    PictureCache::setFolderForTests(dir.path());
    // The key is what follows the last marker, or the whole address if there is none. Letters,
    // digits, '-' and '_' pass; a slash, dot, space, non-ASCII character or empty key yields no
    // file.
    const struct
    {
        const char *address;
        const char *file; // relative to the cache folder; empty for none
    } cases[] = {
        {"http://pics/info/download/doc?imageKey=AB-12_3", "AB-12_3.jpg"},
        {"http://x?imageKey=old&imageKey=NEW", "NEW.jpg"},
        {"PLAINKEY", "PLAINKEY.jpg"},
        {"http://x?imageKey=../etc", ""},
        {"http://x?imageKey=a/b", ""},
        {"http://x?imageKey=a.b", ""},
        {"http://x?imageKey=", ""},
        {"http://x?imageKey=键", ""},
        {"http://x?imageKey=a b", ""},
    };
    for (const auto &c : cases) {
        const QString expected = *c.file ? dir.path() + "/" + c.file : QString();
        EXPECT_EQ(PictureCache::fileForAddress(QString::fromUtf8(c.address)), expected)
            << c.address;
    }
    EXPECT_EQ(PictureCache::fileForKey("K", "png"), dir.path() + "/K.png");
    EXPECT_EQ(PictureCache::fileForKey("K", "exe"), QString());
    // The directory is deleted when dir goes out of scope, so the static setting must not keep its
    // path.
    PictureCache::setFolderForTests({});
}

TEST(PictureCacheTest, ReadsAnExistingPictureUnderTheSizeLimit)
{
    QTemporaryDir dir;
    PictureCache::setFolderForTests(dir.path());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(PictureCache::fileForKey("P", "png")));

    const QString found = PictureCache::existingFileForAddress("x?imageKey=P");
    // The lookup finds the .png on disk, although fileForAddress names a .jpg.
    EXPECT_EQ(found, dir.path() + "/P.png");
    EXPECT_EQ(PictureCache::readImage(found).size(), QSize(40, 30));
    // The picture needs 40 * 30 * 4 = 4800 bytes, one more than this limit, so reading gives a
    // null image.
    EXPECT_TRUE(PictureCache::readImage(found, 40 * 30 * 4 - 1).isNull());
    EXPECT_TRUE(PictureCache::existingFileForAddress("x?imageKey=Q").isEmpty());
    EXPECT_TRUE(PictureCache::readImage(dir.path() + "/missing.jpg").isNull());
    PictureCache::setFolderForTests({});
}
