// Re-compression of a 4000 × 3000 photo towards 2 MB against one plain JPEG save of the same
// picture at quality 90. The "ratio" counter says how many plain saves one re-compression costs
// (it decodes the picture too).
#include "ui/VxImage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

// A photo-like picture: smooth gradients, shapes and a little noise, so JPEG has real work.
QImage makePhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(230, 200, 160));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(42);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120 + random.bounded(100), 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(4000), random.bounded(3000)),
                            20 + random.bounded(200),
                            20 + random.bounded(200));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(9)) - 4;
            const QRgb p = row[x];
            row[x] = qRgb(qBound(0, qRed(p) + n, 255),
                          qBound(0, qGreen(p) + n, 255),
                          qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QByteArray saveJpeg(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return data;
}

struct Fixture
{
    QImage photo = makePhoto();
    // What the camera or the user hands over: a high-quality JPEG of the photo.
    QByteArray photoData = saveJpeg(photo, 95);
};

const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

void BM_RecompressVersusPlainSave(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture &f = fixture();
    Clock::duration recompressing{};
    Clock::duration saving{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(VxImage::compressImgData(f.photoData, 2048));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(saveJpeg(f.photo, 90));
        const auto t2 = Clock::now();
        recompressing += t1 - t0;
        saving += t2 - t1;
    }
    const double save
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(saving).count());
    const double recompress
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(recompressing).count());
    state.counters["ratio"] = save > 0 ? recompress / save : 0;
    state.counters["input_MB"] = double(f.photoData.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_RecompressVersusPlainSave)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Image plugins (JPEG) need an application object; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
