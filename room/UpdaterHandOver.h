#pragma once

#include <QString>

// Prepares an update for the separate updater program: copies the updater the installed client
// carries into the user's caches folder and writes the updater's instruction file
// "Updater.plist" beside it. The room controller owns the operation; the client's update windows
// send the user to the download page and do not call it.
//
// The installed client is its install prefix (what `cmake --install` filled): the client runs as
// <prefix>/bin/<name> and carries the updater as <prefix>/libexec/orvandale/Updater. The bundle
// name handed over is the client executable's file name; the updater replaces the whole prefix
// that "productPath" names, and only when it holds nothing but an Orvandale installation.
class UpdaterHandOver
{
public:
    // The running client: its install prefix and its executable's name.
    UpdaterHandOver();
    UpdaterHandOver(const QString &installTree, const QString &bundleName);

    // downloadUrl: the new version's zip archive; launchCode: the class to rejoin after the
    // update, stored as a class link; productPath: the installed client tree, stored unchanged;
    // sha256 and signature: the archive's digest and its Ed25519 signature (base64) when the
    // version information has them (stored under "sha256" and "signature"; an older one is dropped
    // when there is none). Keys of an existing file other than these stay. Failures are logged;
    // the instruction file is written in any case.
    void writePlistFileInLibrary(const QString &downloadUrl,
                                 const QString &launchCode,
                                 const QString &productPath,
                                 const QString &sha256 = {},
                                 const QString &signature = {});

    // $XDG_CACHE_HOME/vantix
    static QString makerFolder();
    // makerFolder() + "/update", private to the user (0700).
    static QString updateFolder();
    // updateFolder() + "/Updater"
    static QString copiedUpdaterPath();
    // updateFolder() + "/Updater.plist", readable by the user only (0600).
    static QString instructionFilePath();
    // <install tree>/libexec/orvandale/Updater
    QString bundledUpdaterPath() const;

private:
    QString m_installTree;
    QString m_bundleName;
};
