#pragma once

#include <QString>

// Where the program keeps its files on Linux. Each function returns an absolute path; the
// folders are not created unless the function says so.
namespace StandardFolders {

// $XDG_STATE_HOME/Orvandale/logs (default ~/.local/state/Orvandale/logs).
QString logsFolder();
// $XDG_CACHE_HOME/<name> (default ~/.cache/<name>); the caches folder itself when name is empty.
QString cachesFolder(const QString &name = {});
// $XDG_DATA_HOME/<name> (default ~/.local/share/<name>).
QString applicationDataFolder(const QString &name = {});
// The user's documents folder.
QString documentsFolder();
// $XDG_CONFIG_HOME/Orvandale/Orvandale.conf, the user defaults file.
QString userDefaultsFile();
// A private folder for what would otherwise be fixed names under /tmp: created with mode 0700
// under $XDG_RUNTIME_DIR (or the caches folder when there is none). Empty when it cannot be made
// or is not ours and private.
QString privateTemporaryFolder();
// Makes path and its parents, giving the last folder the given permissions (0700 by default).
bool makePrivateFolder(const QString &path);

} // namespace StandardFolders
