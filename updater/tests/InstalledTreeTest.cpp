/*
 * Checks the two questions InstalledTree answers before an update touches anything: whether a path
 * is a client installation, and whether ordinary users could change a helper program. check()
 * gives the tree's canonical path, or an empty string and an error. The refusal cases each build a
 * client tree, spoil one thing in it and expect that to be enough.
 */
#include "TestPaths.h"
#include "testsupport/TestEnvironment.h"
#include "updater/InstalledTree.h"
#include "updater/tests/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace updater;

TEST(InstalledTreeTest, AcceptsAClientTreeByItsCanonicalPath)
{
    QTemporaryDir folder(TestEnvironment::root() + "/tree-XXXXXX");
    const QString tree = folder.path() + "/orvandale";
    TestTrees::makeClient(tree, "1", "orvandale", ORV_UPDATE_HELPER_PATH);
    QDir().mkpath(tree + "/share/applications");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(tree + "/share/applications/orvandale.desktop").open(QIODevice::WriteOnly);
    QDir().mkpath(tree + "/share/icons/hicolor/48x48/apps");
    QFile(tree + "/share/icons/hicolor/48x48/apps/orvandale.png").open(QIODevice::WriteOnly);
    QFile::link(tree, folder.path() + "/current");

    QString error;
    // The link is resolved and, below, the trailing slash dropped: both spellings give the path as
    // built here, which holds only while the test root itself contains no link.
    EXPECT_EQ(InstalledTree::check(folder.path() + "/current", "orvandale", &error), tree)
        << error.toStdString();
    EXPECT_EQ(InstalledTree::check(tree + "/", "orvandale", &error), tree);
}

TEST(InstalledTreeTest, RefusesWhatIsNotAnOrvandaleInstallation)
{
    const struct
    {
        const char *what;
        // Lambdas without captures convert to this plain function pointer, so a case gets at the
        // tree through its argument alone.
        void (*spoil)(const QString &tree);
        const char *bundleName;
    } cases[] = {
        {"other top-level folder",
         [](const QString &t) { QDir().mkpath(t + "/etc"); },
         "orvandale"},
        {"hidden top-level file",
         [](const QString &t) { QFile(t + "/.profile").open(QIODevice::WriteOnly); },
         "orvandale"},
        {"other program in bin",
         [](const QString &t) { QFile::copy(t + "/bin/orvandale", t + "/bin/vim"); },
         "orvandale"},
        {"other data in share",
         [](const QString &t) { QDir().mkpath(t + "/share/keyrings"); },
         "orvandale"},
        {"other program in libexec",
         [](const QString &t) { QDir().mkpath(t + "/libexec/sudo"); },
         "orvandale"},
        {"client missing",
         [](const QString &t) { QFile::remove(t + "/bin/orvandale"); },
         "orvandale"},
        {"client not executable",
         [](const QString &t) {
             ::chmod(QFile::encodeName(t + "/bin/orvandale").constData(), 0644);
         },
         "orvandale"},
        {"client is a link",
         [](const QString &t) {
             // The real program goes to share/orvandale rather than staying in bin, where a second
             // program would be a reason of its own to refuse the tree.
             QFile::rename(t + "/bin/orvandale", t + "/share/orvandale/real");
             QFile::link(t + "/share/orvandale/real", t + "/bin/orvandale");
         },
         "orvandale"},
        {"bin is a link",
         [](const QString &t) {
             // QFile::link() does not replace an existing entry, so the real folder has to go
             // first.
             QDir(t + "/bin").removeRecursively();
             QFile::link("/usr/bin", t + "/bin");
         },
         "orvandale"},
        {"another name", [](const QString &) {}, "Orvandale"},
        {"name with a path", [](const QString &) {}, "../bin/orvandale"},
    };
    for (const auto &c : cases) {
        // A new folder for each case, because spoil() changes the tree for good.
        QTemporaryDir folder(TestEnvironment::root() + "/tree-XXXXXX");
        const QString tree = folder.path() + "/orvandale";
        TestTrees::makeClient(tree, "1");
        c.spoil(tree);
        QString error;
        // The name with a path is refused although it leads to a real program:
        // bin/../bin/orvandale is the client itself. A test for existence alone would accept it.
        EXPECT_TRUE(InstalledTree::check(tree, QString::fromUtf8(c.bundleName), &error).isEmpty())
            << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }

    // No tree is built for these: the root, a relative path, an empty one, the home folder and a
    // path that does not exist must be refused as they are.
    for (const QString &path : {QString("/"),
                                QString("relative/orvandale"),
                                QString(),
                                QDir::homePath(),
                                TestEnvironment::root() + "/missing"}) {
        QString error;
        EXPECT_TRUE(InstalledTree::check(path, "orvandale", &error).isEmpty())
            << path.toStdString();
    }
}

TEST(InstalledTreeTest, TrustsOnlyHelpersTheAdministratorAloneCanChange)
{
    QString error;
    // The system's own programs are root's, in root's folders.
    EXPECT_TRUE(InstalledTree::isProtectedFromUsers("/usr/bin/env", &error)) << error.toStdString();

    // Below the temporary folder anyone may add or rename entries.
    QTemporaryDir folder(TestEnvironment::root() + "/helper-XXXXXX");
    const QString helper = folder.path() + "/orvandale-update-helper";
    // The copy belongs to the user running the test and lies in that user's folder, unlike the
    // system program above.
    QFile::copy(ORV_UPDATE_HELPER_PATH, helper);
    EXPECT_FALSE(InstalledTree::isProtectedFromUsers(helper, &error));
    EXPECT_FALSE(error.isEmpty());
    // A link could be pointed elsewhere after the check.
    QFile::link("/usr/bin/env", folder.path() + "/link");
    // The link's target passed the check above, so the refusal is due to the link. Passing nullptr
    // shows that the caller may leave out the error text.
    EXPECT_FALSE(InstalledTree::isProtectedFromUsers(folder.path() + "/link", nullptr));
    EXPECT_FALSE(InstalledTree::isProtectedFromUsers(folder.path() + "/missing", nullptr));
}
