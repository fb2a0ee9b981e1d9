/*
 * Checks which zip archives ArchiveUnpacker::unzip() takes and what it leaves on disk. A test
 * builds an archive from TestArchive entries, mostly a version 2 client with something added or
 * changed, unpacks it into a scratch folder and looks at the resulting tree or the error text. The
 * cases of a test use the same archive path and target folder, so the state one leaves behind
 * matters to the next. Entries with dangerous paths or types must be refused before the first file
 * is written, not halfway through.
 */
#include "testsupport/TestEnvironment.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/tests/TestArchive.h"
#include "updater/tests/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace updater;

namespace {

class ArchiveUnpackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // After a fatal failure in SetUp() GoogleTest skips the test body, so no test goes on with
        // the path of a folder that was not made.
        ASSERT_TRUE(m_folder.isValid());
        QDir().mkpath(unzipFolder());
    }
    QString archive() const { return m_folder.path() + "/Orvandale.zip"; }
    QString unzipFolder() const { return m_folder.path() + "/unpack"; }

    QTemporaryDir m_folder{TestEnvironment::root() + "/unzip-XXXXXX"};
};

TEST_F(ArchiveUnpackerTest, UnpacksTheClientWithItsRights)
{
    QList<TestArchive::Entry> entries = TestArchive::client("2");
    // Entries made without Unix rights become plain files.
    entries.append({"orvandale/share/orvandale/readme.txt", "hello", 0, false});
    ASSERT_TRUE(TestArchive::make(archive(), entries));

    QString error;
    ASSERT_TRUE(ArchiveUnpacker::unzip(archive(), unzipFolder(), "orvandale", &error))
        << error.toStdString();
    const QString tree = unzipFolder() + "/orvandale";
    EXPECT_EQ(TestTrees::startClient(tree), "2|0");
    const QMap<QString, QString> files = TestTrees::snapshot(tree);
    // A snapshot value is the octal mode and, for files, a colon and the content in hex. Only the
    // start is compared here, as the program's content does not matter.
    EXPECT_TRUE(files.value("bin/orvandale").startsWith("100755:"));
    // The entry was made with mode 0 and comes out as 100644, a regular file with rights 0644;
    // "hello" in hex makes the value "100644:68656c6c6f".
    EXPECT_EQ(files.value("share/orvandale/readme.txt"), "100644:" + QByteArray("hello").toHex());
    EXPECT_EQ(files.value("share/orvandale"), "40755");
}

