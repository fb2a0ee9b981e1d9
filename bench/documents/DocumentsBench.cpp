// Hot paths of the document view, each against a reference in the same run; the counter "ratio"
// is the path's time over the reference's:
//   ReceiveFreePen  a burst of 5,000 free-pen steps on the shown whiteboard page through
//                   OnDocReceiveAnno, against the same records converted, stored by the page store
//                   and drawn by a drawing view directly (≤ 1.5);
//   RemovalBurst    1,000 removals on the shown page; "redraws" counts the drawing view's redraws
//                   once the burst is over (bounded: 2), no timing.
#include "documents/tests/DocViewClass.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using docviewclass::Class;

constexpr int Steps = 5000;

// The teacher shows a new whiteboard of the class; its id.
uint32_t showBoard(Class &room)
{
    room.teacher->facade->DocNewWhiteboard(QStringLiteral("白板"), false);
    room.pump();
    const uint32_t board = room.teacher->view.blackboardArray().last()->docid();
    room.teacher->facade->RoomSetPresentor(docviewclass::TeacherId);
    room.teacher->facade->DocGotoPage(board, 0, true);
    room.pump();
    return board;
}

std::vector<RtAnnoFreepenF> stroke(uint32_t board)
{
    std::vector<RtAnnoFreepenF> records(Steps);
    for (int i = 0; i < Steps; ++i) {
        RtAnnoFreepenF &pen = records[size_t(i)];
        pen.m_annoId = 4242;
        pen.m_docId = board;
        pen.m_pageId = 0;
        pen.m_step = i == 0 ? 1 : i == Steps - 1 ? 3 : 2;
        pen.m_width = 3;
        pen.m_color = 0x3050F0;
        pen.m_points = {POINT_F{float(100 + i % 300), float(100 + (i / 300) * 10)}};
    }
    return records;
}

void ReceiveFreePen(benchmark::State &state)
{
    Class room;
    if (!room.open()) {
        state.SkipWithError("the class did not open");
        return;
    }
    const uint32_t board = showBoard(room);
    DocView &view = room.teacher->view;
    const std::vector<RtAnnoFreepenF> records = stroke(board);

    // The reference: the same page kind and drawing view, without the document view.
    RtDocument doc = *room.teacher->facade->GetDocById(board);
    DocDrawingView direct(view.drawingView()->geometry());

    double viewMs = 0, directMs = 0;
    for (auto _ : state) {
        view.OnDocRemoveAnno(board, 0, 0);
        QElapsedTimer clock;
        clock.start();
        for (const RtAnnoFreepenF &record : records)
            view.OnDocReceiveAnno(board, 0, const_cast<RtAnnoFreepenF *>(&record));
        viewMs += double(clock.nsecsElapsed()) / 1e6;

        auto info = std::make_shared<NoteInfo>(&doc);
        direct.setNoteInfo(info);
        direct.removeAllNote();
        const NotePagePtr page = info->defaultPage();
        direct.setCurrentPage(page);
        clock.restart();
        for (const RtAnnoFreepenF &record : records) {
            const VXAnnoPtr model = AnnoConvert::infoWithAnno(&record);
            page->addVxAnnotation(std::make_shared<NoteAnno>(model));
            direct.drawWithAnno(model);
        }
        directMs += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["ratio"] = viewMs / directMs;
    state.counters["layers"] = double(view.drawingView()->drawLayerModels().size());
}

void RemovalBurst(benchmark::State &state)
{
    Class room;
    if (!room.open()) {
        state.SkipWithError("the class did not open");
        return;
    }
    const uint32_t board = showBoard(room);
    DocView &view = room.teacher->view;
    double redraws = 0;
    for (auto _ : state) {
        std::vector<RtAnnoRectF> rects(1000);
        for (size_t i = 0; i < rects.size(); ++i) {
            rects[i].m_annoId = int64_t(i + 1);
            view.OnDocReceiveAnno(board, 0, &rects[i]);
        }
        const int before = view.redrawCount();
        for (const RtAnnoRectF &rect : rects)
            view.OnDocRemoveAnno(board, 0, rect.m_annoId);
        QTest::qWait(400);
        redraws += view.redrawCount() - before;
    }
    state.counters["redraws"] = redraws / double(state.iterations());
    state.counters["layers"] = double(view.drawingView()->drawLayerModels().size());
}

} // namespace

BENCHMARK(ReceiveFreePen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RemovalBurst)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
