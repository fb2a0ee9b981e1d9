#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The chat's emoji tables: the picker's 18 keys, the 13 short-named paths in their png and gif
// forms, and the two tables of our resources (resources/emotion): "emotionImage" (key → the
// picture name the input box and the list show, a name of the image catalogue) and "emotionPath"
// (key → the path a message carries). The tables are read once; a missing file leaves its table
// empty, and every lookup then finds nothing.
namespace ChatEmoji {

const QStringList &emojiKeys();
const QStringList &emojiPngNames();
const QStringList &emojiGifNames();
const QMap<QString, QString> &emojiImages();
const QMap<QString, QString> &emojiPaths();

// The picture name a received emoji path names, or empty. Only names of the emoji table come
// back: the path is looked up among the table's paths (a "%5C" read as a backslash), and a path
// the table does not list is read as "emotion" + one separator + one of the 13 gif names, whose
// png name must then be in the table. Nothing here ever builds a file path.
QString imageNameForPath(const QString &path);
// Whether name is one of the table's picture names.
bool isEmojiImage(const QString &name);
// The path a message carries for key: its "emotionPath" entry, in the gif form when it is one of
// the 13 png paths; empty for a key the table lacks.
QString wirePathForKey(const QString &key);
// The plain-text form of an emoji: "【key】", with "鼓掌1" written as "鼓掌".
QString plainTextForKey(const QString &key);

// Reads the tables from another folder (tests); an empty folder returns to the resources.
void setTablesFolder(const QString &folder);

} // namespace ChatEmoji
