// A paper's workbook, out and in:
//   Export20  the vote store writes a paper of 20 text questions as a workbook, against
//             libxlsxwriter writing the same cells, widths and heights with no logic of ours;
//             "ratio" is ours over the reference (≤ 1.5).
//   Import20  the vote store imports a workbook of 20 text questions (the archive inflated in
//             memory, both parts parsed, the rows checked into a paper; the send is refused, as
//             this process is in no class), against libxml2 parsing the same two parts from memory;
//             "ratio" is ours over the reference (≤ 2). "readerRatio" is the reader's share alone
//             (inflating and parsing both parts into rows), without checking the rows and measuring
//             their table heights.
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "votes/ExcelReadWriterModel.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteWorkbook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <unzip.h>
#include <xlsxwriter.h>

namespace {

constexpr int Questions = 20;

VotePageModel paperOfTwenty()
{
    VotePageModel page;
    for (int i = 0; i < Questions; ++i) {
        auto qa = std::make_shared<VoteQaModel>();
        qa->qInfoBean.quesText = QStringLiteral("第%1题：下列说法中哪一项是正确的？").arg(i + 1);
        qa->score = 5;
        qa->isMultiSelect = i % 2 == 1;
        qa->textAnsList.clear();
        for (int k = 0; k < 4; ++k) {
            qa->addTextAns();
            qa->textAnsList.last().ansText = QStringLiteral("选项内容%1").arg(k + 1);
            qa->textAnsList.last().selected = k == 0 || (qa->isMultiSelect && k == 2);
        }
        page.qaList.append(qa);
    }
    return page;
}

// The same cells written straight through libxlsxwriter.
bool writeReference(const QByteArray &path, const QList<QStringList> &rows)
{
    lxw_workbook *workbook = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QByteArray text = rows[r][c].toUtf8();
            if (!text.isEmpty())
                worksheet_write_string(
                    sheet, lxw_row_t(r + 1), lxw_col_t(c), text.constData(), nullptr);
        }
    }
    worksheet_set_column(sheet, 0, 0, 10.5, nullptr);
    worksheet_set_column(sheet, 1, 1, 45.5, nullptr);
    worksheet_set_column(sheet, 2, 11, 7, nullptr);
    worksheet_set_row(sheet, 0, 24, nullptr);
    worksheet_set_row(sheet, 1, 24, nullptr);
    for (int i = 0; i < Questions; ++i)
        worksheet_set_row(sheet, lxw_row_t(i + 2), 34, nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The cells the export writes: the header, then one row per question.
QList<QStringList> cellsOf(const VotePageModel &page)
{
    QList<QStringList> rows{VoteWorkbook::headerTexts()};
    for (const auto &qa : page.qaList) {
        QStringList row{qa->isMultiSelect ? QStringLiteral("多选题") : QStringLiteral("单选题"),
                        qa->qInfoBean.quesText};
        QStringList answer;
        for (int k = 0; k < qa->textAnsList.size(); ++k) {
            if (qa->textAnsList[k].selected)
                answer.append(QString::number(k + 1));
        }
        row << answer.join(',') << QString::number(qa->score);
        for (const auto &option : qa->textAnsList)
            row << option.ansText;
        rows.append(row);
    }
    return rows;
}

QByteArray entry(const QString &path, const char *name)
{
    unzFile file = unzOpen(QFile::encodeName(path).constData());
    QByteArray bytes;
    if (file && unzLocateFile(file, name, 1) == UNZ_OK && unzOpenCurrentFile(file) == UNZ_OK) {
        char chunk[4096];
        int n = 0;
        while ((n = unzReadCurrentFile(file, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        unzCloseCurrentFile(file);
    }
    if (file)
        unzClose(file);
    return bytes;
}

void Export20(benchmark::State &state)
{
    QTemporaryDir dir;
    const VotePageModel page = paperOfTwenty();
    const QList<QStringList> cells = cellsOf(page);
    const QString ours = dir.filePath("ours.xlsx");
    const QByteArray reference = QFile::encodeName(dir.filePath("reference.xlsx"));
    double oursMs = 0, referenceMs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        for (int round = 0; round < 10; ++round) {
            clock.start();
            benchmark::DoNotOptimize(
                VoteDataManager::sharedInstanced()->exportExcelToPath(ours, page));
            oursMs += double(clock.nsecsElapsed()) / 1e6;
            clock.start();
            benchmark::DoNotOptimize(writeReference(reference, cells));
            referenceMs += double(clock.nsecsElapsed()) / 1e6;
        }
    }
    state.counters["ratio"] = oursMs / referenceMs;
}

void Import20(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString workbook = dir.filePath("paper.xlsx");
    VoteDataManager::sharedInstanced()->exportExcelToPath(workbook, paperOfTwenty());
    const QByteArray strings = entry(workbook, "xl/sharedStrings.xml");
    const QByteArray sheet = entry(workbook, "xl/worksheets/sheet1.xml");
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    // Once before the clock runs: the process's one-time costs (the table font's file opened,
    // the string table and the XML parser set up) are paid before any import in the program,
    // whose paper list shows texts in that font first.
    store.importFromExcelPath(workbook);
    double oursMs = 0, referenceMs = 0, readerMs = 0, rows = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        for (int round = 0; round < 100; ++round) {
            clock.start();
            const auto answer = store.importFromExcelPath(workbook);
            oursMs += double(clock.nsecsElapsed()) / 1e6;
            clock.start();
            rows = double(ExcelReadWriterModel::qaArrayFromExcelPath(workbook).size());
            readerMs += double(clock.nsecsElapsed()) / 1e6;
            benchmark::DoNotOptimize(answer);
            clock.start();
            for (const QByteArray *part : {&strings, &sheet}) {
                xmlDoc *doc = xmlReadMemory(
                    part->constData(), int(part->size()), nullptr, nullptr, XML_PARSE_NONET);
                benchmark::DoNotOptimize(doc);
                xmlFreeDoc(doc);
            }
            referenceMs += double(clock.nsecsElapsed()) / 1e6;
        }
    }
    state.counters["ratio"] = oursMs / referenceMs;
    state.counters["readerRatio"] = readerMs / referenceMs;
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(Export20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Import20)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
