// The buzzer list's export of 500 answers (rows made from the panel's lists, then the workbook)
// against libxlsxwriter writing the same cells with no logic of ours. Compare the two times:
// goal, ours at most 1.5 times the bare writer's.
#include "platform/Localized.h"
#include "tools/ResponderListWindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int Answers = 500;

struct ExportLists
{
    QStringList ids, times, names;
};

const ExportLists &exportLists()
{
    static const ExportLists lists = [] {
        ExportLists made;
        const QString drop = QStringLiteral("(%1)").arg(Localized::string("duvrelum.user.drop"));
        for (int i = 0; i < Answers; ++i) {
            made.ids.append(QString::number(100000 + i));
            made.times.append(QString::asprintf("%.2f", i * 0.01));
            made.names.append(QStringLiteral("学员%1").arg(i) + drop);
        }
        return made;
    }();
    return lists;
}

void BM_ResponderListExport(benchmark::State &state)
{
    QTemporaryDir dir;
    ResponderListWindow list;
    list.setArray(exportLists().ids, exportLists().times, exportLists().names);
    const QString path = dir.filePath("list.xlsx");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.exportUserList(path));
}

void BM_BareWriterSameCells(benchmark::State &state)
{
    QTemporaryDir dir;
    ResponderListWindow list;
    list.setArray(exportLists().ids, exportLists().times, exportLists().names);
    // The cells as UTF-8, made once: the bare writer does nothing but write them.
    std::vector<std::pair<std::string, std::string>> cells;
    for (const auto &[first, second] : list.workbookRows())
        cells.emplace_back(first.toStdString(), second.toStdString());
    const std::string path = dir.filePath("bare.xlsx").toStdString();
    for (auto _ : state) {
        lxw_workbook *workbook = workbook_new(path.c_str());
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            worksheet_write_string(sheet, lxw_row_t(k), 0, cells[k].first.c_str(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(k), 1, cells[k].second.c_str(), nullptr);
        }
        worksheet_set_column(sheet, 0, 0, 17.0, nullptr);
        benchmark::DoNotOptimize(workbook_close(workbook));
    }
}

} // namespace

BENCHMARK(BM_ResponderListExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWriterSameCells)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
