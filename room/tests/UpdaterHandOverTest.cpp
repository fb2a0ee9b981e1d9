/*
 * Runs UpdaterHandOver against a throwaway install tree and checks what lands in the update
 * folder: a copy of the updater beside a property list with the download address, launch code,
 * bundle name and product path. The two output paths are static and lie outside the fixture's own
 * folder, so they outlive a test and are cleared before the next one. The fixture's tests prepare
 * the tree or the update folder, call writePlistFileInLibrary, then read the outcome back from
 * disk. The last test needs no tree and checks only the path worked out by default.
 */
#include "platform/PropertyList.h"
#include "room/UpdaterHandOver.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The mask drops the file-type bits. A failed stat leaves the zeroed struct, so a missing path
// gives 0, which matches neither 0700 nor 0600.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A file that cannot be opened reads the same as an empty one, so compare the result with
// non-empty text.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installed client tree whose updater is a small file, so each copy can be told apart.
class UpdaterHandOverTest : public ::testing::Test
{
protected:
    // Without the two removals, the copy made by an earlier test would still be there when a later
    // one expects none.
    void SetUp() override
    {
        QFile::remove(UpdaterHandOver::instructionFilePath());
        QFile::remove(UpdaterHandOver::copiedUpdaterPath());
        m_tree = m_folder.path() + "/opt/orvandale";
        QDir().mkpath(m_tree + "/libexec/orvandale");
        putUpdater("updater 1");
    }
    // Truncating lets a test call this again to stand in for a newer updater. The execute bits are
    // what the copy is later checked for.
    void putUpdater(const QByteArray &content)
    {
        QFile file(m_tree + "/libexec/orvandale/Updater");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                            | QFile::ReadOther | QFile::ExeOther);
    }
    // A failed read is recorded but does not stop the test, which goes on to compare whatever map
    // came back.
    QVariantMap instructions()
    {
        bool ok = false;
        const QVariantMap read = PropertyList::read(UpdaterHandOver::instructionFilePath(), &ok);
        EXPECT_TRUE(ok);
        return read;
    }

    // The XXXXXX is replaced with a unique suffix, and the folder is deleted along with the
    // fixture, so each test has its own tree.
    QTemporaryDir m_folder{TestEnvironment::root() + "/handover-XXXXXX"};
    QString m_tree;
};

TEST_F(UpdaterHandOverTest, CopiesTheUpdaterAndWritesAPrivateInstructionFile)
{
    UpdaterHandOver handOver(m_tree, "orvandale");
    EXPECT_EQ(handOver.bundledUpdaterPath(), m_tree + "/libexec/orvandale/Updater");
    handOver.writePlistFileInLibrary("https://example.org/o.zip", "vantixorva-abc", m_tree);

    const QString folder = TestEnvironment::root() + "/cache/vantix/update";
    EXPECT_EQ(UpdaterHandOver::updateFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(UpdaterHandOver::instructionFilePath()), 0600u);
    EXPECT_EQ(contentOf(UpdaterHandOver::copiedUpdaterPath()), "updater 1");
    EXPECT_TRUE(QFileInfo(UpdaterHandOver::copiedUpdaterPath()).isExecutable());

    // The whole map is compared, so a fifth key would fail: no digest was passed, and none may
    // appear.
    const QVariantMap expected{{"downloadUrl", "https://example.org/o.zip"},
                               {"launchCode", "vantixt://vantixorva-abc"},
                               {"bundleName", "orvandale"},
                               {"productPath", m_tree}};
    EXPECT_EQ(instructions(), expected);
}

