/*
 * Plays one page: it parses a movie into a Page, replays placement changes into a display list by
 * depth, and paints that list scaled into a target rectangle. Opening builds frame 0;
 * GotoAnimation sets a target frame, and the clock's ticks advance towards it one frame at a time.
 * Painting requests the bitmaps it needs from the thread pool and draws what has arrived. Results
 * return through the event queue of m_context, are stored in the page and ask for another draw.
 * The page itself is touched on the main thread only; a shared gate ties each decode to its page's
 * lifetime.
 */
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"

#include "frameworks/libQuellumSwf/src/PageDescription.h"
#include "frameworks/libQuellumSwf/src/SwfBitmaps.h"
#include "frameworks/libQuellumSwf/src/SwfMovie.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace {

constexpr int32_t Version = 1;

using quellum::SwfMovie;
using quellum::SwfShape;
using DecodedImages = std::map<uint16_t, QImage>;

// What a decode in flight shares with its page: set once the page is gone, under the lock, so
// that no decode posts its result after the page and the player's context went away.
struct DecodeGate
{
    std::mutex mutex;
    bool closed = false;
};

// A display list entry: the shape at a depth and where it goes.
struct Placed
{
    uint16_t character = 0;
    QTransform matrix;
    bool clipLayer = false;
};

// A clipped bitmap fill of a rectangle whose bitmap, unrotated, covers the rectangle exactly.
bool bitmapCoversRectangle(const SwfShape::Filled &filled, const QImage &image)
{
    // Only a clipped fill of a plain rectangle qualifies; a repeating fill could need more than
    // one copy of the picture.
    if (!filled.rect || !filled.fill.clipped)
        return false;
    const QTransform &fill = filled.fill.bitmapMatrix;
    if (fill.type() > QTransform::TxScale)
        return false;
    // The picture's pixel rectangle is mapped into shape units and compared edge by edge, with one
    // unit of tolerance. A 100 by 50 image under a scale of 20 covers 2000 by 1000, so a rectangle
    // ending at 1999.5 by 1000 still matches.
    const QRectF covered = fill.mapRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    const QRectF &rect = *filled.rect;
    return std::abs(covered.left() - rect.left()) <= 1 && std::abs(covered.top() - rect.top()) <= 1
           && std::abs(covered.right() - rect.right()) <= 1
           && std::abs(covered.bottom() - rect.bottom()) <= 1;
}

// Draws a bitmap-filled rectangle that its bitmap exactly covers as a plain picture: in device
// pixels, unscaled when the sizes agree.
bool drawCoveringBitmap(QPainter &painter, const SwfShape::Filled &filled, const QImage &image)
{
    if (!bitmapCoversRectangle(filled, image))
        return false;
    const QRectF &rect = *filled.rect;
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return false;
    // The device rectangle has to be worked out before resetTransform() below discards the
    // painter's mapping.
    const QRectF device = world.mapRect(rect);
    painter.save();
    painter.resetTransform();
    // Whole pixels: nothing to smooth.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The bound keeps the rounded position well within int range. A 300 pixel wide image mapped to
    // a width of 300.3 at left 10.4 is drawn unscaled at x = 10, provided that the height agrees
    // as well.
    const bool onScreen = std::abs(device.left()) < 1e6 && std::abs(device.top()) < 1e6;
    if (onScreen && std::abs(device.width() - image.width()) < 0.5
        && std::abs(device.height() - image.height()) < 0.5)
        painter.drawImage(QPoint(qRound(device.left()), qRound(device.top())), image);
    else
        painter.drawImage(device, image);
    painter.restore();
    return true;
}

// Draws the fills in order and then the lines over them. The painter's transform must already map
// shape units to the device.
void drawShape(QPainter &painter, const SwfShape &shape, const DecodedImages &images)
{
    for (const SwfShape::Filled &filled : shape.fills) {
        if (filled.fill.kind == quellum::SwfFill::Kind::Solid) {
            painter.fillPath(filled.path, filled.fill.color);
            continue;
        }
        const auto bitmap = images.find(filled.fill.bitmapId);
        // Not decoded yet, refused or unreadable: the fill is left out. When a decode succeeds,
        // its arrival asks for another draw.
        if (bitmap == images.end())
            continue;
        const QImage &image = bitmap->second;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, filled.fill.smoothed);
        if (drawCoveringBitmap(painter, filled, image))
            continue;
        if (filled.fill.clipped) {
            // The clip path is in shape units, so it is set before the bitmap matrix is added to
            // the transform. The save and restore keep both from reaching the next fill.
            painter.save();
            painter.setClipPath(filled.path, Qt::IntersectClip);
            painter.setTransform(filled.fill.bitmapMatrix, true);
            painter.drawImage(QPointF(0, 0), image);
            painter.restore();
        } else {
            // An image brush repeats in both directions, which gives the tiled fill; its matrix
            // maps image pixels to shape units.
            QBrush brush(image);
            brush.setTransform(filled.fill.bitmapMatrix);
            painter.fillPath(filled.path, brush);
        }
    }
    for (const SwfShape::Stroked &stroked : shape.lines) {
        // Lines thinner than a pixel are drawn one pixel wide.
        QPen pen(stroked.line.color, stroked.line.width);
        // A cosmetic pen ignores the transform, so a width of 19 stays one pixel at any zoom while
        // a width of 40 scales with the page.
        pen.setCosmetic(stroked.line.width < 20);
        if (pen.isCosmetic())
            pen.setWidth(1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(stroked.path, pen);
    }
}

