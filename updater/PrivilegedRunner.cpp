#include "updater/PrivilegedRunner.h"

#include "updater/InstalledTree.h"

#include <QFileInfo>
#include <QProcess>

namespace updater {

namespace {

// A fixed place rather than a search of PATH, so the program that asks for the password is the
// system's own.
QString pkexecPath()
{
    for (const char *candidate : {"/usr/bin/pkexec", "/bin/pkexec"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    return {};
}

} // namespace

bool PrivilegedRunner::isTrusted(const QString &helper, QString *error)
{
    return InstalledTree::isProtectedFromUsers(helper, error);
}

int PrivilegedRunner::run(const QString &helper, const QStringList &arguments, QString *output)
{
    const QString pkexec = pkexecPath();
    if (pkexec.isEmpty()) {
        if (output)
            *output = QStringLiteral("pkexec is not installed");
        return -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(pkexec, QStringList{helper} + arguments);
    // The administrator's password dialog may stay open for as long as the user likes.
    if (!process.waitForStarted() || !process.waitForFinished(-1)) {
        if (output)
            *output = process.errorString();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll().left(4096)).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace updater
