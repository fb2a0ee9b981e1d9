/*
 * Runs the client's side of an update against the updater's side. UpdaterHandOver copies the
 * updater program and writes the instructions, then InstructionFile, LaunchArgument and
 * InstalledTree read them back and must accept them. The scratch installation has to hold the
 * updater before the hand-over starts, because that is where the copy comes from.
 */
#include "TestPaths.h"
#include "room/UpdaterHandOver.h"
#include "testsupport/TestEnvironment.h"
#include "updater/InstalledTree.h"
#include "updater/InstructionFile.h"
#include "updater/LaunchArgument.h"
#include "updater/UpdatePaths.h"
#include "updater/tests/TestSigning.h"
#include "updater/tests/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace updater;

// What the client's hand-over writes is what the updater reads, in the same places.
TEST(HandOverTest, TheUpdaterReadsWhatTheClientHandsOver)
{
    QTemporaryDir folder(TestEnvironment::root() + "/handover-XXXXXX");
    const QString installed = folder.path() + "/opt/orvandale";
    TestTrees::makeClient(installed, "1");
    // QFile::copy() does not create missing folders.
    QDir().mkpath(installed + "/libexec/orvandale");
    QFile::copy(ORV_UPDATER_PATH, installed + "/libexec/orvandale/Updater");
    // The capitals at the start show that the reader gives the digest in lower case.
    const QString digest = "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789";

    // The &, < and > in the address and the Chinese characters in the launch code must come back
    // unchanged from the file.
    UpdaterHandOver(installed, "orvandale")
        .writePlistFileInLibrary("https://downloads.example.org/orvandale-2.zip?sig=a&b=<c>",
                                 QString::fromUtf8("vantixorva-班级=7&user=42"),
                                 installed,
                                 digest,
                                 TestSigning::sign("archive"));

    EXPECT_EQ(UpdaterHandOver::instructionFilePath(), UpdatePaths::instructionFile());
    EXPECT_TRUE(QFileInfo(UpdaterHandOver::copiedUpdaterPath()).isExecutable());
    EXPECT_EQ(QFileInfo(UpdaterHandOver::copiedUpdaterPath()).absolutePath(),
              UpdatePaths::workFolder());

    UpdateInstructions read;
    QString error;
    ASSERT_TRUE(InstructionFile::read(UpdatePaths::instructionFile(), &read, &error))
        << error.toStdString();
    EXPECT_EQ(read.downloadUrl, "https://downloads.example.org/orvandale-2.zip?sig=a&b=<c>");
    EXPECT_EQ(read.bundleName, "orvandale");
    EXPECT_EQ(read.productPath, installed);
    EXPECT_EQ(read.sha256, digest.toLower());
    EXPECT_EQ(read.signature, TestSigning::sign("archive"));
    EXPECT_TRUE(InstructionFile::validate(read, &error)) << error.toStdString();
    EXPECT_EQ(LaunchArgument::relaunchCode(read.launchCode),
              QString::fromUtf8("vantixorva-班级=7&user=42"));
    // The client tree the hand-over names is one the updater accepts.
    EXPECT_EQ(InstalledTree::check(read.productPath, read.bundleName, &error), installed)
        << error.toStdString();
    // The work folder lies outside the scratch folder, so QTemporaryDir does not remove this file,
    // and a later test could find it.
    QFile::remove(UpdatePaths::instructionFile());
}
