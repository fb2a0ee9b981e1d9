// The updater's privileged helper. The updater runs it through pkexec when a plain file operation
// on the installed client is refused, as
//     orvandale-update-helper replace <new client folder> <installed client folder> <client name>
// It checks both folders again, swaps them the same way the updater does for a per-user
// installation, and reports through its exit status: 0 replaced, 1 refused (nothing changed),
// 2 failed (nothing changed), 3 failed with the installed client gone (the message says where it
// is kept). It takes no other input and starts nothing.
#include "updater/InstalledTree.h"
#include "updater/TreeReplacer.h"

#include <QString>

#include <cstdio>

using namespace updater;

namespace {

enum ExitStatus {
    Replaced = 0,
    Refused = 1,
    Failed = 2,
    ClientMissing = 3
};

int refuse(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return Refused;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || QString::fromLocal8Bit(argv[1]) != QLatin1String("replace"))
        return refuse(QStringLiteral("usage: orvandale-update-helper replace <new client folder> "
                                     "<installed client folder> <client name>"));
    const QString bundleName = QString::fromLocal8Bit(argv[4]);
    QString error;
    const QString newTree
        = InstalledTree::check(QString::fromLocal8Bit(argv[2]), bundleName, &error);
    if (newTree.isEmpty())
        return refuse(QStringLiteral("new client: ") + error);
    const QString installed
        = InstalledTree::check(QString::fromLocal8Bit(argv[3]), bundleName, &error);
    if (installed.isEmpty())
        return refuse(QStringLiteral("installed client: ") + error);

    TreeReplacer replacer;
    const TreeReplacer::Result result = replacer.replace(newTree, installed);
    if (!result.message.isEmpty())
        std::fprintf(stderr, "%s\n", result.message.toLocal8Bit().constData());
    switch (result.outcome) {
    case TreeReplacer::Outcome::Replaced:
        return Replaced;
    case TreeReplacer::Outcome::ClientMissing:
        return ClientMissing;
    case TreeReplacer::Outcome::NothingChanged:
    case TreeReplacer::Outcome::PermissionDenied:
        break;
    }
    return Failed;
}
