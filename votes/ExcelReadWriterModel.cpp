#include "votes/ExcelReadWriterModel.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

namespace {

// --- the archive, read from memory --------------------------------------------------------------

struct MemoryArchive
{
    const char *data = nullptr;
    uLong size = 0;
    uLong position = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const char *, int mode)
{
    // Reading only.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto *archive = static_cast<MemoryArchive *>(opaque);
    archive->position = 0;
    return archive;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *archive = static_cast<MemoryArchive *>(stream);
    const uLong left = archive->size - archive->position;
    const uLong n = std::min(size, left);
    std::memcpy(buffer, archive->data + archive->position, n);
    archive->position += n;
    return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

long ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<long>(static_cast<MemoryArchive *>(stream)->position);
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, uLong offset, int origin)
{
    auto *archive = static_cast<MemoryArchive *>(stream);
    uLong base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = archive->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = archive->size;
        break;
    default:
        return -1;
    }
    if (offset > archive->size || base > archive->size - offset)
        return -1;
    archive->position = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

struct ArchiveCloser
{
    void operator()(void *file) const { unzClose(file); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

// The current entry inflated; nothing when it grows past the caps or fails its checksum.
std::optional<QByteArray> inflateCurrent(unzFile file, qint64 &budget)
{
    unz_file_info info{};
    if (unzGetCurrentFileInfo(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > ExcelReadWriterModel::MaxPartBytes
        || qint64(info.uncompressed_size) > budget)
        return std::nullopt;
    if (unzOpenCurrentFile(file) != UNZ_OK)
        return std::nullopt;
    QByteArray bytes;
    char chunk[64 * 1024];
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(file, chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > ExcelReadWriterModel::MaxPartBytes || bytes.size() + n > budget) {
            ok = false;
            break;
        }
        bytes.append(chunk, n);
    }
    // The check of the entry's checksum comes with the close.
    if (unzCloseCurrentFile(file) != UNZ_OK)
        ok = false;
    if (!ok)
        return std::nullopt;
    budget -= bytes.size();
    return bytes;
}

struct Entry
{
    bool present = false;
    // Present and inflated within the caps.
    std::optional<QByteArray> bytes;
};

// One entry's bytes, inflated within the caps, whatever size the archive declares for it.
Entry readEntry(unzFile file, const char *name, qint64 &budget)
{
    if (unzLocateFile(file, name, 1) != UNZ_OK)
        return {};
    return {true, inflateCurrent(file, budget)};
}

// --- the XML parts ------------------------------------------------------------------------------

struct DocumentFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

bool deeperThan(const xmlNode *root, int limit)
{
    // Walks the element tree without recursion.
    std::vector<std::pair<const xmlNode *, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return true;
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                pending.emplace_back(child, depth + 1);
        }
    }
    return false;
}

// A part parsed without the network, without entity substitution and without a document type
// (a part that declares one is refused, so no entity can grow it); nothing when it is not
// well-formed or nests too deep.
Document parsePart(const QByteArray &xml)
{
    if (xml.isEmpty() || xml.size() > ExcelReadWriterModel::MaxPartBytes
        || xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY"))
        return nullptr;
    // Small text nodes are kept inside their node (the tree is only read).
    Document doc(xmlReadMemory(xml.constData(),
                               int(xml.size()),
                               nullptr,
                               nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
                                   | XML_PARSE_COMPACT));
    if (!doc || doc->intSubset || doc->extSubset)
        return nullptr;
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!root || deeperThan(root, ExcelReadWriterModel::MaxXmlDepth))
        return nullptr;
    return doc;
}

bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE
           && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

const xmlNode *firstChild(const xmlNode *parent, const char *name)
{
    for (const xmlNode *child = parent->children; child; child = child->next) {
        if (named(child, name))
            return child;
    }
    return nullptr;
}

const xmlNode *lastChild(const xmlNode *parent, const char *name)
{
    const xmlNode *last = nullptr;
    for (const xmlNode *child = parent->children; child; child = child->next) {
        if (named(child, name))
            last = child;
    }
    return last;
}

QString textOf(const xmlNode *node)
{
    if (!node)
        return {};
    // A single text child is read in place; anything else is put together by libxml2.
    if (!node->children)
        return {};
    if (node->children->type == XML_TEXT_NODE && !node->children->next)
        return QString::fromUtf8(reinterpret_cast<const char *>(node->children->content));
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

// An attribute's value (whatever its namespace), nothing when the element has none. A value of
// a single text node is read in place: it lasts as long as the document.
std::optional<QByteArray> attribute(const xmlNode *node, const char *name)
{
    for (const xmlAttr *a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char *>(a->name), name) != 0)
            continue;
        const xmlNode *value = a->children;
        if (!value)
            return QByteArray();
        if (value->type == XML_TEXT_NODE && !value->next) {
            const char *text = reinterpret_cast<const char *>(value->content);
            return QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
        }
        xmlChar *joined = xmlNodeListGetString(node->doc, value, 1);
        const QByteArray bytes(reinterpret_cast<const char *>(joined));
        xmlFree(joined);
        return bytes;
    }
    return std::nullopt;
}

