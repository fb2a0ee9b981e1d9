// Hot paths of the whiteboard, each against a reference in the same run; the counter "ratio" is
// the path's time over the reference's:
//   PageRepaint    a page of 10,000 free-pen strokes painted by the drawing view, against QPainter
//                  drawing the same polylines directly (≤ 1.5); "reloadMs" is the rebuild of the
//                  view's layers from the page store (reloadPageInfo), reported beside it;
//   DrawOnFullPage a pen stroke drawn over that page with the view repainting after every pointer
//                  move, against the same stroke over an empty page (≤ 2); "fps" is the frames a
//                  second while drawing over the full page;
//   StrokeStore    one 5,000-step stroke stored in the page store, against appending the same
//                  entries to one vector (≤ 3);
//   FreePenTrip    a free-pen step from a teacher's view to a student's view, against the same
//                  record's trip through the class service alone (≤ 2).
// Each benchmark builds its own fixtures and starts from a cleared process (Qt's caches, the class
// service, memory the previous one freed), so it reads the same run alone or after the others.
#include "whiteboard/tests/AnnotationBoard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int Width = 1600;
constexpr int Height = 1200;

double msOf(const std::function<void()> &work, int rounds)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1e6 / rounds;
}

// What one benchmark leaves behind must not weigh on the next: deferred deletions run, Qt's
// picture cache and the class service are emptied, and freed memory goes back to the system.
void startClean()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QPixmapCache::clear();
    pramox::resetService();
    malloc_trim(0);
}

// A whiteboard page of `strokes` random eight-point free-pen strokes, stored as received.
struct StrokePage
{
    explicit StrokePage(int strokes)
    {
        doc.m_docId = 1;
        doc.m_pages = {&page};
        info = std::make_shared<NoteInfo>(&doc);
        QRandomGenerator random(7);
        for (int s = 0; s < strokes; ++s) {
            RtAnnoFreepenF pen;
            pen.m_annoId = s + 1;
            pen.m_step = 1;
            pen.m_width = 3;
            pen.m_color = 0x3050F0;
            QPolygonF line;
            QPointF p(random.bounded(Width - 100), random.bounded(Height - 100));
            for (int i = 0; i < 8; ++i) {
                pen.m_points.push_back(POINT_F{float(p.x()), float(p.y())});
                line << QPointF(p.x(), Height - p.y()); // view coordinates, as the layer keeps them
                p += QPointF(random.bounded(12), random.bounded(12));
            }
            lines.push_back(line);
            info->defaultPage()->addVxAnnotation(
                std::make_shared<NoteAnno>(AnnoConvert::infoWithAnno(&pen)));
        }
    }

    RtPage page;
    RtDocument doc;
    NoteInfoPtr info;
    std::vector<QPolygonF> lines;
};

void PageRepaint(benchmark::State &state)
{
    startClean();
    StrokePage fixture(10000);
    const std::vector<QPolygonF> &lines = fixture.lines;
    DocDrawingView view(QRect(0, 0, Width, Height));
    view.setNoteInfo(fixture.info);
    view.reloadPageInfo();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    const QPen pen(
        DocDrawingView::getrgbColor(0x3050F0), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const auto viewPaint = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view.paintLayers(painter);
    };
    const auto directPaint = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, Height);
        painter.scale(1, -1);
        for (const QPolygonF &line : lines) {
            painter.save(); // each layer keeps its own painter state
            painter.setPen(pen);
            painter.drawPolyline(line);
            painter.restore();
        }
    };
    double viewMs = 0, directMs = 0, reloadMs = 0;
    for (auto _ : state) {
        viewMs += msOf(viewPaint, 3);
        directMs += msOf(directPaint, 3);
        reloadMs += msOf([&] { view.reloadPageInfo(); }, 1);
    }
    state.counters["ratio"] = viewMs / directMs;
    state.counters["reloadMs"] = reloadMs / double(state.iterations());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Frames a second while a pen stroke is drawn over a page of `strokes` strokes: every pointer move
// is followed by the repaint it asks for, as the window system would deliver it. Zero when a move
// went unpainted.
double drawingFramesPerSecond(int strokes, int moves)
{
    StrokePage fixture(strokes);
    DocDrawingView view(QRect(0, 0, Width, Height));
    view.setNoteInfo(fixture.info);
    view.reloadPageInfo();
    view.show();
    QCoreApplication::processEvents();
    view.changeAnnotionStatus(2);
    QCoreApplication::processEvents();
    QPointF p(300, 300);
    view.mouseDown(p);
    QCoreApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < moves; ++i) {
        p += QPointF(i % 40 < 20 ? 3 : -3, 1.5);
        view.mouseDragged(p);
        QCoreApplication::processEvents();
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    view.removeEventFilter(&counter);
    view.mouseUp(p);
    return counter.paints == moves ? moves / seconds : 0;
}

