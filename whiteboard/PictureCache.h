#pragma once

#include <QImage>
#include <QString>

// The cache files of picture annotations. A picture's address ends in "imageKey=<key>"; its image
// is kept as <key>.<extension> in the folder "imageAnno" of the private temporary folder. A key is
// used as a file name only when it is made of letters, digits, "_" and "-": any other key (a "/",
// "..", a space, an empty key) names no file, so nothing is read or written for it.
namespace PictureCache {

// The text after the last "imageKey=" of the address; the whole address when it has none.
QString imageKey(const QString &address);
bool isSafeKey(const QString &key);
// The cache folder, made on first use; empty when the private folder cannot be made.
QString folder();
// The cache file of a key with the extension "png", "jpg" or "jpeg"; empty for an unsafe key or
// another extension.
QString fileForKey(const QString &key, const QString &extension = QStringLiteral("jpg"));
QString fileForAddress(const QString &address, const QString &extension = QStringLiteral("jpg"));
// The first cache file of the key that exists (jpg, png, jpeg); empty when none does.
QString existingFileForAddress(const QString &address);

// Decodes a cached picture; a null image for a missing file, an undecodable one, or one whose
// pixels would take more than maxBytes.
constexpr qint64 DefaultMaxBytes = 64ll * 1024 * 1024;
QImage readImage(const QString &path, qint64 maxBytes = DefaultMaxBytes);

// Tests point the cache somewhere else; an empty folder returns to the default.
void setFolderForTests(const QString &folder);

} // namespace PictureCache
