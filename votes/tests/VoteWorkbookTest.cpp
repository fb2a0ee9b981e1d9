/*
 * Builds small .xlsx archives by hand, reads them back as rows of texts, imports such rows as
 * papers into a vote store and exports papers to workbooks again. The helpers go from cells to
 * rows to sheet parts to a zip file, which ExcelReadWriterModel turns into rows and
 * VoteDataManager into questions. Import answers std::nullopt on success, else a map from question
 * number to message, with "0" standing for the paper as a whole. Where a voteclass::Class is used
 * it has to be opened first, and room.pump() has to run before the service's echo is seen in the
 * store. The fixture supplies a temporary folder and a fixed text measurer, which is static state
 * shared by the process.
 */
#include "TestPaths.h"
#include "votes/ExcelReadWriterModel.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteEditRules.h"
#include "votes/VoteWorkbook.h"
#include "votes/tests/VoteClass.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

#include <unzip.h>
#include <zip.h>

namespace {

// The trailing slash matters, because file names are appended to this prefix directly.
const QString Other = QStringLiteral(ORV_TEST_DATA_DIR "/other/");

using Rows = QList<QStringList>;

// Writes an archive of the given entries (name, bytes), each deflated.
bool writeZip(const QString &path, const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    // encodeName gives the bytes the file system expects, so names outside ASCII open too.
    // APPEND_STATUS_CREATE starts a new archive instead of adding to one already there.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // After the first failure the && chain short-circuits, so the remaining entries are passed
    // over while the loop runs out and the archive is still closed below.
    for (const auto &[name, bytes] : entries) {
        // The last argument asks for zip64 fields in the entry.
        ok = ok
             && zipOpenNewFileInZip64(zip,
                                      name.c_str(),
                                      nullptr,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      nullptr,
                                      Z_DEFLATED,
                                      Z_BEST_SPEED,
                                      1)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok in the expression so that it runs even after a failed entry. The
    // other order would skip it and leave the handle open.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Gives the inflated bytes of one entry. The result is empty when the archive does not open, when
// the entry is missing and when the entry itself is empty, so a caller cannot tell these apart.
QByteArray readZipEntry(const QString &path, const char *name)
{
    unzFile file = unzOpen(QFile::encodeName(path).constData());
    QByteArray bytes;
    // The 1 asks for a case-sensitive match of the entry name.
    if (file && unzLocateFile(file, name, 1) == UNZ_OK && unzOpenCurrentFile(file) == UNZ_OK) {
        char chunk[4096];
        int n = 0;
        // The read gives 0 at the end of the entry and a negative number on an error. Both end the
        // loop, and what was read up to then is kept.
        while ((n = unzReadCurrentFile(file, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        unzCloseCurrentFile(file);
    }
    if (file)
        unzClose(file);
    return bytes;
}

// Wraps rows in a worksheet whose row 1 holds the single text "head". The reader drops such a
// first row as a title, so what comes back is the caller's rows alone; these should therefore
// count from row 2.
QByteArray sheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>head</t></is></c></row>"
           + rows + "</sheetData></worksheet>";
}

// Wraps the items in a shared string table. A cell of type "s" names its text by the position of
// the <si> here, counted from 0.
QByteArray strings(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           + items + "</sst>";
}

// A worksheet part of the given rows, with nothing before them.
QByteArray bareSheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData></worksheet>";
}

// One row of inline texts, numbered r, from column A.
QByteArray inlineRow(int r, const QStringList &cells)
{
    QByteArray row = "<row r=\"" + QByteArray::number(r) + "\">";
    for (qsizetype c = 0; c < cells.size(); ++c) {
        // An empty text writes no cell at all, as spreadsheets do. The cells after it keep their
        // place through their reference: {"", "", "x"} in row 1 writes only C1.
        if (cells[c].isEmpty())
            continue;
        // A single letter names the column, so a row may have at most 26 cells, A to Z.
        const QByteArray reference = QByteArray(1, char('A' + c)) + QByteArray::number(r);
        // The escaping turns <, > and & into entities, so that any text leaves the part
        // well-formed.
        row += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>"
               + cells[c].toHtmlEscaped().toUtf8() + "</t></is></c>";
    }
    return row + "</row>";
}

// The workbook part listing its tabs in order (name, relationship id), and its relationships
// (id, type, target).
QByteArray workbookPart(const std::vector<std::pair<QByteArray, QByteArray>> &tabs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships\"><sheets>";
    int n = 1;
    // sheetId just counts the tabs from 1. What ties a tab to its part is r:id, which must equal
    // an Id in the relationships part. Names and ids go in unescaped, so they must be fit for an
    // XML attribute.
    for (const auto &[name, id] : tabs)
        xml += "<sheet name=\"" + name + "\" sheetId=\"" + QByteArray::number(n++) + "\" r:id=\""
               + id + "\"/>";
    return xml + "</sheets></workbook>";
}

QByteArray relationshipsPart(const std::vector<std::array<QByteArray, 3>> &relationships)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Only the last word of the type is passed in, such as "worksheet" or "sharedStrings"; the
    // common start of the type's name is added here.
    for (const auto &[id, type, target] : relationships)
        xml += "<Relationship Id=\"" + id
               + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// A question row of the paper layout: type, stem, answer, score, options.
QStringList questionCells(const QString &stem, const QString &score)
{
    // The answer "1" means the first option, counted from 1. Tests that need other options replace
    // index 4 (first option) or 5 (second option) in the list.
    return {QStringLiteral("单选题"), stem, "1", score, "a", "b"};
}

// Makes a question for the export. The indices in right count from 0 and must lie within options,
// while the answer column counts from 1, so {0, 2} appears in the sheet as "1,3".
std::shared_ptr<VoteQaModel> workbookQuestion(const QString &stem,
                                              int32_t score,
                                              const QStringList &options,
                                              const QList<int> &right,
                                              bool multi)
{
    auto qa = std::make_shared<VoteQaModel>();
    qa->qInfoBean.quesText = stem;
    qa->score = score;
    qa->isMultiSelect = multi;
    // Whatever options a new question starts with are dropped, so the list holds exactly the ones
    // given.
    qa->textAnsList.clear();
    for (const QString &text : options) {
        qa->textAnsList.append(VoteAnsInfoBean());
        // The size is taken after the append, so size - 1 is the index of the option just added
        // and the first one gets letterAt(0).
        qa->textAnsList.last().ansNum = VoteQaModel::letterAt(qa->textAnsList.size() - 1);
        qa->textAnsList.last().ansText = text;
    }
    for (int k : right)
        qa->textAnsList[k].selected = true;
    return qa;
}

// Gives each test an own folder, removed with the fixture, and row heights that do not depend on
// the fonts of the machine.
class VoteWorkbookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not made.
        ASSERT_TRUE(dir.isValid());
        // Each text measures 10, which makes heights predictable: an imported question with three
        // options comes to 10 + 27 + 3 * (10 + 20) = 127.
        VoteQaModel::setDefaultMeasurer([](const QString &) { return 10.0; });
    }
    // The measurer is static and outlives the fixture, so it is emptied here to keep the value of
    // 10 out of tests that run later.
    void TearDown() override { VoteQaModel::setDefaultMeasurer({}); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

// --- the reader on workbooks of another program ------------------------------------------------

TEST_F(VoteWorkbookTest, TheReaderTakesTheOfficeSuitesSheetAsItStands)
{
    const Rows rows = ExcelReadWriterModel::qaArrayFromExcelPath(Other + "reader-cases.xlsx");
    const Rows expected = {
        // Rich runs joined; the cell left out keeps its column empty; shared text trimmed.
        {"单选题", "", QStringLiteral("甲乙丙"), "5", "spaced"},
        // Fourteen cells: twelve kept.
        {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12"},
        // The header again is dropped; trailing empties go; the empty row is no row.
        {"多选题", "x"},
        {"last"},
    };
    EXPECT_EQ(rows, expected); // the second sheet is not read
}

TEST_F(VoteWorkbookTest, TheReaderTakesInlineTextsAndValuesByTheirType)
{
    const Rows rows = ExcelReadWriterModel::qaArrayFromExcelPath(Other + "inline-strings.xlsx");
    const Rows expected = {
        // Inline runs joined and trimmed; "str" and untyped values as stored; cells out of order
        // go to their own columns.
        {"单选题", "inline", "1", "4", "yes", "no"},
        // A boolean, an error and a number keep the text the sheet stores.
        {"1", "#N/A", "2.50"},
    };
    EXPECT_EQ(rows, expected);
}

// Feeds single rows straight to the XML reader, without an archive. The shared table is {"a",
// "b"}, so index 0 reads as "a" and 1 as "b".
TEST_F(VoteWorkbookTest, CellsArePlacedByTheirColumnReference)
{
    struct Case
    {
        const char *what;
        QByteArray row;
        QStringList cells;
    };
    const Case cases[] = {
        {"a gap stays a gap",
         R"(<row><c r="A2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c></row>)",
         {"a", "", "b"}},
        {"out of order",
         R"(<row><c r="C2" t="s"><v>1</v></c><c r="A2" t="s"><v>0</v></c></row>)",
         {"a", "", "b"}},
        {"no reference follows the cell before",
         R"(<row><c r="B2" t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)",
         {"", "a", "b"}},
        {"past column XFD and malformed references place nothing",
         R"(<row><c r="XFE2"><v>9</v></c><c r="2A"><v>9</v></c><c r="a2"><v>9</v></c><c r="A2"><v>1</v></c></row>)",
         {"1"}},
        {"a column named twice keeps its first cell",
         R"(<row><c r="A2"><v>1</v></c><c r="A2"><v>2</v></c></row>)",
         {"1"}},
        {"a shared index beyond the table is empty, its neighbours keep their places",
         R"(<row><c r="A2" t="s"><v>7</v></c><c r="B2" t="s"><v>-1</v></c><c r="C2" t="s"><v>1</v></c></row>)",
         {"", "", "b"}},
        {"a value without a type keeps its spaces",
         R"(<row><c r="A2"><v> 5 </v></c></row>)",
         {" 5 "}},
        {"cells past column L are left",
         R"(<row><c r="M2"><v>x</v></c><c r="L2"><v>l</v></c></row>)",
         {"", "", "", "", "", "", "", "", "", "", "", "l"}},
    };
    for (const Case &c : cases) {
        // sheet() puts a title row first and the reader drops it, so exactly one row is left. The
        // size is asserted before rows[0] is used.
        const Rows rows = ExcelReadWriterModel::getSheetArrayFromXml(sheet(c.row), {"a", "b"});
        ASSERT_EQ(rows.size(), 1) << c.what;
        EXPECT_EQ(rows[0], c.cells) << c.what;
    }
    // References count in base 26 with A as 1, and the result counts from 0: X is 24, F is 6, D is
    // 4, so 24 * 676 + 6 * 26 + 4 - 1 = 16383. This is the last column a sheet can have.
    EXPECT_EQ(ExcelReadWriterModel::columnOfReference("XFD1"), 16383);
    // Shared texts lose spaces and tabs at their ends; runs join without separators.
    EXPECT_EQ(ExcelReadWriterModel::getTextArrayFromXml(
                  strings("<si><t> x\t</t></si><si><r><t> a</t></r><r><t>b </t></r></si><si/>")),
              QStringList({"x", "ab", ""}));
    // The first reference of two letters: 1 * 26 + 1 - 1 = 26, right after Z at 25.
    EXPECT_EQ(ExcelReadWriterModel::columnOfReference("AA10"), 26);
}

// Every case must come back with the stated rows. Damage gives an empty list and is not reported
// in another way, which is why the import later shows an unreadable file as an empty paper.
TEST_F(VoteWorkbookTest, BadWorkbooksGiveNoRowsAndNoHang)
{
    const QByteArray goodSheet = sheet(R"(<row><c r="A2" t="s"><v>0</v></c></row>)");
    const QByteArray goodStrings = strings("<si><t>a</t></si>");
    struct Case
    {
        const char *what;
        std::vector<std::pair<std::string, QByteArray>> entries;
        Rows rows;
    };
    QByteArray bomb(40 * 1024 * 1024, ' '); // deflates to a few dozen kilobytes
    // The 24 characters cut off are the closing </sheetData></worksheet>. The part thus begins as
    // a sound sheet with one row and then runs into 40 MiB of blanks; the case expects that not
    // even this first row is returned.
    bomb.prepend(goodSheet.left(goodSheet.size() - 24));
    QByteArray bigStrings = "<?xml version=\"1.0\"?><sst>";
    // This table is large but well-formed, and the case expects it to be read: index 0 gives its
    // 32-character text. A size limit in the reader must leave room for it.
    while (bigStrings.size() < 10 * 1024 * 1024)
        bigStrings += "<si><t>0123456789abcdef0123456789abcdef</t></si>";
    bigStrings += "</sst>";
    QByteArray wideRow = "<row>";
    // The cells have no reference, so each follows the one before. Of the 10000 only the first
    // twelve may be kept.
    for (int i = 0; i < 10000; ++i)
        wideRow += "<c t=\"s\"><v>0</v></c>";
    wideRow += "</row>";
    QByteArray deep;
    // Each pass wraps the result of the last one, which ends in a hundred elements inside each
    // other.
    for (int i = 0; i < 100; ++i)
        deep = "<x>" + deep + "</x>";
    // The entities build on each other: a is 10 characters, b ten times a and so 100, c ten times
    // b and so 1000. The expansion is small, yet the case expects no rows, although the worksheet
    // beside it is sound.
    const QByteArray laughs
        = R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><sst><si><t>&c;</t></si></sst>)";
    // Without its document type this sheet would give the row {"1"}, so an empty result comes from
    // the refusal of the declaration.
    const QByteArray external
        = R"(<?xml version="1.0"?><!DOCTYPE worksheet SYSTEM "http://example.invalid/x.dtd"><worksheet><sheetData><row/><row><c><v>1</v></c></row></sheetData></worksheet>)";

    // None of these archives has a workbook part, so the reader goes by the fixed names
    // xl/worksheets/sheet1.xml and xl/sharedStrings.xml. A string table that is absent only
    // empties the shared cells, whereas one that is present but refused costs all rows.
    const std::vector<Case> cases = {
        {"both parts",
         {{"xl/sharedStrings.xml", goodStrings}, {"xl/worksheets/sheet1.xml", goodSheet}},
         {{"a"}}},
        {"no shared strings: shared cells are empty",
         {{"xl/worksheets/sheet1.xml",
           sheet(R"(<row><c t="s"><v>0</v></c><c><v>1</v></c></row>)")}},
         {{"", "1"}}},
        {"no worksheet", {{"xl/sharedStrings.xml", goodStrings}}, {}},
        {"the worksheet under another name", {{"xl/worksheets/sheet2.xml", goodSheet}}, {}},
        {"a zip bomb worksheet", {{"xl/worksheets/sheet1.xml", bomb}}, {}},
        {"a zip bomb string table",
         {{"xl/sharedStrings.xml", bomb}, {"xl/worksheets/sheet1.xml", goodSheet}},
         {}},
        {"ten megabytes of shared strings",
         {{"xl/sharedStrings.xml", bigStrings}, {"xl/worksheets/sheet1.xml", goodSheet}},
         {{"0123456789abcdef0123456789abcdef"}}},
        {"a row of ten thousand cells",
         {{"xl/sharedStrings.xml", goodStrings}, {"xl/worksheets/sheet1.xml", sheet(wideRow)}},
         {QStringList(12, "a")}},
        {"entities in the string table",
         {{"xl/sharedStrings.xml", laughs}, {"xl/worksheets/sheet1.xml", goodSheet}},
         {}},
        {"a document type naming the network", {{"xl/worksheets/sheet1.xml", external}}, {}},
        {"nesting a hundred deep",
         {{"xl/worksheets/sheet1.xml", sheet("<row><c><v>1</v></c></row>" + deep)}},
         {}},
        {"a worksheet that is not XML",
         {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}},
         {}},
    };
    for (const Case &c : cases) {
        const QString file = path("case.xlsx");
        // All cases use the same path, so the file of the case before is removed and cannot be
        // read by mistake.
        QFile::remove(file);
        ASSERT_TRUE(writeZip(file, c.entries)) << c.what;
        EXPECT_EQ(ExcelReadWriterModel::qaArrayFromExcelPath(file), c.rows) << c.what;
    }

    // Not an archive at all, an empty file, a missing file.
    QFile text(path("text.xlsx"));
    // The text would be a sensible table with a header and a question, but its bytes are no zip
    // archive.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("題目類型,題幹\n單選題,x\n");
    text.close();
    EXPECT_TRUE(ExcelReadWriterModel::qaArrayFromExcelPath(text.fileName()).isEmpty());
    EXPECT_TRUE(ExcelReadWriterModel::qaArrayFromExcelData({}).isEmpty());
    EXPECT_TRUE(ExcelReadWriterModel::qaArrayFromExcelPath(path("missing.xlsx")).isEmpty());
}

TEST_F(VoteWorkbookTest, AnArchiveOfAHundredThousandEntriesIsRefusedUnread)
{
    std::vector<std::pair<std::string, QByteArray>> entries;
    entries.reserve(100000);
    // 99999 empty entries and the worksheet after them make exactly 100000. The worksheet is sound
    // and would give the row {"1"}, so the empty result can only come from refusing the archive.
    for (int i = 0; i < 100000 - 1; ++i)
        entries.emplace_back("e/" + std::to_string(i), QByteArray());
    entries.emplace_back("xl/worksheets/sheet1.xml", sheet(R"(<row><c r="A2"><v>1</v></c></row>)"));
    ASSERT_TRUE(writeZip(path("many.xlsx"), entries));
    EXPECT_TRUE(ExcelReadWriterModel::qaArrayFromExcelPath(path("many.xlsx")).isEmpty());
}

// The sheet's first row is skipped only when it is a header, empty or a title; a question there
// is a question like any other.
TEST_F(VoteWorkbookTest, TheFirstRowIsSkippedOnlyAsAHeaderOrATitle)
{
    // A sound question that follows the row under test in most cases. Its presence in the result
    // shows that reading went on after the first row was kept or skipped.
    const QByteArray second = inlineRow(2, questionCells("二", "5"));
    struct Case
    {
        const char *what;
        QByteArray rows;
        Rows expected;
    };
    // A title is a single text in row 1 that is not a question type. So "期中测验" is dropped in row
    // 1, in whichever column it stands, but kept in row 3, and "多选题" alone is kept even in row 1.
    // The row's number decides here, not its being the first one present.
    const Case cases[] = {
        {"a question in the first row",
         inlineRow(1, questionCells("一", "13")) + second,
         {questionCells("一", "13"), questionCells("二", "5")}},
        {"a first row without its number",
         "<row><c t=\"inlineStr\"><is><t>单选题</t></is></c><c "
         "t=\"inlineStr\"><is><t>一</t></is></c></row>"
             + second,
         {{"单选题", "一"}, questionCells("二", "5")}},
        {"a title", inlineRow(1, {"期中测验"}) + second, {questionCells("二", "5")}},
        {"a title in a later column",
         inlineRow(1, {"", "", "期中测验"}) + second,
         {questionCells("二", "5")}},
        {"a header",
         inlineRow(1, VoteWorkbook::headerTexts()) + second,
         {questionCells("二", "5")}},
        {"an empty first row", "<row r=\"1\"/>" + second, {questionCells("二", "5")}},
        {"a lone type is a question row, not a title",
         inlineRow(1, {"多选题"}) + second,
         {{"多选题"}, questionCells("二", "5")}},
        {"a single text after the first row is a row",
         inlineRow(1, {"期中测验"}) + inlineRow(2, {"备注"}),
         {{"备注"}}},
        {"the sheet starts at row 3: no first row to skip",
         inlineRow(3, {"期中测验"}) + inlineRow(4, questionCells("四", "1")),
         {{"期中测验"}, questionCells("四", "1")}},
    };
    // All texts are inline, so the shared table can be empty.
    for (const Case &c : cases)
        EXPECT_EQ(ExcelReadWriterModel::getSheetArrayFromXml(bareSheet(c.rows), {}), c.expected)
            << c.what;
}

// A target is relative to xl/ unless it starts with a slash, which makes it start at the archive's
// root. From xl/ the first ".." reaches the root and a second one leaves it, so "../../tab.xml"
// gives an empty name; "/../tab.xml" leaves it with one. A target that ends in a slash names no
// part and is empty too.
TEST_F(VoteWorkbookTest, RelationshipTargetsResolveInsideTheArchive)
{
    const std::pair<const char *, const char *> cases[] = {
        {"worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"/xl/worksheets/sheet2.xml", "xl/worksheets/sheet2.xml"},
        {"./worksheets//tab.xml", "xl/worksheets/tab.xml"},
        {"../other/tab.xml", "other/tab.xml"},
        {"../../tab.xml", ""},
        {"/../tab.xml", ""},
        {"worksheets/", ""},
        {"", ""},
    };
    for (const auto &[target, part] : cases)
        EXPECT_EQ(ExcelReadWriterModel::partOfTarget(target), part) << target;
}

// The first tab is read through the workbook part and its relationships, whatever its part is
// named and wherever the tabs' parts lie.
TEST_F(VoteWorkbookTest, TheFirstTabIsReadWhateverItsPartIsNamed)
{
    // The first row is a lone text and drops out as a title, so reading this tab gives {"只是说明"}
    // alone. That makes it easy to tell which tab was read.
    const QByteArray notes = bareSheet(inlineRow(1, {"说明"}) + inlineRow(2, {"只是说明"}));
    // Row 1 takes its only text from the shared table and drops out, which leaves the question in
    // row 2.
    const QByteArray questions = bareSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                           + inlineRow(2, questionCells("题", "2")));
    const QByteArray shared = strings("<si><t>题目类型</t></si>");
    using Entries = std::vector<std::pair<std::string, QByteArray>>;
    // Only the target of rId2 varies. The shared strings lie at strings/shared.xml instead of the
    // usual name, so they too have to be found through the relationships.
    const auto rels = [](const QByteArray &questionsTarget) {
        return relationshipsPart({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                  {"rId2", "worksheet", questionsTarget},
                                  {"rId3", "sharedStrings", "strings/shared.xml"}});
    };
    struct Case
    {
        const char *what;
        Entries entries;
        Rows expected;
    };
    // Once a workbook part exists it alone decides. A tab whose id has no relationship, or a
    // missing relationships part, gives no rows even where a sheet lies under its usual name; the
    // fixed names serve only archives without a workbook part. In the case that leaves the root,
    // the archive does hold worksheets/sheet2.xml, so a resolver that merely stopped at the root
    // would find it and fail.
    const Case cases[] = {
        {"tabs reordered: the questions' part is second in the archive, first in the tabs",
         {{"xl/workbook.xml", workbookPart({{"题目", "rId2"}, {"说明", "rId1"}})},
          {"xl/_rels/workbook.xml.rels", rels("/xl/worksheets/sheet2.xml")},
          {"xl/worksheets/sheet1.xml", notes},
          {"xl/worksheets/sheet2.xml", questions},
          {"xl/strings/shared.xml", shared}},
         {questionCells("题", "2")}},
        {"the notes first: only the first tab is read",
         {{"xl/workbook.xml", workbookPart({{"说明", "rId1"}, {"题目", "rId2"}})},
          {"xl/_rels/workbook.xml.rels", rels("worksheets/sheet2.xml")},
          {"xl/worksheets/sheet1.xml", notes},
          {"xl/worksheets/sheet2.xml", questions},
          {"xl/strings/shared.xml", shared}},
         {{"只是说明"}}},
        {"a target leaving the archive's root",
         {{"xl/workbook.xml", workbookPart({{"题目", "rId2"}})},
          {"xl/_rels/workbook.xml.rels", rels("../../worksheets/sheet2.xml")},
          {"worksheets/sheet2.xml", questions}},
         {}},
        {"a first tab without a relationship",
         {{"xl/workbook.xml", workbookPart({{"题目", "rId9"}})},
          {"xl/_rels/workbook.xml.rels", rels("worksheets/sheet2.xml")},
          {"xl/worksheets/sheet2.xml", questions}},
         {}},
        {"a workbook part without its relationships",
         {{"xl/workbook.xml", workbookPart({{"题目", "rId1"}})},
          {"xl/worksheets/sheet1.xml", questions}},
         {}},
    };
    for (const Case &c : cases) {
        const QString file = path("tabs.xlsx");
        QFile::remove(file);
        ASSERT_TRUE(writeZip(file, c.entries)) << c.what;
        EXPECT_EQ(ExcelReadWriterModel::qaArrayFromExcelPath(file), c.expected) << c.what;
    }
}

TEST_F(VoteWorkbookTest, NothingIsWrittenBesideTheWorkbookWhileReading)
{
    // The home folder (and with it the documents folder) is an empty folder of the test's.
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkpath(home));
    // HOME belongs to the whole process, so its old value is kept and put back right after the
    // read, before any check.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    const Rows rows = ExcelReadWriterModel::qaArrayFromExcelPath(Other + "reader-cases.xlsx");
    qputenv("HOME", oldHome);
    // Rows must have come back, since an empty folder after a read that did nothing would prove
    // nothing.
    EXPECT_FALSE(rows.isEmpty());
    // Hidden entries are listed as well, so a dot file or dot folder left behind also fails the
    // test.
    EXPECT_TRUE(
        QDir(home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// --- import -------------------------------------------------------------------------------------

TEST_F(VoteWorkbookTest, ImportFaultsAreReportedPerQuestion)
{
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    store.setFacade(nullptr); // nothing may be sent
    const auto errors = store.importFromExcelPath(Other + "import-faults.xlsx");
    ASSERT_TRUE(errors.has_value());
    // Each question has one message, even if more than one thing is wrong with it. The keys are
    // question numbers counted from 1, written as text.
    const QMap<QString, QString> expected = {
        {"1", "题目类型不符，只能填单选题或多选题"},
        {"2", "试卷题目不能为空"},
        {"3", "答案不能为空"},
        {"4", "分数格式不正确"},
        {"5", "分数格式不正确"},
        {"6", "分数格式不正确"},
        {"7", "分数格式不正确"},
        {"8", "选项数量不能少于2个"},
        {"9", "选项不能为空"},
        {"10", "答案数量不正确"},
        {"11", "单选题答案不能超过1个"},
        {"12", "多选题答案不能小于2个"},
        {"13", "答案数量不正确"},
    };
    EXPECT_EQ(*errors, expected); // row 14 is sound
    // The paper is taken whole or not at all: thirteen faulty questions keep the sound fourteenth
    // out as well.
    EXPECT_TRUE(store.voteInfoList().isEmpty());

    const auto empty = store.importFromExcelPath(Other + "import-header-only.xlsx");
    ASSERT_TRUE(empty.has_value());
    const QMap<QString, QString> emptyPaper{{"0", "试卷不能为空（只读取第一个工作表）"}};
    EXPECT_EQ(*empty, emptyPaper);
    // A file that is not there gives no rows, just like a sheet with only a header, so both end in
    // the same message under "0".
    const auto notAWorkbook = store.importFromExcelPath(path("nothing.xlsx"));
    EXPECT_EQ(*notAWorkbook, emptyPaper);

    // A single fault as late as question 25 stops the whole paper. The checks therefore reach past
    // the 20 questions that the import of import-25.xlsx keeps.
    const auto late = store.importFromExcelPath(Other + "import-25-error.xlsx");
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late, (QMap<QString, QString>{{"25", "题目类型不符，只能填单选题或多选题"}}));
    EXPECT_TRUE(store.voteInfoList().isEmpty());
}

// A question in the sheet's first row is imported with the others, not dropped unannounced.
TEST_F(VoteWorkbookTest, AQuestionInTheFirstRowIsImported)
{
    voteclass::Class room;
    // The argument is the number of students. With 0 the teacher is the only one whose store is
    // used.
    ASSERT_TRUE(room.open(0));
    VoteDataManager &store = room.teacher->store;
    const QString file = path("no-header.xlsx");
    ASSERT_TRUE(writeZip(file,
                         {{"xl/worksheets/sheet1.xml",
                           bareSheet(inlineRow(1, questionCells("一", "5"))
                                     + inlineRow(2, questionCells("二", "13")))}}));
    EXPECT_EQ(store.importFromExcelPath(file), std::nullopt);
    // No pump has run yet: the paper is listed as soon as the import returns, before the service's
    // echo.
    ASSERT_EQ(store.voteInfoList().size(), 1);
    ASSERT_EQ(store.voteInfoList()[0]->qaList.size(), 2);
    EXPECT_EQ(store.voteInfoList()[0]->qaList[0]->qInfoBean.quesText, "一");
    // 5 + 13 = 18, so the score of the first row is counted too.
    EXPECT_EQ(store.voteInfoList()[0]->totalScore, 18);
}

// Stems and options are held to the editor's 200 characters, question by question; texts at
// the limit (Chinese ones included) reach the service, which keeps them.
TEST_F(VoteWorkbookTest, LongTextsAreReportedPerQuestionAndTextsAtTheLimitAreKept)
{
    voteclass::Class room;
    ASSERT_TRUE(room.open(0));
    VoteDataManager &store = room.teacher->store;
    // Two hundred of these characters take 600 bytes in UTF-8, so a limit counted in bytes would
    // wrongly refuse this text.
    const QString atLimit(200, QChar(0x9898)); // 题
    const QString million(1000000, QChar('q'));
    QStringList longOption = questionCells("选项长", "1");
    // Index 5 is the second option. At 201 characters it is one over the limit, while the stem and
    // the first option stay short, so the message must be the one about options.
    longOption[5] = QString(201, QChar('b'));
    const QString file = path("long.xlsx");
    ASSERT_TRUE(writeZip(
        file,
        {{"xl/worksheets/sheet1.xml",
          bareSheet(inlineRow(1, questionCells(atLimit, "1"))
                    + inlineRow(2, questionCells(atLimit + "x", "1"))
                    + inlineRow(3, questionCells(million, "1")) + inlineRow(4, longOption))}}));
    const auto errors = store.importFromExcelPath(file);
    ASSERT_TRUE(errors.has_value());
    // Question 1 stands exactly at 200 characters and is absent from the map. Question 2 has 201,
    // the smallest length that is refused.
    EXPECT_EQ(*errors,
              (QMap<QString, QString>{{"2", "题干不能超过200个字符"},
                                      {"3", "题干不能超过200个字符"},
                                      {"4", "选项不能超过200个字符"}}));
    EXPECT_EQ(VoteWorkbook::importErrorLines(*errors).first(),
              QStringLiteral("第2题：题干不能超过200个字符"));
    EXPECT_TRUE(store.voteInfoList().isEmpty());

    QStringList fullOption = questionCells(atLimit, "1");
    fullOption[4] = atLimit;
    // The title comes from the file's name without its ending. With 210 characters it is over the
    // limit, but it is cut to 200 and not reported as a fault.
    const QString kept = path(QString(210, QChar('t')) + ".xlsx");
    ASSERT_TRUE(
        writeZip(kept, {{"xl/worksheets/sheet1.xml", bareSheet(inlineRow(1, fullOption))}}));
    EXPECT_EQ(store.importFromExcelPath(kept), std::nullopt);
    // Lets the service's echo arrive. Only then does the listed paper carry an id, which is
    // checked below.
    room.pump();
    ASSERT_EQ(store.voteInfoList().size(), 1);
    const auto listed = store.voteInfoList()[0];
    EXPECT_FALSE(listed->strId.isEmpty()); // the service took it
    EXPECT_EQ(listed->title, QString(200, QChar('t')));
    EXPECT_EQ(listed->qaList[0]->qInfoBean.quesText, atLimit);
    EXPECT_EQ(listed->qaList[0]->textAnsList[0].ansText, atLimit);
}

// Questions standing only on the second tab: the import says that only the first is read.
TEST_F(VoteWorkbookTest, AnEmptyFirstTabSaysOnlyTheFirstIsRead)
{
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    const QString file = path("second-tab.xlsx");
    ASSERT_TRUE(writeZip(
        file,
        {{"xl/workbook.xml", workbookPart({{"Sheet1", "rId1"}, {"题目", "rId2"}})},
         {"xl/_rels/workbook.xml.rels",
          relationshipsPart({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                             {"rId2", "worksheet", "worksheets/sheet2.xml"}})},
         {"xl/worksheets/sheet1.xml", bareSheet("")},
         {"xl/worksheets/sheet2.xml", bareSheet(inlineRow(1, questionCells("题", "1")))}}));
    // The question on the second tab is sound, so an import that went on to further tabs would
    // succeed here instead of reporting an empty paper.
    const auto errors = store.importFromExcelPath(file);
    ASSERT_TRUE(errors.has_value());
    EXPECT_EQ(
        *errors,
        (QMap<QString, QString>{{"0", QStringLiteral("试卷不能为空（只读取第一个工作表）")}}));
}

// A paper is first listed without an id, as pending. The service then echoes it with an id, and
// the echo must replace the pending entry and not stand beside it.
TEST_F(VoteWorkbookTest, AnImportedPaperIsSentAndListedOnceWhenTheServiceEchoesIt)
{
    voteclass::Class room;
    ASSERT_TRUE(room.open(0));
    VoteDataManager &store = room.teacher->store;

    EXPECT_EQ(store.importFromExcelPath(Other + "import-valid.xlsx"), std::nullopt);
    ASSERT_EQ(store.voteInfoList().size(), 1);
    const auto pending = store.voteInfoList()[0];
    EXPECT_EQ(pending->title, "import-valid");
    // The empty id marks a paper that the service has not yet echoed.
    EXPECT_TRUE(pending->strId.isEmpty());
    ASSERT_EQ(pending->qaList.size(), 3);
    // The three scores include both 0 and 100, so these values are accepted.
    EXPECT_EQ(pending->totalScore, 5 + 0 + 100);
    // Each kept question has its table row's height: title + 27, three options each + 20.
    EXPECT_DOUBLE_EQ(pending->qaList[0]->cellHeight, 10 + 27 + 3 * (10 + 20));
    const VoteQaModel &primes = *pending->qaList[1];
    EXPECT_TRUE(primes.isMultiSelect);
    ASSERT_EQ(primes.textAnsList.size(), 4);
    EXPECT_TRUE(primes.textAnsList[0].selected && primes.textAnsList[2].selected);
    EXPECT_FALSE(primes.textAnsList[1].selected || primes.textAnsList[3].selected);
    EXPECT_EQ(pending->qaList[2]->textAnsList.size(), 2); // the empty cells after it are no options

    room.pump();
    ASSERT_EQ(store.voteInfoList().size(), 1); // the echo took the pending paper's place
    EXPECT_FALSE(store.voteInfoList()[0]->strId.isEmpty());
    EXPECT_EQ(store.voteInfoList()[0]->qaList.size(), 3);

    EXPECT_EQ(store.importFromExcelPath(Other + "import-25.xlsx"), std::nullopt);
    const auto twenty = store.voteInfoList().last();
    ASSERT_EQ(twenty->qaList.size(), 20);
    // The sum is 210, which shows that the first twenty questions were kept and not some other
    // twenty.
    EXPECT_EQ(twenty->totalScore, 20 * 21 / 2); // scores 1 to 20
    room.pump();
    // Two papers, not three: the second echo has also taken the place of its pending entry.
    EXPECT_EQ(store.voteInfoList().size(), 2);
}

TEST_F(VoteWorkbookTest, ARefusedImportLeavesNoPaperWaiting)
{
    voteclass::Class room;
    ASSERT_TRUE(room.open(1));
    VoteDataManager &store = room.students[0]->store; // the service takes papers from teachers only
    // No pump runs in this test, so the refusal must be known by the time the import returns.
    const auto errors = store.importFromExcelPath(Other + "import-valid.xlsx");
    ASSERT_TRUE(errors.has_value());
    // The paper has no faulty question, so the refusal is reported under "0", the key for the
    // paper as a whole.
    EXPECT_EQ(errors->keys(), QStringList{"0"});
    EXPECT_TRUE(store.voteInfoList().isEmpty());
}

// --- export -------------------------------------------------------------------------------------

TEST_F(VoteWorkbookTest, ExportWritesTextQuestionsInTheirRowsWithTheLayout)
{
    VotePageModel page;
    page.qaList.append(workbookQuestion("质数", 10, {"2", "4", "5"}, {0, 2}, true));
    auto picture = workbookQuestion("看图", 5, {"a", "b"}, {0}, false);
    // The picture addresses alone make the export pass over this question, although its options
    // are plain texts.
    picture->qInfoBean.quesImgUrlList = QStringList{"http://p/s", "http://p/l"};
    page.qaList.append(picture);
    // A sheet row has twelve columns, four of them for type, stem, answer and score. That leaves
    // eight for options, so the last two of these ten are not written.
    QStringList ten;
    for (int k = 1; k <= 10; ++k)
        ten.append(QString("o%1").arg(k));
    page.qaList.append(workbookQuestion("十个选项", 3, ten, {}, false));
    auto pictureOptions = std::make_shared<VoteQaModel>();
    pictureOptions->type = VoteQaModel::PictureOptions;
    page.qaList.append(pictureOptions);

    const QString file = path("paper.xlsx");
    ASSERT_TRUE(VoteDataManager::sharedInstanced()->exportExcelToPath(file, page));
    const QByteArray xml = readZipEntry(file, "xl/worksheets/sheet1.xml");
    // Rows 1 and 2 (0 and 1 from 0) 24 points, the four question rows 34, skipped ones included.
    for (int r = 1; r <= 6; ++r) {
        // The space demanded before ht keeps the pattern off customHeight, which also ends in "ht"
        // and would deliver its flag as the height. [^>]* keeps the search inside the one row tag.
        const QRegularExpression row(QString("<row r=\"%1\"[^>]*\\sht=\"(\\d+)\"").arg(r));
        const auto match = row.match(QString::fromUtf8(xml));
        ASSERT_TRUE(match.hasMatch()) << r;
        EXPECT_EQ(match.captured(1).toInt(), r <= 2 ? 24 : 34) << r;
    }
    // Column widths as given, plus the padding the file format adds to a width in characters.
    struct Width
    {
        int first, last;
        double given;
    };
    // Columns 3 to 12 must be written as a single range, because the pattern asks for both min and
    // max of one element.
    for (const Width w : {Width{1, 1, 10.5}, Width{2, 2, 45.5}, Width{3, 12, 7}}) {
        const QRegularExpression col(
            QString("<col min=\"%1\" max=\"%2\" width=\"([0-9.]+)\"").arg(w.first).arg(w.last));
        const auto match = col.match(QString::fromUtf8(xml));
        ASSERT_TRUE(match.hasMatch()) << w.first;
        EXPECT_NEAR(match.captured(1).toDouble(), w.given + 0.75, 0.1) << w.first;
    }
    // Row 1 is blank and row 2 is the header, so the question at index i stands in row i + 3. The
    // picture question at index 1 leaves row 4 empty, the picture options at index 3 leave row 6.
    EXPECT_FALSE(xml.contains("r=\"A4\"")); // the picture question's row stays empty
    EXPECT_FALSE(xml.contains("r=\"A6\""));

    // Read back, the blank row, the header and the skipped rows all vanish, so just two rows
    // remain.
    const Rows rows = ExcelReadWriterModel::qaArrayFromExcelPath(file);
    const Rows expected = {
        {"多选题", "质数", "1,3", "10", "2", "4", "5"},
        {"单选题", "十个选项", "", "3", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8"},
    };
    EXPECT_EQ(rows, expected);
}

// Compares a paper before export and after import, field by field. The right options pass through
// the sheet as numbers from 1: {0, 2, 3} is written as "1,3,4" and has to come back as the same
// three marks.
TEST_F(VoteWorkbookTest, AnExportedPaperImportsAsTheSamePaper)
{
    VotePageModel page;
    page.qaList.append(workbookQuestion("一加一", 5, {"1", "2", "3"}, {1}, false));
    page.qaList.append(workbookQuestion("质数", 100, {"2", "4", "5", "7"}, {0, 2, 3}, true));
    const QString file = path("往返.xlsx");
    ASSERT_TRUE(VoteDataManager::sharedInstanced()->exportExcelToPath(file, page));

    voteclass::Class room;
    ASSERT_TRUE(room.open(0));
    ASSERT_EQ(room.teacher->store.importFromExcelPath(file), std::nullopt);
    // Taken before any pump, so this is the pending paper as the import built it, not the
    // service's echo.
    const auto back = room.teacher->store.voteInfoList()[0];
    EXPECT_EQ(back->title, QStringLiteral("往返"));
    ASSERT_EQ(back->qaList.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const VoteQaModel &a = *page.qaList[i];
        const VoteQaModel &b = *back->qaList[i];
        EXPECT_EQ(b.qInfoBean.quesText, a.qInfoBean.quesText);
        EXPECT_EQ(b.score, a.score);
        EXPECT_EQ(b.isMultiSelect, a.isMultiSelect);
        // The counts are asserted first, since the loop below indexes both lists by the length of
        // one of them.
        ASSERT_EQ(b.textAnsList.size(), a.textAnsList.size());
        for (int k = 0; k < a.textAnsList.size(); ++k) {
            EXPECT_EQ(b.textAnsList[k].ansText, a.textAnsList[k].ansText);
            EXPECT_EQ(b.textAnsList[k].selected, a.textAnsList[k].selected);
        }
    }
}

// Covers two ways to fail: a path that cannot be created, and a sound path with content that the
// format does not allow.
TEST_F(VoteWorkbookTest, AFailedWriteAnswersFalseAndLeavesNoFile)
{
    VotePageModel page;
    page.qaList.append(workbookQuestion("x", 1, {"a", "b"}, {0}, false));
    EXPECT_FALSE(
        VoteDataManager::sharedInstanced()->exportExcelToPath(path("no/such/folder/p.xlsx"), page));
    // A text longer than a cell holds fails the write.
    page.qaList[0]->qInfoBean.quesText = QString(40000, QChar('q'));
    EXPECT_FALSE(VoteDataManager::sharedInstanced()->exportExcelToPath(path("long.xlsx"), page));
    // The folder exists in this case, so a half-written file could have been left here. The failed
    // export must not leave one.
    EXPECT_FALSE(QFile::exists(path("long.xlsx")));
}

// --- the error list and the notice -----------------------------------------------------------

TEST_F(VoteWorkbookTest, ErrorLinesFollowTheQuestionNumbers)
{
    // QMap orders these keys as text: "1", "10", "2". The lines must be in the order of the
    // numbers, so the map's own order is not enough.
    const QMap<QString, QString> errors
        = {{"10", "选项不能为空"}, {"2", "答案不能为空"}, {"1", "x"}};
    EXPECT_EQ(VoteWorkbook::importErrorLines(errors),
              QStringList({QStringLiteral("第1题：x"),
                           QStringLiteral("第2题：答案不能为空"),
                           QStringLiteral("第10题：选项不能为空")}));
    EXPECT_TRUE(VoteWorkbook::importErrorLines({}).isEmpty());
    const QStringList notice = VoteWorkbook::importFormatNotice().split('\n');
    // The count is asserted before lines are picked by index, the last of them being 5.
    ASSERT_EQ(notice.size(), 6);
    // The spaces at the ends of the second and fourth lines are part of the expected text, so
    // trimming the notice would fail here.
    EXPECT_TRUE(notice[1].endsWith(' ') && notice[3].endsWith(' '));
    // The notice gives the limit the editor and the service hold texts to, and says which sheet
    // is read.
    EXPECT_TRUE(notice[1].contains(QString::number(VoteEditRules::MaxTextUnits)));
    EXPECT_EQ(notice[5], QStringLiteral("6.只读取第一个工作表"));
}

// --- the other program reads our export --------------------------------------------------------

TEST(VoteWorkbookOtherProgramTest, TheOfficeSuiteReadsOurExport)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // A machine without the suite fails this test; it is not skipped.
    ASSERT_FALSE(soffice.isEmpty()) << "the office suite (Debian libreoffice-calc-nogui)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VotePageModel page;
    page.qaList.append(workbookQuestion("质数", 10, {"2", "4", "5"}, {0, 2}, true));
    page.qaList.append(workbookQuestion("一加一", 5, {"1", "2"}, {1}, false));
    const QString file = dir.filePath("paper.xlsx");
    ASSERT_TRUE(VoteDataManager::sharedInstanced()->exportExcelToPath(file, page));

    QProcess office;
    // The profile lies in the test's own folder, so the run neither needs nor changes the user's
    // settings. In the filter, 44 and 34 are the character codes of comma and double quote, and 76
    // selects UTF-8, which the decoding below relies on.
    office.start(soffice,
                 {"--headless",
                  "--norestore",
                  "-env:UserInstallation=file://" + dir.filePath("profile"),
                  "--convert-to",
                  "csv:Text - txt - csv (StarCalc):44,34,76",
                  "--outdir",
                  dir.path(),
                  file});
    // The wait is set to five minutes, as the default of 30 seconds may be too short for a first
    // start with a new profile.
    ASSERT_TRUE(office.waitForFinished(5 * 60 * 1000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().constData();
    QFile csv(dir.filePath("paper.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    // The blank first row arrives as a line of commas only. It is therefore not removed by
    // SkipEmptyParts, and the header stays at index 1.
    EXPECT_TRUE(QString(lines[0]).remove(',').isEmpty());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("题目类型,题干,答案,题分,选项1")))
        << lines[1].toStdString();
    // Seven filled columns and five empty ones make the twelve of the layout. The answer is in
    // quotes because it holds a comma itself.
    EXPECT_EQ(lines[2], QStringLiteral("多选题,质数,\"1,3\",10,2,4,5,,,,,"));
    EXPECT_EQ(lines[3], QStringLiteral("单选题,一加一,2,5,1,2,,,,,,"));
}

TEST_F(VoteWorkbookTest, TheBundledTemplateIsOurExportOfTheExamplePaper)
{
    // vote-template wrote the bundled file; a fresh export must read the same.
    const QString fresh = path("template.xlsx");
    ASSERT_TRUE(VoteDataManager::sharedInstanced()->exportExcelToPath(
        fresh, VoteWorkbook::templatePaper()));
    const Rows bundled
        = ExcelReadWriterModel::qaArrayFromExcelPath(QStringLiteral(ORV_VOTE_TEMPLATE));
    // The count is checked first, because two unreadable files would both give no rows and then
    // compare as equal.
    ASSERT_EQ(bundled.size(), 2);
    // The rows are compared and not the bytes of the two files, so differences in packing do not
    // matter.
    EXPECT_EQ(bundled, ExcelReadWriterModel::qaArrayFromExcelPath(fresh));
    // And it imports as a paper without faults.
    voteclass::Class room;
    ASSERT_TRUE(room.open(0));
    EXPECT_EQ(room.teacher->store.importFromExcelPath(QStringLiteral(ORV_VOTE_TEMPLATE)),
              std::nullopt);
}
