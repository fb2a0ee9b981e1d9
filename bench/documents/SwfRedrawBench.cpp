// The page player's redraw of an open page against QPainter::drawImage of the page's decoded
// picture, both into the same 1280 × 720 raster target. The page is what the class service makes
// of a picture page: one 1280 × 720 JPEG on a 1280 × 720 point stage. The counter "ratio" is the
// redraw's time over the reference's (≤ 1.5).
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <ctime>

#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int Redraws = 50;

QByteArray pagePicture()
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, Width, Height);
    gradient.setColorAt(0, QColor(240, 240, 230));
    gradient.setColorAt(1, QColor(60, 90, 160));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::black);
    for (int y = 40; y < Height; y += 40)
        painter.drawText(
            40, y, QStringLiteral("A line of the page's text, drawn to give the picture detail"));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 85);
    return jpeg;
}

class NoSink : public SwfPlayerSink
{
public:
    void OnBeginDraw() override {}
    void OnEndDraw() override {}
    void OnSetTimer() override {}
    void OnKillTimer() override {}
    void NeedDraw() override {}
    void OnOpenComplete(int32_t, int32_t) override {}
    void OnReserved() override {}
};

void SwfRedraw(benchmark::State &state)
{
    const QByteArray jpeg = pagePicture();
    const std::string swf = pramox::swfPage(
        std::string_view(jpeg.constData(), size_t(jpeg.size())), Width, Height, Width, Height);
    NoSink sink;
    QuellumSwfPlayer player;
    player.SetSink(&sink);
    if (!player.OpenFile(swf.data(), uint32_t(swf.size()), nullptr, 0, 1)) {
        state.SkipWithError("the page did not open");
        return;
    }
    player.SetViewPort(0, 0, Width, Height);
    player.SetBkColor(37, 42, 51);
    // The first paint asks for the page's bitmap, decoded on a worker thread: the redraws are
    // timed once it has arrived.
    {
        QImage first(Width, Height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&first);
        player.paint(painter);
    }
    while (player.decodingBitmaps() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (player.decodedBitmapBytes() == 0) {
        state.SkipWithError("the page's bitmap was not decoded");
        return;
    }

    // The reference: the same picture, decoded as an image reader decodes it.
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    const QImage decoded = QImageReader(&buffer, "jpeg").read();

    // Processor time of this thread, so other work on the machine counts less. Each round draws
    // a block of redraws of each kind, taking turns; the fastest block of each kind is its cost,
    // as the machine is shared and a slow block says more about the others than about the drawing.
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    QImage target(Width, Height, QImage::Format_ARGB32_Premultiplied);
    double playerMs = 1e9, referenceMs = 1e9;
    for (auto _ : state) {
        double start = now();
        for (int i = 0; i < Redraws; ++i) {
            QPainter painter(&target);
            player.paint(painter);
        }
        playerMs = std::min(playerMs, now() - start);
        start = now();
        for (int i = 0; i < Redraws; ++i) {
            QPainter painter(&target);
            painter.drawImage(QPoint(0, 0), decoded);
        }
        referenceMs = std::min(referenceMs, now() - start);
    }
    state.counters["ratio"] = playerMs / referenceMs;
}

} // namespace

BENCHMARK(SwfRedraw)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
