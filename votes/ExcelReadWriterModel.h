#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Reads the question rows of a paper workbook (.xlsx): the workbook part, its relationships, the
// shared-string table and the first worksheet (the first tab, whatever its part is named) are
// inflated straight from the archive into memory and parsed; nothing is written to disk. Each row
// comes back as the texts of its first twelve columns. Every fault (not an archive, a part
// missing, too large or malformed) gives no rows.
class ExcelReadWriterModel
{
public:
    // Caps on what a workbook may make this reader do.
    static constexpr qint64 MaxArchiveBytes = 32 * 1024 * 1024;
    static constexpr uint64_t MaxEntries = 10000;
    static constexpr qint64 MaxPartBytes = 16 * 1024 * 1024;
    static constexpr qint64 MaxTotalInflatedBytes = 24 * 1024 * 1024;
    static constexpr int MaxXmlDepth = 64;
    // Columns a row keeps (question type, stem, answer, score, eight options).
    static constexpr int Columns = 12;
    // The last column a sheet may name (XFD).
    static constexpr int LastColumn = 16383;
    // The header's first cell; any row holding it is dropped.
    static QString headerMark() { return QStringLiteral("题目类型"); }
    // The sheet's first row is a title when it holds a single text that is no question type.
    static bool isTitleRow(const QStringList &cells);
    // Where a part of the archive named by a relationship of xl/workbook.xml lies: the target
    // resolved against the folder xl/ (a target from "/" against the archive's root); nothing
    // when it leaves the archive's root or names no file.
    static QString partOfTarget(const QString &target);

    ExcelReadWriterModel() = delete;

    // The rows of the workbook's first worksheet: up to twelve texts each, placed by their
    // column, gaps as empty texts, trailing empty texts trimmed; empty rows, rows holding the
    // header mark and a title in the sheet's first row dropped. Any other first row is a row like
    // every other.
    static QList<QStringList> qaArrayFromExcelPath(const QString &path);
    static QList<QStringList> qaArrayFromExcelData(const QByteArray &workbook);

    // The parts themselves (tests and the reader's own steps).
    static QStringList getTextArrayFromXml(const QByteArray &sharedStringsXml);
    static QList<QStringList> getSheetArrayFromXml(const QByteArray &sheetXml,
                                                   const QStringList &sharedStrings);
    // The 0-based column of a cell reference ("C7" → 2); -1 when it names no column up to XFD.
    static int columnOfReference(const QString &reference);
};
