/*
 * Converts between an XML property list on disk and a QVariantMap. Reading walks the elements with
 * a pull parser: readDictionary and readValue call each other as dictionaries nest, and a false
 * from either ends the whole read. Writing is one recursive walk over the variants' types, into a
 * file that replaces the old one only at the commit. Types can change on the way: an int comes
 * back as a 64-bit integer, a string list as a variant list.
 */
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace PropertyList {

namespace {

// The files hold a few short texts; anything far larger is not ours to keep.
constexpr qint64 maximumFileSize = 1024 * 1024;
// The root dictionary is depth 0 and its values depth 1, so a value at depth 32 is read and one at
// 33 refused. This bounds the recursion, since 1 MiB has room for well over 100,000 nested array
// tags.
constexpr int maximumNesting = 32;

bool readValue(QXmlStreamReader &xml, QVariant *value, int depth);

bool readDictionary(QXmlStreamReader &xml, QVariantMap *dictionary, int depth)
{
    // The loop ends at the dictionary's end element and at a parse error alike, which is why the
    // error is checked after it.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return false;
        const QString key = xml.readElementText();
        QVariant value;
        if (!xml.readNextStartElement() || !readValue(xml, &value, depth + 1))
            return false;
        // insert replaces, so of two equal keys the later one wins.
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
        // Text that is no number, or does not fit 64 bits, fails the whole read rather than
        // becoming 0.
        bool ok = false;
        *value = xml.readElementText().trimmed().toLongLong(&ok);
        return ok;
    } else if (name == QLatin1String("real")) {
        bool ok = false;
        *value = xml.readElementText().trimmed().toDouble(&ok);
        return ok;
    } else if (name == QLatin1String("true") || name == QLatin1String("false")) {
        *value = name == QLatin1String("true");
        // The name is a view into the reader, so it is compared before the reader moves on to the
        // end element.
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
        // 17 significant digits bring back the same double: 0.1 is written as 0.10000000000000001.
        xml.writeTextElement("real", QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDateTime:
        // In UTC the text does not depend on this machine's time zone; fractions of a second are
        // dropped.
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

QVariantMap read(const QString &path, bool *ok)
{
    // Gives ok a target when the caller passed none; it stays false until the whole dictionary has
    // been read.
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

bool write(const QString &path, const QVariantMap &dictionary, QFile::Permissions permissions)
{
    QSaveFile file(path);
    // The mode is set while the file is still empty, so the content is not written under another
    // mode first.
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
    // Without the commit the file at path stays as it was, so a failed write leaves no half list
    // behind.
    return !xml.hasError() && file.commit();
}

} // namespace PropertyList
