#pragma once

#include <QString>
#include <QStringList>

namespace updater {

// Runs the updater's privileged helper with administrator rights through pkexec: the helper's
// path and its arguments go to pkexec as separate arguments, never through a shell, and the
// caller waits for the helper's exit status before going on. Tests put a scripted runner in its
// place.
class PrivilegedRunner
{
public:
    virtual ~PrivilegedRunner() = default;

    // Whether the helper may be run with administrator rights: only the administrator can have
    // put it there (InstalledTree::isProtectedFromUsers).
    virtual bool isTrusted(const QString &helper, QString *error);
    // Runs the helper and waits until it ends. Its exit status, or -1 when pkexec could not be
    // started or the helper crashed; output receives the start of what it printed.
    virtual int run(const QString &helper, const QStringList &arguments, QString *output);
};

} // namespace updater
