// The teacher's paper window on a large paper, drawn on the platform users run (xcb; run it under
// xvfb-run):
//   OpenPaper100  the window opens on a paper of 100 questions with 4 picture options each (400
//                 pictures served by an in-process picture server, each its own address):
//                 "firstPaintMs" from the call until the question table has painted once (aim
//                 ≤ 300); "decodes" the pictures decoded by then and 3 s later (rows get their
//                 cells, and so their pictures, as they come into view) and "decodesAgain" those
//                 decoded by laying the table out a second time (aim: 0).
//   ScrollPaper100  a scripted scroll through the same table, 40 points a frame, each frame
//                 painted at once: "maxFrameMs" the slowest frame (aim ≤ 16), "meanFrameMs";
//                 "maxFrameCpuMs" and "meanFrameCpuMs" the same frames in the main thread's own
//                 processor time, which a loaded machine does not inflate, and
//                 "meanRowPaintCpuMs" the part of it spent painting the question rows;
//                 "decodes" over the opening and the whole scroll (aim: 400, none twice).
// Every round serves its paper's pictures at addresses of its own, as a new paper would.
//
// The figures of the question rows built from child widgets (about 25 a row), measured with this
// program on the same machine, are printed in the output's context as the reference ("before");
// the rows now paint themselves.
#include "votes/VoteDataManager.h"
#include "votes/VotePictureLoader.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteWindowController.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace {

constexpr int Questions = 100;
constexpr int PicturesPerQuestion = 4;

// Serves a small picture for any address, later on the main thread, as the HTTP helper does.
struct BenchPictureServer : VotePictureLoader
{
    QByteArray picture;
    BenchPictureServer()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(70, 140, 210));
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    void fetch(const QUrl &, qint64, int, std::function<void(const QByteArray &)> done) override
    {
        QTimer::singleShot(0, [bytes = picture, done] { done(bytes); });
    }
};

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::shared_ptr<VotePageModel> paperOfPictures()
{
    static int round = 0;
    ++round;
    auto page = std::make_shared<VotePageModel>();
    page->title = QStringLiteral("图片题测验");
    for (int i = 0; i < Questions; ++i) {
        auto qa = std::make_shared<VoteQaModel>();
        qa->type = VoteQaModel::PictureOptions;
        qa->qInfoBean.quesText = QStringLiteral("第%1题：哪一张图片是正确的？").arg(i + 1);
        qa->score = 1;
        for (int k = 0; k < PicturesPerQuestion; ++k) {
            const QString base
                = QStringLiteral("http://pictures.test/r%1/%2-%3").arg(round).arg(i).arg(k);
            qa->imageAnsList[k].ansImgUrlList = {base + "-s.png", base + "-f.png"};
        }
        qa->imageAnsList[i % PicturesPerQuestion].selected = true;
        qa->cellHeight = qa->calculateQaCellHeight(i);
        page->qaList.append(qa);
        page->totalScore += qa->score;
    }
    return page;
}

// Adds up the main thread's processor time spent painting question rows (a row and anything
// inside it), so that the rows' share of a frame shows apart from the table's own drawing.
struct RowPaintClockApplication : QApplication
{
    using QApplication::QApplication;
    double rowPaintMs = 0;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        const double start = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        for (QObject *object = receiver; object; object = object->parent()) {
            if (qobject_cast<VoteQaCellView *>(object)) {
                rowPaintMs += threadCpuMs() - start;
                break;
            }
        }
        return handled;
    }
};

RowPaintClockApplication *rowPaintClock()
{
    return static_cast<RowPaintClockApplication *>(QCoreApplication::instance());
}

// Counts the paints a widget receives.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct OpenWindow
{
    VoteDataManager store;
    VoteWindowController window{QStringLiteral("VoteWindowController"), &store};
    PaintCounter tablePaints;
};

