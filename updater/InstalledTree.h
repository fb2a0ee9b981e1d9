#pragma once

#include <QString>

namespace updater {

// What the updater accepts as an installed client: a folder of its own (the install prefix of
// the client, such as /opt/orvandale or ~/.local/opt/orvandale) laid out as `cmake --install`
// lays it out, with the client's executable at bin/<bundleName>. The bundle name is the client
// executable's file name ("orvandale"). Only these may be there: bin/<bundleName>,
// libexec/orvandale/, share/orvandale/, and files named "orvandale…" below share/applications,
// share/icons, share/metainfo and share/pixmaps. Shared prefixes such as /usr, /usr/local or
// ~/.local hold other programs' files and are refused, so a swap can never take them away. (A
// new kind of installed file needs its place added here.)
namespace InstalledTree {

// The folder the client tree keeps its updater and its privileged helper in.
inline constexpr const char *helperFolder = "libexec/orvandale";
inline constexpr const char *helperName = "orvandale-update-helper";
// The publisher's public key that update archives must be signed for, beside the helper.
inline constexpr const char *updateKeyName = "update-key.pem";

// A single, ordinary path component: not empty, no "/", not "." or "..", no leading "." or
// "-", no control characters.
bool isSafeBundleName(const QString &name);
// The canonical path of the client tree at path when it is one (see above); empty with a
// message otherwise.
QString check(const QString &path, const QString &bundleName, QString *error);
// tree/bin/<bundleName>
QString clientExecutable(const QString &tree, const QString &bundleName);
// tree/libexec/orvandale/orvandale-update-helper
QString helperPath(const QString &tree);
// tree/libexec/orvandale/update-key.pem
QString updateKeyPath(const QString &tree);
// Whether only the administrator can change the file at path: it and every folder above it
// belong to root and are writable by nobody else. Running a program with administrator rights
// is only safe when that holds.
bool isProtectedFromUsers(const QString &path, QString *error);

} // namespace InstalledTree

} // namespace updater
