// Hot paths of the whiteboard, each against a reference in the same run; the counter "ratio" is
// the path's time over the reference's:
//   PageRepaint  a page of 10,000 free-pen strokes painted by the drawing view, against QPainter
//                drawing the same polylines directly (≤ 1.5); "reloadMs" is the rebuild of the
//                view's layers from the page store (reloadPageInfo), reported beside it;
//   StrokeStore  one 5,000-step stroke stored in the page store, against appending the same
//                entries to one vector (≤ 3);
//   FreePenTrip  a free-pen step from a teacher's view to a student's view, against the same
//                record's trip through the class service alone (≤ 2).
#include "whiteboard/tests/AnnotationBoard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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

void PageRepaint(benchmark::State &state)
{
    RtPage page;
    RtDocument doc;
    doc.m_docId = 1;
    doc.m_pages = {&page};
    auto info = std::make_shared<NoteInfo>(&doc);
    DocDrawingView view(QRect(0, 0, Width, Height));
    view.setNoteInfo(info);
    std::vector<QPolygonF> lines;
    QRandomGenerator random(7);
    for (int s = 0; s < 10000; ++s) {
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

void StrokeStore(benchmark::State &state)
{
    constexpr int Steps = 5000;
    std::vector<NoteAnnoPtr> entries;
    for (int i = 0; i < Steps; ++i) {
        RtAnnoFreepenF pen;
        pen.m_annoId = 42;
        pen.m_step = i == 0 ? 1 : i == Steps - 1 ? 3 : 2;
        pen.m_points = {POINT_F{float(i), float(i)}};
        entries.push_back(std::make_shared<NoteAnno>(AnnoConvert::infoWithAnno(&pen)));
    }
    double storeMs = 0, vectorMs = 0;
    for (auto _ : state) {
        storeMs += msOf(
            [&] {
                NotePage page(nullptr);
                for (const NoteAnnoPtr &entry : entries)
                    page.addVxAnnotation(entry);
                benchmark::DoNotOptimize(page.annosArray().size());
            },
            5);
        vectorMs += msOf(
            [&] {
                std::vector<NoteAnnoPtr> list;
                for (const NoteAnnoPtr &entry : entries)
                    list.push_back(entry);
                benchmark::DoNotOptimize(list.size());
            },
            5);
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
    pramox::resetService();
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
BENCHMARK(StrokeStore)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FreePenTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
