#include "room/UpdaterHandOver.h"

#include "platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The instruction file holds a few short texts; anything far larger is not ours to keep.
constexpr qint64 maximumFileSize = 1024 * 1024;
constexpr int maximumNesting = 32;

bool readValue(QXmlStreamReader &xml, QVariant *value, int depth);

bool readDictionary(QXmlStreamReader &xml, QVariantMap *dictionary, int depth)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return false;
        const QString key = xml.readElementText();
        QVariant value;
        if (!xml.readNextStartElement() || !readValue(xml, &value, depth + 1))
            return false;
        dictionary->insert(key, value);
    }
    return !xml.hasError();
}

// Reads the value whose start element is current, up to and including its end element.
bool readValue(QXmlStreamReader &xml, QVariant *value, int depth)
{
    if (depth > maximumNesting)
        return false;
    const QStringView name = xml.name();
    if (name == QLatin1String("dict")) {
        QVariantMap dictionary;
        if (!readDictionary(xml, &dictionary, depth))
            return false;
        *value = dictionary;
    } else if (name == QLatin1String("array")) {
        QVariantList list;
        while (xml.readNextStartElement()) {
            QVariant item;
            if (!readValue(xml, &item, depth + 1))
                return false;
            list.append(item);
        }
        *value = list;
    } else if (name == QLatin1String("string")) {
        *value = xml.readElementText();
    } else if (name == QLatin1String("integer")) {
        bool ok = false;
        *value = xml.readElementText().trimmed().toLongLong(&ok);
        return ok;
    } else if (name == QLatin1String("real")) {
        bool ok = false;
        *value = xml.readElementText().trimmed().toDouble(&ok);
        return ok;
    } else if (name == QLatin1String("true") || name == QLatin1String("false")) {
        *value = name == QLatin1String("true");
        xml.skipCurrentElement();
    } else if (name == QLatin1String("date")) {
        const QDateTime date = QDateTime::fromString(xml.readElementText().trimmed(), Qt::ISODate);
        if (!date.isValid())
            return false;
        *value = date;
    } else if (name == QLatin1String("data")) {
        *value = QByteArray::fromBase64(xml.readElementText().toLatin1());
    } else {
        return false;
    }
    return !xml.hasError();
}

void writeValue(QXmlStreamWriter &xml, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement("dict");
        const QVariantMap dictionary = value.toMap();
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            xml.writeTextElement("key", it.key());
            writeValue(xml, it.value());
        }
        xml.writeEndElement();
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        xml.writeStartElement("array");
        for (const QVariant &item : value.toList())
            writeValue(xml, item);
        xml.writeEndElement();
        break;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? "true" : "false");
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        xml.writeTextElement("integer", value.toString());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        xml.writeTextElement("real", QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDateTime:
        xml.writeTextElement("date", value.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    case QMetaType::QByteArray:
        xml.writeTextElement("data", QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    default:
        xml.writeTextElement("string", value.toString());
        break;
    }
}

} // namespace

UpdaterHandOver::UpdaterHandOver()
    : UpdaterHandOver(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."),
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{}

UpdaterHandOver::UpdaterHandOver(const QString &installTree, const QString &bundleName)
    : m_installTree(installTree)
    , m_bundleName(bundleName)
{}

QString UpdaterHandOver::makerFolder()
{
    return StandardFolders::cachesFolder("vantix");
}

QString UpdaterHandOver::updateFolder()
{
    return makerFolder() + "/update";
}

QString UpdaterHandOver::copiedUpdaterPath()
{
    return updateFolder() + "/Updater";
}

QString UpdaterHandOver::instructionFilePath()
{
    return updateFolder() + "/Updater.plist";
}

QString UpdaterHandOver::bundledUpdaterPath() const
{
    return m_installTree + "/libexec/orvandale/Updater";
}

QVariantMap UpdaterHandOver::readPropertyList(const QString &path, bool *ok)
{
    bool ignored = false;
    if (!ok)
        ok = &ignored;
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return {};
    QXmlStreamReader xml(file.read(maximumFileSize));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")
        || !xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return {};
    QVariantMap dictionary;
    if (!readDictionary(xml, &dictionary, 0))
        return {};
    *ok = true;
    return dictionary;
}

bool UpdaterHandOver::writePropertyList(const QString &path,
                                        const QVariantMap &dictionary,
                                        QFile::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab, as property lists are usually indented
    xml.writeStartDocument();
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    writeValue(xml, dictionary);
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

void UpdaterHandOver::writePlistFileInLibrary(const QString &downloadUrl,
                                              const QString &launchCode,
                                              const QString &productPath,
                                              const QString &sha256)
{
    // The folder holds the launch code; it is the user's alone.
    QDir().mkdir(makerFolder());
    StandardFolders::makePrivateFolder(updateFolder());

    const QString copied = copiedUpdaterPath();
    if (QFileInfo::exists(copied) || QFileInfo(copied).isSymLink())
        QFile::remove(copied);
    const QString bundled = bundledUpdaterPath();
    if (!QFileInfo::exists(bundled))
        qInfo().noquote() << QStringLiteral("%1 not exist").arg(bundled);
    if (!QFile::copy(bundled, copied))
        qInfo().noquote() << QStringLiteral("Failed copyItemAtPath %1 to %2").arg(bundled, copied);
    else
        QFile::setPermissions(copied, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString path = instructionFilePath();
    QVariantMap dictionary = readPropertyList(path);
    dictionary.insert("bundleName", m_bundleName);
    dictionary.insert("downloadUrl", downloadUrl);
    dictionary.insert("launchCode", QStringLiteral("vantixt://%1").arg(launchCode));
    dictionary.insert("productPath", productPath);
    // A digest belongs to the address it came with; an older one would refuse the new archive.
    if (sha256.isEmpty())
        dictionary.remove("sha256");
    else
        dictionary.insert("sha256", sha256.toLower());
    if (!writePropertyList(path, dictionary, QFile::ReadOwner | QFile::WriteOwner))
        qInfo().noquote() << QStringLiteral("Failed to write %1").arg(path);
}