// Spaces and tabs go from both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A string item (shared or inline): its runs' texts joined, else its own text.
QString itemText(const xmlNode *item)
{
    QString text;
    bool runs = false;
    for (const xmlNode *child = item->children; child; child = child->next) {
        if (named(child, "r")) {
            runs = true;
            text += textOf(lastChild(child, "t"));
        }
    }
    if (!runs)
        text = textOf(lastChild(item, "t"));
    return trimSpacesAndTabs(text);
}

// The leading number of a value, as a signed 32-bit integer; 0 when it has none.
int32_t leadingNumber(const QString &value)
{
    const QString text = value.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int64_t number = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        if (number > int64_t(INT32_MAX) + 1)
            return negative ? INT32_MIN : INT32_MAX;
    }
    number = negative ? -number : number;
    return int32_t(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

QString cellText(const xmlNode *cell, const QStringList &sharedStrings)
{
    const QByteArray type = attribute(cell, "t").value_or(QByteArray());
    if (type == "inlineStr") {
        const xmlNode *item = firstChild(cell, "is");
        return item ? itemText(item) : QString();
    }
    const xmlNode *value = firstChild(cell, "v");
    const QString text = textOf(value);
    if (text.isEmpty())
        return {};
    if (type == "s") {
        const int32_t index = leadingNumber(text);
        return index >= 0 && index < sharedStrings.size() ? sharedStrings[index] : QString();
    }
    // Numbers, booleans, errors and formula texts keep the form the workbook stores.
    return text;
}

struct ParserInit
{
    ParserInit() { xmlInitParser(); }
};

void initParser()
{
    static ParserInit once;
}

} // namespace

int ExcelReadWriterModel::columnOfReference(const QString &reference)
{
    qsizetype i = 0;
    int64_t column = 0;
    for (; i < reference.size() && i < 4; ++i) {
        const QChar c = reference[i];
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    if (i == 0 || i == reference.size())
        return -1;
    for (qsizetype j = i; j < reference.size(); ++j) {
        if (reference[j] < QLatin1Char('0') || reference[j] > QLatin1Char('9'))
            return -1;
    }
    return column - 1 <= LastColumn ? int(column - 1) : -1;
}

QStringList ExcelReadWriterModel::getTextArrayFromXml(const QByteArray &sharedStringsXml)
{
    initParser();
    QStringList strings;
    const Document doc = parsePart(sharedStringsXml);
    if (!doc)
        return strings;
    for (const xmlNode *item = xmlDocGetRootElement(doc.get())->children; item; item = item->next) {
        if (named(item, "si"))
            strings.append(itemText(item));
    }
    return strings;
}

QList<QStringList> ExcelReadWriterModel::getSheetArrayFromXml(const QByteArray &sheetXml,
                                                              const QStringList &sharedStrings)
{
    initParser();
    QList<QStringList> rows;
    const Document doc = parsePart(sheetXml);
    if (!doc)
        return rows;
    const xmlNode *data = firstChild(xmlDocGetRootElement(doc.get()), "sheetData");
    if (!data)
        return rows;
    bool first = true;
    for (const xmlNode *row = data->children; row; row = row->next) {
        if (!named(row, "row"))
            continue;
        // The sheet's own first row (a row numbered past 1 comes after empty rows).
        const auto number = attribute(row, "r");
        const bool sheetsFirstRow
            = first && (!number || leadingNumber(QString::fromUtf8(*number)) <= 1);
        first = false;
        QStringList cells;
        std::vector<bool> placed;
        int next = 0;
        for (const xmlNode *cell = row->children; cell; cell = cell->next) {
            if (!named(cell, "c"))
                continue;
            int column = next;
            if (const auto reference = attribute(cell, "r")) {
                column = columnOfReference(QString::fromUtf8(*reference));
                // A reference past the last column, or none at all, places nothing.
                if (column < 0)
                    continue;
            }
            next = column < LastColumn ? column + 1 : LastColumn;
            if (column >= Columns)
                continue;
            while (cells.size() <= column) {
                cells.append(QString());
                placed.push_back(false);
            }
            // A column named twice keeps its first cell.
            if (placed[column])
                continue;
            placed[column] = true;
            cells[column] = cellText(cell, sharedStrings);
        }
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (cells.isEmpty() || cells.contains(headerMark())
            || (sheetsFirstRow && isTitleRow(cells)))
            continue;
        rows.append(cells);
    }
    return rows;
}

bool ExcelReadWriterModel::isTitleRow(const QStringList &cells)
{
    const auto filled = std::count_if(
        cells.begin(), cells.end(), [](const QString &cell) { return !cell.isEmpty(); });
    const QString text = cells.isEmpty() ? QString() : cells.last();
    return filled == 1 && text != QStringLiteral("单选题") && text != QStringLiteral("多选题");
}

QString ExcelReadWriterModel::partOfTarget(const QString &target)
{
    if (target.isEmpty() || target.endsWith(QLatin1Char('/')))
        return {};
    QStringList path;
    if (!target.startsWith(QLatin1Char('/')))
        path.append(QStringLiteral("xl"));
    for (const QString &segment : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (path.isEmpty())
                return {};
            path.removeLast();
            continue;
        }
        path.append(segment);
    }
    if (path.isEmpty())
        return {};
    return path.join(QLatin1Char('/'));
}

