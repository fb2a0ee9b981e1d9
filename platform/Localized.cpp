/*
 * Looks up texts in a table that is read from disk at the first lookup and then kept in memory.
 * One mutex covers both loading and lookup, so threads that arrive together cause a single read.
 * Changing the folder only forgets the table; the next lookup reads the new one.
 */
#include "platform/Localized.h"

#include "platform/AppVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace Localized {
namespace {

const char *const TableFile = "zh_CN.json";
// Our own tables are small; anything larger is not one of them.
const qint64 MaximumTableBytes = 4 * 1024 * 1024;

struct Tables
{
    QMutex mutex;
    QString folder;
    bool loaded = false;
    QHash<QString, QString> texts;
};

Tables &tables()
{
    static Tables instance;
    return instance;
}

// Adds the entries whose value is a string and skips the others; a table that cannot be read or
// parsed leaves texts as it was.
void readTable(const QString &path, QHash<QString, QString> &texts)
{
    QFile file(path);
    if (QFileInfo(path).size() > MaximumTableBytes || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[Localized] cannot read string table" << path;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning().noquote() << "[Localized] string table" << path
                             << "is not a JSON object:" << error.errorString();
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
}

// The caller must hold t.mutex.
void load(Tables &t)
{
    const QString folder
        = t.folder.isEmpty() ? AppVersion::resourcesFolder() + "/strings" : t.folder;
    t.texts.clear();
    readTable(folder + "/" + TableFile, t.texts);
    // Set even when reading failed, so a missing table is warned about once and not at every
    // lookup; until the folder is set again, each key then stands for itself.
    t.loaded = true;
}

} // namespace

QString string(const QString &key)
{
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    if (!t.loaded)
        load(t);
    const auto it = t.texts.constFind(key);
    return it == t.texts.constEnd() ? key : it.value();
}

void setStringsFolder(const QString &folder)
{
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    t.folder = folder;
    t.loaded = false;
    t.texts.clear();
}

} // namespace Localized
