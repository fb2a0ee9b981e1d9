#pragma once

#include "updater/InstructionFile.h"
#include "updater/TreeReplacer.h"

#include <QString>

namespace updater {

class PrivilegedRunner;

// Installs a downloaded archive: checks its digest when the instructions carry one and its
// signature against the installed tree's update key (see ArchiveSignature), unpacks it
// into a fresh private folder, and puts the new client in the place of the installed one, as the
// user when the client folder is the user's and through the privileged helper when a plain file
// operation is refused. Runs on the updater's work thread; touches no window.
class UpdateInstaller
{
public:
    struct Result
    {
        bool ok = false;
        bool canRetry = false; // a new download may help (damaged or mismatching archive)
        QString message;
    };

    // runner runs the privileged helper; the pkexec runner when none is given.
    explicit UpdateInstaller(PrivilegedRunner *runner = nullptr);
    ~UpdateInstaller();
    UpdateInstaller(const UpdateInstaller &) = delete;
    UpdateInstaller &operator=(const UpdateInstaller &) = delete;

    void setFaultHook(TreeReplacer::FaultHook hook);
    // The archive is removed afterwards in every case; the unpacked files too.
    Result install(const QString &archivePath,
                   const UpdateInstructions &instructions,
                   const QString &workFolder);

private:
    Result replace(const QString &newTree, const QString &installed, const QString &bundleName);
    Result
    replaceWithRights(const QString &newTree, const QString &installed, const QString &bundleName);

    PrivilegedRunner *m_runner;
    bool m_ownsRunner;
    TreeReplacer::FaultHook m_faultHook;
};

} // namespace updater
