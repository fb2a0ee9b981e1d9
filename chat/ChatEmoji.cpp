/*
 * Loads two plist tables on first use and turns emoji keys into picture names and message paths,
 * and received paths back into picture names. Lookups go through loaded(), which fills one
 * function-local state shared by the whole process. The returned map references point into that
 * state, so a reload after setTablesFolder changes what they show and ends iterators into them.
 * There is no locking here, so callers must stay on one thread.
 */
#include "chat/ChatEmoji.h"

#include "platform/AppVersion.h"
#include "platform/PropertyList.h"

#include <QSet>

namespace {

// Both name lists are built from this array: "qh" gives "emotion\emotion.qh.png" in one and
// "emotion.qh.gif" in the other.
const char *const ShortNames[] = {
    "qh", "hx", "jy", "kb", "kl", "se", "tx", "smile", "goodbye", "laugh", "question", "fd", "gz"};

struct EmojiTables
{
    // Empty means the application's own resources folder.
    QString folder;
    bool loaded = false;
    QMap<QString, QString> images;
    QMap<QString, QString> paths;
    // The accepted values of images, kept as a set so that a picture name can be checked without
    // walking the map.
    QSet<QString> imageNames;
};

EmojiTables &tables()
{
    static EmojiTables state;
    return state;
}

// Keeps the entries whose value is a text; anything else in the file is ignored.
QMap<QString, QString> readTable(const QString &path)
{
    QMap<QString, QString> table;
    const QVariantMap read = PropertyList::read(path);
    for (auto it = read.begin(); it != read.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

// Reads the files on the first call and again after setTablesFolder has cleared the flag.
const EmojiTables &loaded()
{
    EmojiTables &state = tables();
    if (!state.loaded) {
        const QString folder = state.folder.isEmpty()
                                   ? AppVersion::resourcesFolder() + QStringLiteral("/emotion")
                                   : state.folder;
        state.images = readTable(folder + QStringLiteral("/emotionImage.plist"));
        state.paths = readTable(folder + QStringLiteral("/emotionPath.plist"));
        // The two maps are replaced whole, but this set is filled by adding, so names from an
        // earlier folder would survive a reload without the clear.
        state.imageNames.clear();
        for (const QString &name : std::as_const(state.images)) {
            // A picture name is a bare name: one that could reach another folder is not taken.
            if (!name.isEmpty() && !name.contains('/') && !name.contains('\\')
                && !name.contains(QStringLiteral("..")))
                state.imageNames.insert(name);
        }
        // Set even when a table came back empty, so a missing file is not looked for again at each
        // lookup.
        state.loaded = true;
    }
    return state;
}

} // namespace

namespace ChatEmoji {

const QStringList &emojiKeys()
{
    static const QStringList keys{"值得思考",
                                  "礼物",
                                  "鲜花",
                                  "强悍",
                                  "赞同",
                                  "鼓掌1",
                                  "害羞",
                                  "惊讶",
                                  "抠鼻",
                                  "可怜",
                                  "色",
                                  "偷笑",
                                  "你好",
                                  "再见",
                                  "高兴",
                                  "疑问",
                                  "奋斗",
                                  "鼓掌"};
    return keys;
}

const QStringList &emojiPngNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char *shortName : ShortNames)
            list << QStringLiteral("emotion\\emotion.%1.png").arg(QLatin1String(shortName));
        return list;
    }();
    return names;
}

const QStringList &emojiGifNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char *shortName : ShortNames)
            list << QStringLiteral("emotion.%1.gif").arg(QLatin1String(shortName));
        return list;
    }();
    return names;
}

const QMap<QString, QString> &emojiImages()
{
    return loaded().images;
}

const QMap<QString, QString> &emojiPaths()
{
    return loaded().paths;
}

bool isEmojiImage(const QString &name)
{
    return loaded().imageNames.contains(name);
}

// Tries the path table first, then the short names. For "emotion%5Cemotion.qh.gif" the path
// becomes "emotion\emotion.qh.gif"; if the table has no such path, dropping 8 characters leaves
// "emotion.qh.gif", a known gif name, which becomes "emotion.qh.png".
QString imageNameForPath(const QString &received)
{
    const EmojiTables &state = loaded();
    QString path = received;
    path.replace(QStringLiteral("%5C"), QStringLiteral("\\"), Qt::CaseInsensitive);
    // The last key whose path it is.
    QString key;
    // The loop has no early exit: when two keys share a path, the one later in key order wins, so
    // "鼓掌1" would win over "鼓掌".
    for (auto it = state.paths.begin(); it != state.paths.end(); ++it) {
        if (it.value() == path)
            key = it.key();
    }
    QString name = key.isEmpty() ? QString() : state.images.value(key);
    // Also reached when a key was found but has no picture. The size check makes sure something
    // follows the 8 dropped characters.
    if (name.isEmpty() && path.size() > 8) {
        // "emotion" and its separator, then the gif name of one of the 13 short names.
        const QString rest = path.mid(8);
        if (emojiGifNames().contains(rest))
            name = QString(rest).replace(QStringLiteral("gif"), QStringLiteral("png"));
    }
    // The last gate for both routes: a name outside the accepted set comes back as an empty
    // string.
    return state.imageNames.contains(name) ? name : QString();
}

QString wirePathForKey(const QString &key)
{
    QString path = loaded().paths.value(key);
    // A table path such as "emotion\emotion.qh.png" goes out as "emotion\emotion.qh.gif"; other
    // paths go out as the table has them.
    if (emojiPngNames().contains(path))
        path.replace(QStringLiteral("png"), QStringLiteral("gif"));
    return path;
}

// The key is not looked up, so an unknown key is bracketed too.
QString plainTextForKey(const QString &key)
{
    const QString shown = key == QStringLiteral("鼓掌1") ? QStringLiteral("鼓掌") : key;
    return QStringLiteral("【%1】").arg(shown);
}

// Reading waits until the next lookup; here the flag is just cleared.
void setTablesFolder(const QString &folder)
{
    EmojiTables &state = tables();
    state.folder = folder;
    state.loaded = false;
}

} // namespace ChatEmoji
