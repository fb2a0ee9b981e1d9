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
// operation is refused. The helper trusts nothing this user can change: it is given the archive
// and its signature, and checks and unpacks a copy of its own. Runs on the updater's work thread;
// touches no window.
class UpdateInstaller
{
public:
    struct Result
    {
        bool ok = false;
        // Whether a second attempt (a new download and installation) may go differently: a
        // damaged or mismatching download, a busy file or a full disk, the administrator's
        // password dialog dismissed. Never for a verdict on the instructions, the installed
        // client or its update key, which a second attempt meets again.
        bool canRetry = false;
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
    Result replace(const QString &newTree,
                   const QString &installed,
                   const QString &archivePath,
                   const UpdateInstructions &instructions);
    // Hands the archive, not the unpacked tree, to the privileged helper (see HelperMain.cpp).
    Result replaceWithRights(const QString &archivePath,
                             const QString &installed,
                             const UpdateInstructions &instructions);

    PrivilegedRunner *m_runner;
    bool m_ownsRunner;
    TreeReplacer::FaultHook m_faultHook;
};

} // namespace updater
