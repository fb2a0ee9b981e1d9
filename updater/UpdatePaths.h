#pragma once

#include <QString>

namespace updater {

// Where the updater keeps its files. The client prepares an update in the work folder (a copy
// of the updater and its instruction file); the updater downloads and unpacks there and logs
// into the client's log folder.
namespace UpdatePaths {

// $XDG_STATE_HOME/Orvandale/logs, shared with the client.
QString mylogPath();
// The log folder + "Updater.log".
QString logFile();
// $XDG_CACHE_HOME/vantix/update
QString workFolder();
// The work folder + "Updater.plist".
QString instructionFile();
// The work folder + "Orvandale.zip".
QString archiveFile();
// Makes the work folder when missing and makes sure it is a private folder of this user (0700,
// not a link); false when it cannot be.
bool makeWorkFolder();

} // namespace UpdatePaths

} // namespace updater