// The bottom entry of the display list covers the whole stage with an opaque picture.
bool coversStageOpaquely(const SwfMovie &movie,
                         const DecodedImages &images,
                         const std::map<uint16_t, Placed> &list)
{
    if (list.empty())
        return false;
    // The map is ordered by depth, so its first entry is the one drawn first.
    const Placed &bottom = list.begin()->second;
    const auto shape = movie.shapes.find(bottom.character);
    if (bottom.clipLayer || shape == movie.shapes.end() || shape->second.fills.empty())
        return false;
    const SwfShape::Filled &filled = shape->second.fills.front();
    const auto bitmap = images.find(filled.fill.bitmapId);
    // Any doubt answers false, which costs only a background fill. In particular, a picture still
    // being decoded does not count as covering the stage.
    if (filled.fill.kind != quellum::SwfFill::Kind::Bitmap || bitmap == images.end()
        || bitmap->second.hasAlphaChannel() || !bitmapCoversRectangle(filled, bitmap->second)
        || bottom.matrix.type() > QTransform::TxScale)
        return false;
    return bottom.matrix.mapRect(*filled.rect).contains(movie.stage);
}

} // namespace

// The state of one open page. OpenFile() builds it completely before it becomes m_page, and
// closing or opening another page destroys it.
struct QuellumSwfPlayer::Page
{
    SwfMovie movie;
    std::optional<quellum::PageDescription> description;
    // The frame that displayList currently represents.
    int32_t frame = 0;
    // The frame that the clock is heading for; it equals `frame` when no animation is pending.
    int32_t target = 0;
    std::map<uint16_t, Placed> displayList; // by depth, drawn bottom up

    // Bitmaps decoded so far, and what was asked for: main thread only. A decode in flight holds
    // the page's gate and the bitmap's data, never the page; the gate tells it the page is gone.
    DecodedImages images;
    std::set<uint16_t> requested;  // decoding, decoded, unreadable or over the total cap
    std::size_t reservedBytes = 0; // decoded size of every bitmap let through the total cap
    std::size_t decodedBytes = 0;
    int decoding = 0;
    std::shared_ptr<DecodeGate> gate = std::make_shared<DecodeGate>();

    ~Page()
    {
        // Taking the lock waits for a decode that is just posting its result. Decoding itself runs
        // without the lock, so this wait is short.
        const std::lock_guard lock(gate->mutex);
        gate->closed = true;
    }

    // Replays the placements of frames 0 to `frame`.
    void build(int32_t to)
    {
        // Placements are changes to what came before and cannot be undone. Going from frame 5 back
        // to frame 3 therefore starts empty and applies frames 0, 1, 2 and 3. `to` must be a valid
        // frame index.
        displayList.clear();
        for (int32_t f = 0; f <= to; ++f)
            apply(movie.frames[static_cast<std::size_t>(f)]);
        frame = to;
    }
    // Applies one frame's changes in their order, on top of the frame before it. Skipping a frame
    // or applying one twice can leave a wrong list.
    void apply(const std::vector<quellum::SwfPlacement> &changes)
    {
        for (const quellum::SwfPlacement &change : changes) {
            if (change.kind == quellum::SwfPlacement::Kind::Remove) {
                displayList.erase(change.depth);
                continue;
            }
            const auto at = displayList.find(change.depth);
            if (change.move && at == displayList.end())
                continue; // nothing there to modify
            if (!change.move && !change.character)
                continue;
            // A move keeps whatever it does not name: if depth 3 holds shape 7, a move with only a
            // matrix leaves shape 7 there at a new place. A plain placement starts afresh and
            // replaces the entry at its depth.
            Placed placed = change.move ? at->second : Placed{};
            if (change.character)
                placed.character = *change.character;
            if (change.matrix)
                placed.matrix = *change.matrix;
            // Once an entry is a clip layer, later moves keep it one; a removal or a fresh
            // placement at that depth ends it.
            placed.clipLayer = placed.clipLayer || change.clipLayer;
            displayList[change.depth] = placed;
        }
    }
};