// Opens the window on the paper and runs the event loop until the table has painted once.
double openOnPaper(OpenWindow &open, const std::shared_ptr<VotePageModel> &paper)
{
    QElapsedTimer clock;
    clock.start();
    open.window.loadWindowIfNeeded();
    open.window.qaTableView()->viewport()->installEventFilter(&open.tablePaints);
    open.window.editPaper(paper);
    open.window.showWindow();
    while (open.tablePaints.paints == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(clock.nsecsElapsed()) / 1e6;
}

void OpenPaper100(benchmark::State &state)
{
    auto server = std::make_shared<BenchPictureServer>();
    for (auto _ : state) {
        VotePictureLoader::setShared(server);
        const std::shared_ptr<VotePageModel> paper = paperOfPictures();
        OpenWindow open;
        const int64_t before = VotePictureLoader::decodeCount();
        const double firstPaint = openOnPaper(open, paper);
        // Every picture on its way arrives.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int64_t decodes = VotePictureLoader::decodeCount() - before;
        // The table laid out again (as a second opening does) decodes nothing.
        open.window.editPaper(open.store.currentPage());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["firstPaintMs"] = firstPaint;
        state.counters["decodes"] = double(decodes);
        state.counters["decodesAgain"]
            = double(VotePictureLoader::decodeCount() - before - decodes);
        VotePictureLoader::setShared(nullptr);
    }
}

void ScrollPaper100(benchmark::State &state)
{
    auto server = std::make_shared<BenchPictureServer>();
    for (auto _ : state) {
        VotePictureLoader::setShared(server);
        OpenWindow open;
        const int64_t before = VotePictureLoader::decodeCount();
        openOnPaper(open, paperOfPictures());
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QScrollBar *bar = open.window.qaTableView()->verticalScrollBar();
        QWidget *viewport = open.window.qaTableView()->viewport();
        double slowest = 0;
        double total = 0;
        double slowestCpu = 0;
        double totalCpu = 0;
        int frames = 0;
        rowPaintClock()->rowPaintMs = 0;
        for (int value = 0; value <= bar->maximum(); value += 40) {
            QElapsedTimer frame;
            frame.start();
            const double cpuStart = threadCpuMs();
            bar->setValue(value);
            viewport->repaint();
            QCoreApplication::processEvents();
            const double cpu = threadCpuMs() - cpuStart;
            const double ms = double(frame.nsecsElapsed()) / 1e6;
            slowest = std::max(slowest, ms);
            total += ms;
            slowestCpu = std::max(slowestCpu, cpu);
            totalCpu += cpu;
            ++frames;
        }
        state.counters["maxFrameMs"] = slowest;
        state.counters["meanFrameMs"] = frames ? total / frames : 0;
        state.counters["maxFrameCpuMs"] = slowestCpu;
        state.counters["meanFrameCpuMs"] = frames ? totalCpu / frames : 0;
        state.counters["meanRowPaintCpuMs"] = frames ? rowPaintClock()->rowPaintMs / frames : 0;
        state.counters["frames"] = frames;
        // Pictures still on their way arrive before the count.
        QElapsedTimer late;
        late.start();
        while (late.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["decodes"] = double(VotePictureLoader::decodeCount() - before);
        VotePictureLoader::setShared(nullptr);
    }
}

} // namespace

BENCHMARK(OpenPaper100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ScrollPaper100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char **argv)
{
    RowPaintClockApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The reference: the rows built from child widgets, measured by this program on this machine
    // under the same load (about 13 on 8 cores), ranges over six rounds.
    benchmark::AddCustomContext("before: OpenPaper100",
                                "firstPaintMs 25-88, decodes 20, decodesAgain 0");
    benchmark::AddCustomContext("before: ScrollPaper100",
                                "maxFrameMs 14-24, meanFrameMs 3.5-5.7, maxFrameCpuMs 4.2-10.1, "
                                "meanFrameCpuMs 1.8-2.8, meanRowPaintCpuMs 0.41-0.63, decodes 400");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
