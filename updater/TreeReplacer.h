#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace updater {

// Puts a new client tree in the place of the installed one so that a complete client is there at
// every moment: the new tree is copied into a private staging folder beside the installed tree
// (same file system), the two are swapped by rename, and the old tree is removed only once the
// swap has succeeded. Any failure before that leaves the installed tree as it was.
//
// The copy reads the new tree through folder handles without following links and accepts only
// plain folders and singly linked regular files, so reading a tree the user can still change never
// reaches outside it. What the copy holds is only as trustworthy as the tree it read: with
// administrator rights it is given only a tree the privileged helper unpacked itself, into a
// folder of its own, from an archive whose signature it checked there.
class TreeReplacer
{
public:
    enum class Operation {
        MakeStaging,
        MakeFolder,
        WriteFile,
        Exchange,
        MoveAway,
        MoveIn,
        MoveBack,
        RemoveOld,
    };
    enum class Outcome {
        Replaced,         // the new tree is installed
        NothingChanged,   // failed; the installed tree is untouched
        PermissionDenied, // as NothingChanged, because a plain file operation was refused
        ClientMissing,    // the swap failed half-way and the old tree could not be put back
    };
    struct Result
    {
        Outcome outcome = Outcome::NothingChanged;
        QString message;
        int error = 0; // the errno value of the operation that failed; 0 when none did
    };
    // Called before each file-system operation with the operation and how many of its kind came
    // before; a non-zero errno value makes the operation fail with it. Tests use it to refuse a
    // rename or fill the disk at a chosen step.
    using FaultHook = std::function<int(Operation operation, int count)>;

    void setFaultHook(FaultHook hook);
    // Both folders must be client trees (InstalledTree::check), given by canonical path.
    Result replace(const QString &newTree, const QString &installedTree);

private:
    struct Failure
    {
        int error = 0;
        QString message;
    };

    int fault(Operation operation);
    Failure copyFolder(int sourceFd, int targetFd, const QString &relative, int depth);
    Failure copyFile(int sourceFd, int targetFd, const char *name, const QString &relative);
    // Copies the new tree to stagedNew.
    Failure stage(const QString &newTree, const QByteArray &stagedNew);
    // Puts staging/new in the place of the installed tree.
    Result swap(const QByteArray &staging, const QString &installedTree);
    Result failed(const Failure &failure, const QByteArray &staging);
    QString removeStaging(const QByteArray &staging);

    FaultHook m_faultHook;
    std::array<int, 8> m_counts{};
};

} // namespace updater
