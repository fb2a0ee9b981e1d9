#include "testsupport/TestEnvironment.h"
#include "updater/TreeReplacer.h"
#include "updater/tests/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace updater;

namespace {

using Operation = TreeReplacer::Operation;
using Outcome = TreeReplacer::Outcome;

struct Fault
{
    Operation operation;
    int count;
    int error;
};

// An installed client (version 1) and a new one (version 2) side by side in a scratch folder.
class TreeReplacerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_installed = m_folder.path() + "/install/orvandale";
        m_new = m_folder.path() + "/unpack/orvandale";
        TestTrees::makeClient(m_installed, "1");
        TestTrees::makeClient(m_new, "2");
        QDir().mkpath(m_new + "/share/orvandale/strings");
        QFile strings(m_new + "/share/orvandale/strings/zh.json");
        strings.open(QIODevice::WriteOnly);
        strings.write("{}");
        strings.close();
        m_oldSnapshot = TestTrees::snapshot(m_installed);
        m_newSnapshot = TestTrees::snapshot(m_new);
    }

    TreeReplacer::Result replaceWith(const std::vector<Fault> &faults)
    {
        TreeReplacer replacer;
        replacer.setFaultHook([faults](Operation operation, int count) {
            for (const Fault &fault : faults) {
                if (fault.operation == operation && fault.count == count)
                    return fault.error;
            }
            return 0;
        });
        return replacer.replace(m_new, m_installed);
    }

    QStringList strayBeside() const
    {
        return TestTrees::strayEntries(m_folder.path() + "/install", {"orvandale"});
    }

    QTemporaryDir m_folder{TestEnvironment::root() + "/replace-XXXXXX"};
    QString m_installed;
    QString m_new;
    QMap<QString, QString> m_oldSnapshot;
    QMap<QString, QString> m_newSnapshot;
};

TEST_F(TreeReplacerTest, SwapsInTheNewTreeAndRemovesTheOldOne)
{
    const TreeReplacer::Result result = replaceWith({});
    EXPECT_EQ(result.outcome, Outcome::Replaced) << result.message.toStdString();
    EXPECT_EQ(TestTrees::snapshot(m_installed), m_newSnapshot);
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
    EXPECT_TRUE(strayBeside().isEmpty()) << strayBeside().join(' ').toStdString();
    EXPECT_EQ(TestTrees::snapshot(m_new), m_newSnapshot) << "the source stays as it was";
}

TEST_F(TreeReplacerTest, FallsBackToTwoRenamesWhereTheExchangeIsUnsupported)
{
    const TreeReplacer::Result result = replaceWith({{Operation::Exchange, 0, EINVAL}});
    EXPECT_EQ(result.outcome, Outcome::Replaced) << result.message.toStdString();
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
    EXPECT_TRUE(strayBeside().isEmpty());
}

TEST_F(TreeReplacerTest, AFailureAtAnyStepKeepsTheOldClient)
{
    const struct
    {
        const char *what;
        std::vector<Fault> faults;
        Outcome outcome;
    } cases[] = {
        {"staging folder refused",
         {{Operation::MakeStaging, 0, EACCES}},
         Outcome::PermissionDenied},
        {"staging folder on a read-only disk",
         {{Operation::MakeStaging, 0, EROFS}},
         Outcome::NothingChanged},
        {"folder refused", {{Operation::MakeFolder, 1, EPERM}}, Outcome::PermissionDenied},
        {"disk full at the first file",
         {{Operation::WriteFile, 0, ENOSPC}},
         Outcome::NothingChanged},
        {"disk full at the last file",
         {{Operation::WriteFile, 2, ENOSPC}},
         Outcome::NothingChanged},
        {"exchange refused", {{Operation::Exchange, 0, EACCES}}, Outcome::PermissionDenied},
        {"exchange failed", {{Operation::Exchange, 0, EIO}}, Outcome::NothingChanged},
        {"moving aside refused",
         {{Operation::Exchange, 0, ENOSYS}, {Operation::MoveAway, 0, EPERM}},
         Outcome::PermissionDenied},
        {"moving in refused",
         {{Operation::Exchange, 0, EINVAL}, {Operation::MoveIn, 0, EACCES}},
         Outcome::PermissionDenied},
        {"moving in on a full disk",
         {{Operation::Exchange, 0, EINVAL}, {Operation::MoveIn, 0, ENOSPC}},
         Outcome::NothingChanged},
    };
    for (const auto &c : cases) {
        const TreeReplacer::Result result = replaceWith(c.faults);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.error, c.faults.back().error) << c.what;
        EXPECT_FALSE(result.message.isEmpty()) << c.what;
        EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot) << c.what;
        EXPECT_EQ(TestTrees::startClient(m_installed), "1|0") << c.what;
        EXPECT_TRUE(strayBeside().isEmpty())
            << c.what << ": " << strayBeside().join(' ').toStdString();
    }
}

TEST_F(TreeReplacerTest, SaysWhereTheOldClientIsWhenItCannotBePutBack)
{
    const TreeReplacer::Result result = replaceWith({{Operation::Exchange, 0, EINVAL},
                                                     {Operation::MoveIn, 0, EIO},
                                                     {Operation::MoveBack, 0, EIO}});
    EXPECT_EQ(result.outcome, Outcome::ClientMissing);
    ASSERT_EQ(strayBeside().size(), 1);
    const QString kept = m_folder.path() + "/install/" + strayBeside().first() + "/old";
    EXPECT_TRUE(result.message.contains(kept)) << result.message.toStdString();
    EXPECT_EQ(TestTrees::startClient(kept), "1|0");
}

TEST_F(TreeReplacerTest, ALeftoverOldTreeDoesNotUndoTheUpdate)
{
    const TreeReplacer::Result result = replaceWith({{Operation::RemoveOld, 0, EBUSY}});
    EXPECT_EQ(result.outcome, Outcome::Replaced);
    EXPECT_TRUE(result.message.contains("could not remove")) << result.message.toStdString();
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
}

TEST_F(TreeReplacerTest, CopiesOnlyPlainFilesAndFolders)
{
    const struct
    {
        const char *what;
        void (*spoil)(const QString &tree);
    } cases[] = {
        {"link",
         [](const QString &t) { QFile::link("/etc/passwd", t + "/share/orvandale/passwd"); }},
        {"fifo",
         [](const QString &t) {
             ::mkfifo(QFile::encodeName(t + "/share/orvandale/pipe").constData(), 0644);
         }},
        {"hard link",
         [](const QString &t) {
             ::link(QFile::encodeName(t + "/share/orvandale/version").constData(),
                    QFile::encodeName(t + "/share/orvandale/version2").constData());
         }},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder(TestEnvironment::root() + "/spoilt-XXXXXX");
        const QString spoilt = folder.path() + "/orvandale";
        TestTrees::makeClient(spoilt, "3");
        c.spoil(spoilt);
        TreeReplacer replacer;
        const TreeReplacer::Result result = replacer.replace(spoilt, m_installed);
        EXPECT_EQ(result.outcome, Outcome::NothingChanged) << c.what;
        EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot) << c.what;
        EXPECT_TRUE(strayBeside().isEmpty()) << c.what;
    }
}

} // namespace