TEST_F(ArchiveUnpackerTest, RefusesDangerousOrForeignEntriesBeforeWritingAnything)
{
    using Entry = TestArchive::Entry;
    const struct
    {
        const char *what;
        Entry entry;
    } cases[] = {
        {"wrong top folder", {"Orvandale/bin/orvandale", "x", 0100755}},
        {"second top folder", {"__extra/readme", "x", 0100644}},
        {"file at the top", {"readme", "x", 0100644}},
        {"../ entry", {"orvandale/../../evil", "x", 0100644}},
        {"../ at the start", {"../orvandale/bin/evil", "x", 0100644}},
        {"./ component", {"orvandale/./bin/evil", "x", 0100644}},
        {"empty component", {"orvandale//evil", "x", 0100644}},
        {"absolute path", {"/tmp/orvandale-evil", "x", 0100644}},
        {"backslash", {"orvandale\\..\\evil", "x", 0100644}},
        {"symlink", {"orvandale/share/orvandale/passwd", "/etc/passwd", 0120777}},
        {"character device", {"orvandale/share/orvandale/tty", "", 0020666}},
        {"fifo", {"orvandale/share/orvandale/pipe", "", 0010644}},
        {"duplicate", {"orvandale/share/orvandale/version", "3", 0100644}},
        {"not UTF-8", {"orvandale/share/\xff\xfe", "x", 0100644}},
    };
    for (const auto &c : cases) {
        QList<Entry> entries = TestArchive::client("2");
        // The bad entry comes after a complete client. An unpacker that checked each entry only as
        // it wrote it would already have put the client's files on disk.
        entries.append(c.entry);
        QFile::remove(archive());
        ASSERT_TRUE(TestArchive::make(archive(), entries)) << c.what;
        QString error;
        EXPECT_FALSE(ArchiveUnpacker::unzip(archive(), unzipFolder(), "orvandale", &error))
            << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // The target is not emptied between cases, since every refusal must leave it empty; once
        // one case writes something, the later ones fail here too.
        EXPECT_TRUE(TestTrees::snapshot(unzipFolder()).isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFile::exists("/tmp/orvandale-evil"));
    // Below the target folder, orvandale/../../evil climbs out of orvandale and then out of
    // unpack, ending at this path, which the snapshot of unpack does not cover.
    EXPECT_FALSE(QFile::exists(m_folder.path() + "/evil"));
}

TEST_F(ArchiveUnpackerTest, RefusesArchivesWithoutAClient)
{
    using Entry = TestArchive::Entry;
    const struct
    {
        const char *what;
        // The paths here are well formed and lie below the right top folder; what is wrong shows
        // only in the tree as a whole, hence the different error text.
        QList<Entry> entries;
    } cases[] = {
        {"no program", {{"orvandale/share/orvandale/version", "2", 0100644}}},
        {"program not executable", {{"orvandale/bin/orvandale", "x", 0100644}}},
        {"program of another name", {{"orvandale/bin/other", "x", 0100755}}},
        {"foreign folder inside",
         {TestArchive::client("2") + QList<Entry>{{"orvandale/etc/x", "x", 0100644}}}},
    };
    for (const auto &c : cases) {
        // These cases do not require an empty target after a refusal, so it is made anew to keep
        // one archive's files from counting for the next.
        QDir(unzipFolder()).removeRecursively();
        QDir().mkpath(unzipFolder());
        QFile::remove(archive());
        ASSERT_TRUE(TestArchive::make(archive(), c.entries)) << c.what;
        QString error;
        EXPECT_FALSE(ArchiveUnpacker::unzip(archive(), unzipFolder(), "orvandale", &error))
            << c.what;
        EXPECT_TRUE(error.contains("does not hold a client"))
            << c.what << ": " << error.toStdString();
    }
}

TEST_F(ArchiveUnpackerTest, RefusesDamagedTruncatedAndOversizedArchives)
{
    QList<TestArchive::Entry> entries = TestArchive::client("2");
    // Serves two checks below: its 200000 bytes exceed the small size cap, and its data is where a
    // byte gets changed.
    entries.append({"orvandale/share/orvandale/data", QByteArray(200000, 'a'), 0100644});
    ASSERT_TRUE(TestArchive::make(archive(), entries));
    QFile file(archive());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept in memory because unzipBytes() overwrites the archive file with each variant.
    const QByteArray whole = file.readAll();
    file.close();

    const auto unzipBytes = [&](const QByteArray &bytes, const ArchiveUnpacker::Limits &limits) {
        QDir(unzipFolder()).removeRecursively();
        QDir().mkpath(unzipFolder());
        QFile out(archive());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
        QString error;
        const bool ok
            = ArchiveUnpacker::unzip(archive(), unzipFolder(), "orvandale", &error, limits);
        return ok ? QString() : error;
    };

    // The control case: it shows that the refusals below come from the change made to the bytes or
    // the limits.
    EXPECT_TRUE(unzipBytes(whole, {}).isEmpty()) << "the untouched archive unpacks";
    EXPECT_FALSE(unzipBytes(whole.left(whole.size() / 2), {}).isEmpty()) << "truncated";
    // A zip file closes with an end record of at least 22 bytes, so losing 10 breaks that record
    // while the entries' data stays complete.
    EXPECT_FALSE(unzipBytes(whole.left(whole.size() - 10), {}).isEmpty()) << "end cut off";
    EXPECT_FALSE(unzipBytes(QByteArray("<html>404</html>"), {}).isEmpty()) << "error page";

    // A changed byte inside the large entry's compressed data fails its checksum.
    QByteArray damaged = whole;
    // The first match is the name in the entry's own header, ahead of its data; the directory at
    // the end of the zip repeats the name later. The name has 30 bytes, so 40 and then 10 more
    // reach 20 bytes past its end.
    const qsizetype data = damaged.indexOf("orvandale/share/orvandale/data") + 40;
    // XOR with a value other than zero changes the byte whatever it was.
    damaged[data + 10] = char(damaged[data + 10] ^ 0x55);
    EXPECT_TRUE(unzipBytes(damaged, {}).contains("damaged"))
        << unzipBytes(damaged, {}).toStdString();

    ArchiveUnpacker::Limits small;
    small.maximumTotalBytes = 100000;
    EXPECT_TRUE(unzipBytes(whole, small).contains("more than")) << "size cap";
    ArchiveUnpacker::Limits few;
    // A separate Limits object, so the size cap from above does not apply and the entry count is
    // what refuses the archive.
    few.maximumEntries = 3;
    EXPECT_FALSE(unzipBytes(whole, few).isEmpty()) << "entry cap";
}

} // namespace