namespace {

// The parts of the first worksheet and of the shared-string table, as the workbook part and its
// relationships name them; the string table's part is empty when the workbook names none.
struct SheetParts
{
    QString sheet;
    QString strings;
};

std::optional<SheetParts> firstSheetParts(const QByteArray &workbookXml,
                                          const QByteArray &relationshipsXml)
{
    const Document book = parsePart(workbookXml);
    const Document relationships = parsePart(relationshipsXml);
    if (!book || !relationships)
        return std::nullopt;
    // The first tab is the first sheet the workbook lists; its relationship is its r:id.
    const xmlNode *sheets = firstChild(xmlDocGetRootElement(book.get()), "sheets");
    const xmlNode *sheet = sheets ? firstChild(sheets, "sheet") : nullptr;
    const auto id = sheet ? attribute(sheet, "id") : std::nullopt;
    if (!id || id->isEmpty())
        return std::nullopt;
    SheetParts parts;
    const auto endsWith
        = [](const QByteArray &text, const char *end) { return text.endsWith(end); };
    for (const xmlNode *r = xmlDocGetRootElement(relationships.get())->children; r; r = r->next) {
        if (!named(r, "Relationship"))
            continue;
        const QByteArray type = attribute(r, "Type").value_or(QByteArray());
        const QString target = QString::fromUtf8(attribute(r, "Target").value_or(QByteArray()));
        if (parts.sheet.isEmpty() && attribute(r, "Id") == *id && endsWith(type, "/worksheet"))
            parts.sheet = ExcelReadWriterModel::partOfTarget(target);
        else if (parts.strings.isEmpty() && endsWith(type, "/sharedStrings"))
            parts.strings = ExcelReadWriterModel::partOfTarget(target);
    }
    if (parts.sheet.isEmpty())
        return std::nullopt;
    return parts;
}

} // namespace

QList<QStringList> ExcelReadWriterModel::qaArrayFromExcelData(const QByteArray &workbook)
{
    if (workbook.isEmpty() || workbook.size() > MaxArchiveBytes)
        return {};
    MemoryArchive memory{workbook.constData(), uLong(workbook.size()), 0};
    zlib_filefunc_def functions{};
    functions.zopen_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell_file = memoryTell;
    functions.zseek_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = &memory;
    const Archive file(unzOpen2("workbook.xlsx", &functions));
    if (!file)
        return {};
    unz_global_info global{};
    if (unzGetGlobalInfo(file.get(), &global) != UNZ_OK || global.number_entry > MaxEntries)
        return {};
    qint64 budget = MaxTotalInflatedBytes;
    // The first tab through the workbook part; an archive without one is read at the usual
    // names.
    SheetParts parts{QStringLiteral("xl/worksheets/sheet1.xml"),
                     QStringLiteral("xl/sharedStrings.xml")};
    const Entry book = readEntry(file.get(), "xl/workbook.xml", budget);
    if (book.present) {
        const Entry relationships = readEntry(file.get(), "xl/_rels/workbook.xml.rels", budget);
        if (!book.bytes || !relationships.bytes)
            return {};
        const auto listed = firstSheetParts(*book.bytes, *relationships.bytes);
        if (!listed)
            return {};
        parts = *listed;
    }
    // A workbook without a shared-string table has none of its texts.
    QStringList strings;
    if (!parts.strings.isEmpty()) {
        const Entry shared = readEntry(file.get(), parts.strings.toUtf8().constData(), budget);
        if (shared.present && !shared.bytes)
            return {};
        if (shared.bytes)
            strings = getTextArrayFromXml(*shared.bytes);
    }
    const Entry sheet = readEntry(file.get(), parts.sheet.toUtf8().constData(), budget);
    if (!sheet.bytes)
        return {};
    return getSheetArrayFromXml(*sheet.bytes, strings);
}

QList<QStringList> ExcelReadWriterModel::qaArrayFromExcelPath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxArchiveBytes)
        return {};
    // The file's own size, never the cap, is what is allocated; a file that grows meanwhile is
    // cut at the cap and then fails as an archive.
    return qaArrayFromExcelData(file.read(std::max<qint64>(file.size(), 0)));
}