TEST_F(UpdaterHandOverTest, ASecondCallReplacesTheCopyAndKeepsOtherKeys)
{
    // One value of each kind, to show that a rewrite loses none. The blob's length is given
    // because its first byte is zero and would end a plain C string. The nested downloadUrl shows
    // that only the top-level key is replaced.
    const QVariantMap others{{"channel", "beta"},
                             {"tries", qlonglong(3)},
                             {"ratio", 0.25},
                             {"quiet", true},
                             {"when", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)},
                             {"blob", QByteArray("\x00\x01\xff", 3)},
                             {"list", QVariantList{"a", qlonglong(1), false}},
                             {"nested", QVariantMap{{"downloadUrl", "kept as it was"}}}};
    UpdaterHandOver handOver(m_tree, "orvandale");
    // The 64-character digest is passed only here, so that the second call, which gives none, has
    // an old one to drop.
    handOver.writePlistFileInLibrary(
        "https://example.org/1.zip", "vantixorva-1", "/opt/one", QString(64, 'A'));
    QVariantMap withOthers = instructions();
    withOthers.insert(others);
    ASSERT_TRUE(PropertyList::write(
        UpdaterHandOver::instructionFilePath(), withOthers, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(instructions(), withOthers) << "every kind of value reads back as written";
    // The first copy is still in place, so a copy step that skipped an existing target would leave
    // "updater 1" and fail below.
    putUpdater("updater 2");

    handOver.writePlistFileInLibrary("https://example.org/2.zip", "vantixorva-2", "/opt/two");

    EXPECT_EQ(contentOf(UpdaterHandOver::copiedUpdaterPath()), "updater 2");
    QVariantMap expected = others;
    expected.insert({{"downloadUrl", "https://example.org/2.zip"},
                     {"launchCode", "vantixt://vantixorva-2"},
                     {"bundleName", "orvandale"},
                     {"productPath", "/opt/two"}});
    // The first call's digest belonged to the first archive.
    EXPECT_EQ(instructions(), expected);
    EXPECT_EQ(modeOf(UpdaterHandOver::instructionFilePath()), 0600u);
}

TEST_F(UpdaterHandOverTest, WritesTheFileEvenWithoutAnUpdaterToCopy)
{
    QFile::remove(m_tree + "/libexec/orvandale/Updater");
    QFile unreadable(UpdaterHandOver::instructionFilePath());
    // The folder may not exist yet when this test runs first or alone.
    QDir().mkpath(UpdaterHandOver::updateFolder());
    unreadable.open(QIODevice::WriteOnly);
    unreadable.write("<plist><dict><key>broken");
    unreadable.close();

    UpdaterHandOver(m_tree, "orvandale")
        .writePlistFileInLibrary("https://example.org/o.zip", "c", m_tree);

    EXPECT_FALSE(QFile::exists(UpdaterHandOver::copiedUpdaterPath()));
    EXPECT_EQ(instructions().value("launchCode"), "vantixt://c");
    // Just the four keys of this call: nothing is carried over from the broken file.
    EXPECT_EQ(instructions().size(), 4);
}

// The instruction file holds the launch code: where the update folder cannot be made the user's
// alone (here another user could have put a link to a folder of theirs in its place), nothing is
// written.
TEST_F(UpdaterHandOverTest, WritesNothingWhereTheFolderCannotBeMadePrivate)
{
    const QString elsewhere = m_folder.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The real folder has to go first, since a link cannot be created under a name already taken.
    QDir(UpdaterHandOver::updateFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, UpdaterHandOver::updateFolder()));

    UpdaterHandOver(m_tree, "orvandale")
        .writePlistFileInLibrary("https://example.org/o.zip", "vantixorva-secret", m_tree);

    const QStringList written = QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Removes the link, not its target, and does so before the expectation so that later tests can
    // have a real folder again.
    QFile::remove(UpdaterHandOver::updateFolder());
    EXPECT_EQ(written, QStringList());
}

TEST(UpdaterHandOverDefaultsTest, DescribesTheRunningProgram)
{
    // For a test program in /b/bin, cleanPath folds "/b/bin/.." into "/b", so the path expected is
    // /b/libexec/orvandale/Updater.
    UpdaterHandOver handOver;
    // The test program stands for the client: its folder's parent is the install tree.
    EXPECT_EQ(handOver.bundledUpdaterPath(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..")
                  + "/libexec/orvandale/Updater");
}

} // namespace
