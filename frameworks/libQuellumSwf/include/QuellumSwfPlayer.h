#pragma once

#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

#include <QColor>
#include <QRectF>

#include <cstddef>
#include <memory>

class QObject;
class QPainter;

namespace quellum {
struct SwfLimits;
}

// The page player: reads a page's SWF movie (uncompressed "FWS" or zlib "CWS") and draws its
// shapes and bitmaps with QPainter. Frame k of the movie is animation step k. An open reads the
// page's shapes and frames but decodes no bitmap: a bitmap is decoded on a worker thread when a
// shape filled with it is first drawn, and kept until the next open or close. Until it arrives its
// fills draw nothing; its arrival reports NeedDraw. Decoded bitmaps of a page stay under the
// limits' total cap: a bitmap that would pass it is never decoded, and the rest still draws.
//
// Reports go through the sink on the calling (main) thread: an open's completion from inside
// OpenFile, NeedDraw whenever the shown frame changes, OnSetTimer while an animated step is under
// way (one frame a tick) and OnKillTimer when it has arrived or was overtaken. A movie that cannot
// be read leaves no page open and reports no completion.
class QuellumSwfPlayer : public SwfPlayerBase
{
public:
    QuellumSwfPlayer();
    explicit QuellumSwfPlayer(const quellum::SwfLimits &limits);
    ~QuellumSwfPlayer() override;

    void SetSink(SwfPlayerSink *sink) override;
    bool IsFileOpened() override;
    bool OpenFile(const char *swf,
                  uint32_t swfSize,
                  const char *xml,
                  uint32_t xmlSize,
                  uint32_t openId) override;
    bool OpenFileUrl(const char *path, const char *xml, uint32_t xmlSize) override;
    void CloseFile() override;
    // Draws into the current OpenGL context over its whole view port; nothing without a context.
    void Draw(int32_t reserved) override;
    void SetViewPort(float x, float y, float width, float height) override;
    void SetBkColor(int32_t red, int32_t green, int32_t blue) override;
    int32_t GetFrameCount() override;
    bool IsBitmapFontEnable() override;
    void EnableBitmapFont(bool enable) override;
    void OnTimer() override;
    // Shows a step: at once, or one frame a tick from the shown frame when `animate` is set and the
    // step lies ahead. Steps beyond the page's frames show its first or last frame.
    void GotoAnimation(int32_t step, bool animate) override;
    int32_t NextAnimation() override;
    int32_t GetVersion() override;

    // Paints the open page into `target`: the page keeps its proportions and is centred, the
    // rest is the background colour. The same drawing as Draw, for any painter.
    void paint(QPainter &painter, const QRectF &target) const;
    // Paints into the view port given last.
    void paint(QPainter &painter) const;

    QRectF viewPort() const { return m_viewPort; }
    QColor bkColor() const { return m_bkColor; }
    // The frame shown, and the step an animation is heading for (the shown one when none).
    int32_t currentFrame() const;
    int32_t targetFrame() const;
    bool timerRunning() const { return m_timerRunning; }
    // What the open page's decoded bitmaps take, in bytes.
    std::size_t decodedBitmapBytes() const;
    // Bitmaps of the open page being decoded now.
    int decodingBitmaps() const;

private:
    struct Page;
    void showFrame(int32_t frame);
    void startTimer();
    void stopTimer();
    void needDraw() const;
    void requestBitmaps() const;

    std::unique_ptr<quellum::SwfLimits> m_limits;
    std::unique_ptr<Page> m_page;
    SwfPlayerSink *m_sink = nullptr;
    QRectF m_viewPort;
    QColor m_bkColor = Qt::black;
    bool m_bitmapFont = false;
    bool m_timerRunning = false;
    // Receives decoded bitmaps on the main thread; gone with the player, so late ones are dropped.
    std::unique_ptr<QObject> m_context;
};