QuellumSwfPlayer::QuellumSwfPlayer()
    : QuellumSwfPlayer(quellum::SwfLimits{})
{}

// The limits are copied. The context object belongs to the thread that constructs the player, so
// that is the thread on which decode results are delivered.
QuellumSwfPlayer::QuellumSwfPlayer(const quellum::SwfLimits &limits)
    : m_limits(std::make_unique<quellum::SwfLimits>(limits))
    , m_context(std::make_unique<QObject>())
{}

QuellumSwfPlayer::~QuellumSwfPlayer()
{
    // The page goes first: its decodes in flight stop posting to the context.
    m_page.reset();
}

void QuellumSwfPlayer::SetSink(SwfPlayerSink *sink)
{
    m_sink = sink;
}

bool QuellumSwfPlayer::IsFileOpened()
{
    return m_page != nullptr;
}

// The old page is dropped before the new bytes are read, so a failed open leaves no page. A
// failure asks for a redraw and returns false without calling OnOpenComplete().
bool QuellumSwfPlayer::OpenFile(
    const char *swf, uint32_t swfSize, const char *xml, uint32_t xmlSize, uint32_t openId)
{
    stopTimer();
    m_page.reset();
    if (!swf || swfSize == 0) {
        needDraw();
        return false;
    }
    quellum::SwfReadResult read = quellum::readSwfMovie(std::string_view(swf, swfSize), *m_limits);
    if (!read.movie) {
        needDraw();
        return false;
    }
    auto page = std::make_unique<Page>();
    page->movie = std::move(*read.movie);
    // The description is optional: one that cannot be read leaves the field empty and the page
    // still opens.
    if (xml && xmlSize > 0)
        page->description = quellum::readPageDescription(std::string_view(xml, xmlSize));
    // Needs a movie with at least one frame, as frame 0 is applied without a check.
    page->build(0);
    page->target = 0;
    m_page = std::move(page);
    // Everything is in place before the reports: a receiver may step the page from inside them.
    if (m_sink)
        m_sink->OnOpenComplete(0, static_cast<int32_t>(openId));
    needDraw();
    return true;
}

// Reads the whole file and passes it to OpenFile() with open id 0. A null path leaves the current
// page open, while a file that cannot be opened or is too large closes it.
bool QuellumSwfPlayer::OpenFileUrl(const char *path, const char *xml, uint32_t xmlSize)
{
    if (!path)
        return false;
    QFile file(QString::fromUtf8(path));
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(m_limits->maxMovieBytes)) {
        CloseFile();
        return false;
    }
    const QByteArray bytes = file.readAll();
    return OpenFile(bytes.constData(), uint32_t(bytes.size()), xml, xmlSize, 0);
}

void QuellumSwfPlayer::CloseFile()
{
    stopTimer();
    m_page.reset();
    needDraw();
}