void DrawOnFullPage(benchmark::State &state)
{
    startClean();
    double fullFps = 0, emptyFps = 0;
    for (auto _ : state) {
        fullFps += drawingFramesPerSecond(10000, 200);
        emptyFps += drawingFramesPerSecond(0, 200);
    }
    const double n = double(state.iterations());
    state.counters["fps"] = fullFps / n;
    state.counters["emptyFps"] = emptyFps / n;
    state.counters["ratio"] = emptyFps / fullFps;
}

void StrokeStore(benchmark::State &state)
{
    startClean();
    constexpr int Steps = 5000;
    // The entries lie one after another in memory of their own, as a stroke's entries arrive,
    // however the benchmarks before left the heap.
    std::pmr::monotonic_buffer_resource arena;
    const std::pmr::polymorphic_allocator<NoteAnno> inArena(&arena);
    std::vector<NoteAnnoPtr> entries;
    for (int i = 0; i < Steps; ++i) {
        RtAnnoFreepenF pen;
        pen.m_annoId = 42;
        pen.m_step = i == 0 ? 1 : i == Steps - 1 ? 3 : 2;
        pen.m_points = {POINT_F{float(i), float(i)}};
        entries.push_back(std::allocate_shared<NoteAnno>(inArena, AnnoConvert::infoWithAnno(&pen)));
    }
    const auto store = [&] {
        NotePage page(nullptr);
        for (const NoteAnnoPtr &entry : entries)
            page.addVxAnnotation(entry);
        benchmark::DoNotOptimize(page.annosArray().size());
    };
    const auto vector = [&] {
        std::vector<NoteAnnoPtr> list;
        for (const NoteAnnoPtr &entry : entries)
            list.push_back(entry);
        benchmark::DoNotOptimize(list.size());
    };
    // One round of each first: the memory both use is then already the process's. A round
    // takes tens of microseconds, so each iteration keeps the fastest of its rounds of each: a
    // round the machine's other work interrupted says nothing of either path.
    store();
    vector();
    double storeMs = 0, vectorMs = 0;
    for (auto _ : state) {
        double storeBest = 1e9, vectorBest = 1e9;
        for (int round = 0; round < 5; ++round) {
            storeBest = std::min(storeBest, msOf(store, 1));
            vectorBest = std::min(vectorBest, msOf(vector, 1));
        }
        storeMs += storeBest;
        vectorMs += vectorBest;
    }
    state.counters["ratio"] = storeMs / vectorMs;
}

// A record sink that only counts what arrives.
class CountingDocs : public docDelegate
{
public:
    void OnDocReceiveAnno(uint32_t, uint32_t, RtAnnoBase *) override { ++received; }
    int received = 0;
};

void FreePenTrip(benchmark::State &state)
{
    using annotationboard::Board;
    startClean();
    auto teacher = std::make_shared<Board>();
    auto student = std::make_shared<Board>();
    if (!teacher->open(1001, "teacher", teacher) || !student->open(2002, "student", student)) {
        state.SkipWithError("could not join the class");
        return;
    }
    const auto pump = [&] {
        for (int i = 0; i < 2; ++i) {
            teacher->client->HeartBeat();
            student->client->HeartBeat();
        }
    };
    pump();
    teacher->facade->DocNewWhiteboard(QStringLiteral("白板"), false);
    pump();
    if (!teacher->info || !student->info) {
        state.SkipWithError("no whiteboard");
        return;
    }
    DocDrawingView &view = teacher->view;
    view.changeAnnotionStatus(2);
    view.addLayerModelWithStatus(2);
    view.postPenAnnoF(QStringLiteral("begin"), QPointF(10, 10));
    pump();
    const uint32_t docId = teacher->info->docid();
    const uint32_t pageId = teacher->info->defaultPage()->pageid();
    int step = 0;
    const auto throughViews = [&] {
        const double x = 10 + (++step % 500);
        view.postPenAnnoF(QStringLiteral("add"), QPointF(x, 10 + (step % 7)));
        pump();
    };
    const auto throughService = [&] {
        RtAnnoFreepenF pen;
        pen.m_annoId = view.annoId();
        pen.m_step = 2;
        pen.m_points = {POINT_F{float(step % 500), 10}};
        teacher->facade->DocAddAnnotation(docId, pageId, &pen);
        pump();
    };
    double viewsMs = 0, serviceMs = 0;
    for (auto _ : state) {
        viewsMs += msOf(throughViews, 50);
        serviceMs += msOf(throughService, 50);
    }
    state.counters["ratio"] = viewsMs / serviceMs;
    state.counters["studentLayers"] = double(student->view.drawLayerModels().size());
}

} // namespace

BENCHMARK(PageRepaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DrawOnFullPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(StrokeStore)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FreePenTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Fixed limits for returning freed memory to the system: left to themselves they rise with
    // the largest block a benchmark has freed, and each benchmark would then allocate (and fault
    // pages in) differently depending on the ones that ran before it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
