#include "tools/DrawDataModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void DrawDataModel::resultDataFromInfo(const QString &info)
{
    m_resultArray.clear();
    const QJsonDocument document = QJsonDocument::fromJson(info.toUtf8());
    if (!document.isArray())
        return;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value("id");
        m_resultArray.append({object.value("name").toString(),
                              id.isString() ? id.toString() : QString::number(id.toInteger())});
    }
}

QString DrawDataModel::namesText() const
{
    QStringList names;
    for (const Entry &entry : m_resultArray)
        names.append(entry.name);
    return names.join('\n');
}
