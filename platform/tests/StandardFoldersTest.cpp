/*
 * Checks where StandardFolders places logs, caches, data and settings under the XDG variables, and
 * how it makes private folders. The path tests expect the environment to point those variables
 * below the test root; the private folder tests cover permissions, failure and a symlink in the
 * way.
 */
#include "platform/StandardFolders.h"
#include "platform/tests/PrivateFolderUnavailable.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StandardFoldersTest, FollowsTheXdgFolders)
{
    const QString root = TestEnvironment::root();
    EXPECT_EQ(StandardFolders::logsFolder(), root + "/state/Orvandale/logs");
    EXPECT_EQ(StandardFolders::cachesFolder("Tollenby"), root + "/cache/Tollenby");
    // Without a name the answer is the base folder itself, with no trailing slash.
    EXPECT_EQ(StandardFolders::cachesFolder(), root + "/cache");
    EXPECT_EQ(StandardFolders::applicationDataFolder("x"), root + "/data/x");
    EXPECT_EQ(StandardFolders::userDefaultsFile(), root + "/config/Orvandale/Orvandale.conf");
}

TEST(StandardFoldersTest, RelativeXdgValueFallsBackToHome)
{
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    // The XDG rules accept absolute paths only, so this value has to be ignored.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(StandardFolders::cachesFolder("a"), QDir::homePath() + "/.cache/a");
    // Later tests in this process read the variable too. EXPECT does not leave the function, so
    // this runs even after a mismatch.
    qputenv("XDG_CACHE_HOME", saved);
}

TEST(StandardFoldersTest, PrivateTemporaryFolderIsOwnerOnly)
{
    const QString folder = StandardFolders::privateTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // Masks out the owner's bits: mode 0700 leaves nothing, while 0750 would leave group read and
    // execute.
    EXPECT_EQ(info.permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                     | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

// Callers rely on an empty answer when the folder cannot be made, and then make nothing.
TEST(StandardFoldersTest, PrivateTemporaryFolderIsEmptyWhenItCannotBeMade)
{
    // Named so that it lives until the test ends; an unnamed temporary would be gone before the
    // next line.
    const PrivateFolderUnavailable unavailable;
    EXPECT_TRUE(StandardFolders::privateTemporaryFolder().isEmpty());
}

TEST(StandardFoldersTest, PrivateFolderRefusesASymlinkInItsPlace)
{
    // A folder of its own, so that a repeated run finds no link of an earlier one in place.
    const QTemporaryDir place(TestEnvironment::root() + "/symlink-XXXXXX");
    ASSERT_TRUE(place.isValid());
    const QString target = place.filePath("elsewhere");
    const QString link = place.filePath("linked");
    // The target is a real folder, so a refusal cannot be put down to a dangling link.
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(StandardFolders::makePrivateFolder(link));
}
