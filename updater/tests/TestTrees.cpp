#include "updater/tests/TestTrees.h"

#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"
#include "updater/tests/TestSigning.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace TestTrees {

QByteArray recorderScript()
{
    return "#!/bin/sh\n"
           "here=$(dirname \"$0\")\n"
           "{ cat \"$here/../share/orvandale/version\"; printf '|%s' \"$#\" \"$@\"; "
           "if [ \"$1\" = --code-stdin ]; then printf '|stdin:'; cat; fi; } "
           "> \"$ORV_TEST_RECORD.tmp\" && mv \"$ORV_TEST_RECORD.tmp\" \"$ORV_TEST_RECORD\"\n";
}

void makeClient(const QString &path,
                const QByteArray &version,
                const QString &bundleName,
                const QString &helper)
{
    QDir().mkpath(path + "/bin");
    QDir().mkpath(path + "/share/orvandale");
    QFile client(path + "/bin/" + bundleName);
    if (client.open(QIODevice::WriteOnly))
        client.write(recorderScript());
    client.close();
    ::chmod(QFile::encodeName(client.fileName()).constData(), 0755);
    QFile versionFile(path + "/share/orvandale/version");
    if (versionFile.open(QIODevice::WriteOnly))
        versionFile.write(version);
    TestSigning::installKey(path);
    if (!helper.isEmpty()) {
        QDir().mkpath(path + "/libexec/orvandale");
        QFile::copy(helper, path + "/libexec/orvandale/orvandale-update-helper");
    }
}

QMap<QString, QString> snapshot(const QString &path)
{
    QMap<QString, QString> entries;
    QDirIterator it(path,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(path).relativeFilePath(file);
        struct stat info = {};
        ::lstat(QFile::encodeName(file).constData(), &info);
        QString description = QString::number(info.st_mode, 8);
        if (S_ISREG(info.st_mode)) {
            QFile content(file);
            content.open(QIODevice::ReadOnly);
            description += ":" + QString::fromUtf8(content.readAll().toHex());
        } else if (S_ISLNK(info.st_mode)) {
            description += "->" + QFileInfo(file).symLinkTarget();
        }
        entries.insert(relative, description);
    }
    return entries;
}

QString readRecord(const QString &recordFile)
{
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString startClient(const QString &tree, const QStringList &arguments, const QString &bundleName)
{
    static int runs = 0;
    const QString record = TestEnvironment::root() + QStringLiteral("/record-%1").arg(++runs);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORV_TEST_RECORD", record);
    process.setProcessEnvironment(environment);
    process.start(tree + "/bin/" + bundleName, arguments);
    if (!process.waitForFinished(TestWait::deadlineMs()) || process.exitCode() != 0)
        return {};
    return readRecord(record);
}

QStringList strayEntries(const QString &folder, const QStringList &expected)
{
    QStringList stray;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!expected.contains(name))
            stray.append(name);
    }
    return stray;
}

} // namespace TestTrees