void QuellumSwfPlayer::Draw(int32_t)
{
    // Without a current context nothing is drawn and the sink hears nothing. Past this point
    // OnBeginDraw() and OnEndDraw() come as a pair, even for an empty viewport.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    if (m_sink)
        m_sink->OnBeginDraw();
    GLint viewport[4] = {0, 0, 0, 0};
    context->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
    const QSize pixels(viewport[2], viewport[3]);
    if (!pixels.isEmpty()) {
        // This inner scope ends the painter, and with it the drawing, before OnEndDraw() is
        // reported.
        QOpenGLPaintDevice device(pixels);
        QPainter painter(&device);
        paint(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    if (m_sink)
        m_sink->OnEndDraw();
}

void QuellumSwfPlayer::SetViewPort(float x, float y, float width, float height)
{
    m_viewPort = QRectF(x, y, width, height);
}

void QuellumSwfPlayer::SetBkColor(int32_t red, int32_t green, int32_t blue)
{
    // QColor takes components from 0 to 255 only, so 300 becomes 255 and -5 becomes 0.
    m_bkColor
        = QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

int32_t QuellumSwfPlayer::GetFrameCount()
{
    return m_page ? m_page->movie.frameCount() : 0;
}

bool QuellumSwfPlayer::IsBitmapFontEnable()
{
    return m_bitmapFont;
}

void QuellumSwfPlayer::EnableBitmapFont(bool enable)
{
    m_bitmapFont = enable;
}

// One tick shows one more frame. The tick that reaches the target also stops the clock, and a tick
// with nothing left to do stops it too.
void QuellumSwfPlayer::OnTimer()
{
    if (!m_page || m_page->frame >= m_page->target) {
        stopTimer();
        return;
    }
    showFrame(m_page->frame + 1);
    // showFrame() calls the sink, which may have closed or replaced the page, so the page is
    // tested again.
    if (m_page && m_page->frame >= m_page->target)
        stopTimer();
}

// Only a forward move can be animated; going back, or asking for no animation, jumps at once. With
// frame 2 showing and target 5, three ticks show frames 3, 4 and 5.
void QuellumSwfPlayer::GotoAnimation(int32_t step, bool animate)
{
    if (!m_page)
        return;
    // In a movie of 10 frames a step of 12 becomes 9 and a negative step becomes 0.
    const int32_t target = std::clamp(step, 0, m_page->movie.frameCount() - 1);
    // Set before the clock starts, because a tick stops the clock when the target is not ahead of
    // the frame. If the clock already runs, its ticks simply carry on to the new target.
    m_page->target = target;
    if (animate && target > m_page->frame) {
        startTimer();
        return;
    }
    stopTimer();
    if (target != m_page->frame)
        showFrame(target);
}

// Counts from the target, not from the frame on screen, so asking in mid-animation gives the step
// after the one being played. With 4 frames, target 2 gives 3 and target 3 gives -1.
int32_t QuellumSwfPlayer::NextAnimation()
{
    if (!m_page || m_page->target + 1 >= m_page->movie.frameCount())
        return -1;
    return m_page->target + 1;
}

int32_t QuellumSwfPlayer::GetVersion()
{
    return Version;
}

int32_t QuellumSwfPlayer::currentFrame() const
{
    return m_page ? m_page->frame : 0;
}

int32_t QuellumSwfPlayer::targetFrame() const
{
    return m_page ? m_page->target : 0;
}

// Needs an open page and a valid frame index. The next frame is applied on top of the current
// list; any other frame is rebuilt from frame 0.
void QuellumSwfPlayer::showFrame(int32_t frame)
{
    if (frame == m_page->frame + 1)
        m_page->apply(m_page->movie.frames[static_cast<std::size_t>(frame)]);
    else
        m_page->build(frame);
    m_page->frame = frame;
    // Comes last, since the sink may close the page from inside the call.
    needDraw();
}

void QuellumSwfPlayer::startTimer()
{
    if (m_timerRunning)
        return;
    // Set before the sink is told, so a nested call from the sink finds the new state and does not
    // report the start twice.
    m_timerRunning = true;
    if (m_sink)
        m_sink->OnSetTimer();
}

void QuellumSwfPlayer::stopTimer()
{
    if (!m_timerRunning)
        return;
    // Cleared before the sink is told, for the same reason as in startTimer().
    m_timerRunning = false;
    if (m_sink)
        m_sink->OnKillTimer();
}

// Counts images that have arrived; the total cap is checked against reservedBytes, which also
// includes decodes still running or failed.
std::size_t QuellumSwfPlayer::decodedBitmapBytes() const
{
    return m_page ? m_page->decodedBytes : 0;
}

int QuellumSwfPlayer::decodingBitmaps() const
{
    return m_page ? m_page->decoding : 0;
}

// Starts decoding, on the shared pool, each bitmap that a shape of the display list fills with
// and that was not asked for yet, while the total cap allows it.
void QuellumSwfPlayer::requestBitmaps() const
{
    // The method is const, yet it changes the page's bookkeeping through the pointer.
    Page &page = *m_page;
    for (const auto &[depth, placed] : page.displayList) {
        const auto shape = page.movie.shapes.find(placed.character);
        if (placed.clipLayer || shape == page.movie.shapes.end())
            continue;
        for (const SwfShape::Filled &filled : shape->second.fills) {
            const uint16_t id = filled.fill.bitmapId;
            if (filled.fill.kind != quellum::SwfFill::Kind::Bitmap || page.requested.count(id))
                continue;
            const auto bitmap = page.movie.bitmaps.find(id);
            if (bitmap == page.movie.bitmaps.end())
                continue;
            // Marked before the cap is checked, so each bitmap is considered once per page. A
            // refused or failed one is not tried again at every paint.
            page.requested.insert(id);
            const std::size_t bytes = bitmap->second->decodedBytes();
            // With a cap of 100 MB and 90 MB reserved, a 20 MB bitmap is refused for as long as
            // the page is open, while a later one of 5 MB is still let through.
            if (page.reservedBytes + bytes > m_limits->maxTotalBitmapBytes)
                continue; // over the page's total: never decoded
            page.reservedBytes += bytes;
            ++page.decoding;
            // The worker uses its own copy of the limits and its own hold on the gate. It passes
            // `this` along without using it; only the queued call on the main thread does.
            QThreadPool::globalInstance()->start([this,
                                                  id,
                                                  source = bitmap->second,
                                                  gate = page.gate,
                                                  limits = *m_limits,
                                                  context = m_context.get()] {
                {
                    // A decode that waited in the pool until its page closed ends here without
                    // doing the work. The lock is released before decoding, so closing a page
                    // never waits for a picture.
                    const std::lock_guard lock(gate->mutex);
                    if (gate->closed)
                        return;
                }
                std::optional<QImage> image = quellum::decodeSwfBitmap(*source, limits);
                // Held from the check until the result is posted: the page cannot finish closing
                // in between, so the context still exists when it is used.
                const std::lock_guard lock(gate->mutex);
                if (gate->closed)
                    return;
                QMetaObject::invokeMethod(
                    context,
                    [this, id, gate, image = std::move(image)] {
                        // A page closed since the decode started takes nothing.
                        if (!m_page || m_page->gate != gate)
                            return;
                        // Counted down before the image is tested, so failed decodes leave the
                        // count as well.
                        --m_page->decoding;
                        if (!image)
                            return;
                        m_page->decodedBytes += std::size_t(image->sizeInBytes());
                        m_page->images[id] = *image;
                        needDraw();
                    },
                    Qt::QueuedConnection);
            });
        }
    }
}

void QuellumSwfPlayer::needDraw() const
{
    if (m_sink)
        m_sink->NeedDraw();
}

// Paints at the painter's origin and uses only the size given to SetViewPort().
void QuellumSwfPlayer::paint(QPainter &painter) const
{
    paint(painter, QRectF(QPointF(0, 0), m_viewPort.size()));
}

void QuellumSwfPlayer::paint(QPainter &painter, const QRectF &target) const
{
    if (target.isEmpty())
        return;
    if (!m_page) {
        painter.fillRect(target, m_bkColor);
        return;
    }
    const SwfMovie &movie = m_page->movie;
    const QRectF &stage = movie.stage;
    // The smaller ratio fits the whole stage and keeps its proportions. A 400 by 400 stage in an
    // 800 by 600 target gets scale 1.5 and becomes 600 by 600, centred with 100 free on the left
    // and on the right.
    const double scale = std::min(target.width() / stage.width(), target.height() / stage.height());
    const QSizeF size = stage.size() * scale;
    const QRectF pageRect(target.left() + (target.width() - size.width()) / 2,
                          target.top() + (target.height() - size.height()) / 2,
                          size.width(),
                          size.height());

    painter.save();
    // The background colour shows around the page only.
    const QRectF around[] = {
        QRectF(target.left(), target.top(), target.width(), pageRect.top() - target.top()),
        QRectF(
            target.left(), pageRect.bottom(), target.width(), target.bottom() - pageRect.bottom()),
        QRectF(target.left(), pageRect.top(), pageRect.left() - target.left(), pageRect.height()),
        QRectF(
            pageRect.right(), pageRect.top(), target.right() - pageRect.right(), pageRect.height()),
    };
    // Sides without a margin give strips of zero or rounding-error size, which are skipped.
    for (const QRectF &strip : around)
        if (strip.width() > 0.01 && strip.height() > 0.01)
            painter.fillRect(strip, m_bkColor);
    // Results arrive through the event queue, so bitmaps requested here are missing from this
    // paint and show in a later one.
    requestBitmaps();
    // The page's own background is skipped when the bottom picture would hide all of it.
    if (!coversStageOpaquely(movie, m_page->images, m_page->displayList))
        painter.fillRect(pageRect, movie.background);
    painter.setClipRect(pageRect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painter transforms apply to points in reverse order: the stage's corner moves to the origin,
    // is scaled, then moves to the page's corner. In the example above, stage x = 400 lands at 100
    // + 600 = 700.
    painter.translate(pageRect.topLeft());
    painter.scale(scale, scale);
    painter.translate(-stage.topLeft());
    const QTransform view = painter.worldTransform();
    for (const auto &[depth, placed] : m_page->displayList) {
        const auto shape = movie.shapes.find(placed.character);
        if (placed.clipLayer || shape == movie.shapes.end())
            continue;
        // The entry's matrix acts first, then the view. Setting the transform anew from `view`
        // keeps one entry's matrix from adding to the next.
        painter.setWorldTransform(placed.matrix * view);
        drawShape(painter, shape->second, m_page->images);
    }
    painter.restore();
}
