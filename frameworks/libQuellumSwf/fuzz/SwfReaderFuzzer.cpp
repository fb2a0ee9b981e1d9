// Feeds arbitrary bytes to the page player's reader and player: the movie is read, opened, stepped
// through its first frames and painted into a small picture, every bitmap it defines is decoded
// (the player decodes them on worker threads, so here they are decoded in place as well), and the
// same bytes are read as a page description. Nothing may crash, hang or allocate without bound, whatever the bytes hold.
//
// The first byte chooses how the rest is handed over: as it stands, or as the body of an
// uncompressed or zlib-compressed movie behind a header of the right length, so the fuzzer reaches
// the tags without having to find a consistent header first.
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "frameworks/libQuellumSwf/src/PageDescription.h"
#include "frameworks/libQuellumSwf/src/SwfBitmaps.h"
#include "frameworks/libQuellumSwf/src/SwfMovie.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <zlib.h>

namespace {

class QuietSink : public SwfPlayerSink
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

// Smaller caps than a page's, so one input stays quick.
quellum::SwfLimits fuzzLimits()
{
    quellum::SwfLimits limits;
    limits.maxMovieBytes = 1u << 20;
    limits.maxTags = 5000;
    limits.maxCharacters = 500;
    limits.maxEdges = 20000;
    limits.maxBitmapSide = 512;
    limits.maxBitmapBytes = 1u << 20;
    limits.maxTotalBitmapBytes = 4u << 20;
    return limits;
}

std::string framed(const char *signature, std::string_view body, bool compress)
{
    std::string out(signature, 3);
    out += '\x0A';
    const auto length = static_cast<uint32_t>(body.size() + 8);
    out.append(reinterpret_cast<const char *>(&length), 4);
    if (!compress) {
        out.append(body);
        return out;
    }
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()),
              &size,
              reinterpret_cast<const Bytef *>(body.data()),
              static_cast<uLong>(body.size()),
              1);
    packed.resize(size);
    out += packed;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string bytes;
    switch (data[0] % 3) {
    case 0:
        bytes.assign(rest);
        break;
    case 1:
        bytes = framed("FWS", rest, false);
        break;
    default:
        bytes = framed("CWS", rest, true);
        break;
    }

    quellum::readPageDescription(rest);
    const quellum::SwfLimits limits = fuzzLimits();
    if (const quellum::SwfReadResult read = quellum::readSwfMovie(bytes, limits); read.movie)
        for (const auto &[id, bitmap] : read.movie->bitmaps)
            quellum::decodeSwfBitmap(*bitmap, limits);

    static QuietSink sink;
    QuellumSwfPlayer player(limits);
    player.SetSink(&sink);
    player.SetBkColor(37, 42, 51);
    if (!player.OpenFile(bytes.data(),
                         static_cast<uint32_t>(bytes.size()),
                         rest.data(),
                         static_cast<uint32_t>(rest.size()),
                         1))
        return 0;
    QImage image(48, 32, QImage::Format_RGB32);
    for (int step = 0; step < 3; ++step) {
        player.GotoAnimation(step, step == 2);
        player.OnTimer();
        player.OnTimer();
        QPainter painter(&image);
        player.paint(painter, QRectF(0, 0, 48, 32));
    }
    player.NextAnimation();
    player.CloseFile();
    return 0;
}
