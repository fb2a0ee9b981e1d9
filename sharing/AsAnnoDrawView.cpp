/*
 * Turns mouse input into annotations and keeps them in two forms: a list of records and one
 * picture into which they are painted. A press builds a tool, drags extend it together with a
 * matching record, and the release paints the tool into the picture and appends the record. The
 * screen shows the picture with the unfinished tool on top. Erasing removes a record and repaints
 * the picture from the list, so a record must hold all that is needed to rebuild its drawing. Text
 * goes from a text box to a record on a later click.
 */
#include "sharing/AsAnnoDrawView.h"

#include "platform/ImageCatalogue.h"
#include "sharing/AsAnnoTarget.h"
#include "ui/SystemFont.h"
#include "whiteboard/DrawingTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>

namespace {

// Whether the point lies in the rectangle: on or right of its left edge, left of its right edge,
// below its top edge and on or above its bottom edge (the tolerance of a stroke grows upwards).
bool liesIn(QPointF p, const QRectF &r)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() > r.top() && p.y() <= r.bottom();
}

// The codes recorded as points form one unbroken range, 1 to 5; rectangle and ellipse, 6 and 7,
// are recorded as a rectangle. A new code inside the range would be handled as a point stroke.
bool isStrokeCode(int64_t code)
{
    return code >= AsAnnoCode::Pen && code <= AsAnnoCode::ArrowLine;
}

} // namespace

AsAnnoDrawView::AsAnnoDrawView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("AsAnnoDrawView");
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

AsAnnoDrawView::~AsAnnoDrawView() = default;

QCursor AsAnnoDrawView::cursorForCode(int64_t code)
{
    struct Entry
    {
        const char *image;
        QPoint hotSpot;
    };
    Entry entry{nullptr, QPoint()};
    switch (code) {
    case AsAnnoCode::Pointer:
        entry = {"userCursor", QPoint(16, 16)};
        break;
    case AsAnnoCode::Pen:
        entry = {"anno_pen_solid", QPoint(0, 22)};
        break;
    case AsAnnoCode::Highlighter:
        entry = {"lightCurSor", QPoint(10, 22)};
        break;
    case AsAnnoCode::Eraser:
        entry = {"anno_eraser", QPoint(16, 16)};
        break;
    default:
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(ImageCatalogue::imageNamed(QString::fromUtf8(entry.image)),
                   entry.hotSpot.x(),
                   entry.hotSpot.y());
}

void AsAnnoDrawView::changeCursorStatus(int64_t code)
{
    ensureCacheImage();
    m_selectTag = code;
    if (code == AsAnnoCode::Text)
        unsetCursor();
    else
        setCursor(cursorForCode(code));
}

void AsAnnoDrawView::initialCacheImage()
{
    // The stroke list is kept: the eraser must still find strokes drawn before a colour or width
    // change, and a rebuild after an erase must keep them.
    setMouseTracking(true);
}

// Clearing m_pressed also ends a drag in progress: its further moves are ignored until the next
// press, so nothing begun before the clearing is committed.
void AsAnnoDrawView::removeAll()
{
    m_currentTool.reset();
    m_asAnnos.clear();
    m_tempPointsCount = 0;
    m_pressed = false;
    clearInputView();
    m_cacheImage = QImage();
    ensureCacheImage();
    publishCache();
    update();
}

MyTextView *AsAnnoDrawView::inputView() const
{
    return m_adjustView ? m_adjustView->textView() : nullptr;
}

// Tests the records in list order, so where drawings overlap the oldest is found. Text records
// match neither branch and are passed over.
int AsAnnoDrawView::hitAnno(QPointF point) const
{
    for (int i = 0; i < m_asAnnos.size(); ++i) {
        const AsAnnoBase &record = m_asAnnos.at(i);
        if (isStrokeCode(record.annoType)) {
            // Each segment's bounding box, 6 points wider to the right and taller upwards.
            for (int j = 1; j < record.points.size(); ++j) {
                const QPointF a = record.points.at(j - 1);
                const QPointF b = record.points.at(j);
                // A segment from (10, 20) to (30, 50) gives a box at (10, 14), 26 wide and 36
                // high. The extra 6 also gives level and upright segments an area to hit.
                const QRectF box(qMin(a.x(), b.x()),
                                 qMax(a.y(), b.y()) - qAbs(a.y() - b.y()) - 6,
                                 qAbs(a.x() - b.x()) + 6,
                                 qAbs(a.y() - b.y()) + 6);
                if (liesIn(point, box))
                    return i;
            }
        } else if (record.annoType == AsAnnoCode::Rectangle
                   || record.annoType == AsAnnoCode::Ellipse) {
            // A band along the outline: up to 3 outside and 5 inside.
            const QRectF outer = record.rect.adjusted(-3, -3, 3, 3);
            // A shape of 50 by 40 at (100, 100) has an outer box from (97, 97) to (153, 143) and
            // an inner one from (105, 105) to (145, 135). At 10 or less in width or height the
            // inner box holds no point, so the whole shape counts as outline.
            const QRectF inner = record.rect.adjusted(5, 5, -5, -5);
            if (liesIn(point, outer) && !liesIn(point, inner))
                return i;
        }
    }
    return -1;
}

// Covers the tool by the bounds of its rectangle and points, widened by half the line width plus 2
// for the stroke's thickness: a width of 4 adds 4 on each side.
QRegion AsAnnoDrawView::liveArea() const
{
    QRegion region;
    if (m_currentTool) {
        QRectF bounds = m_annoBase.rect;
        for (const QPointF &p : m_annoBase.points)
            bounds = bounds.isNull() ? QRectF(p, QSizeF(1, 1))
                                     : bounds.united(QRectF(p, QSizeF(1, 1)));
        const double grow = m_lineWidth / 2 + 2;
        region += bounds.adjusted(-grow, -grow, grow, grow).toAlignedRect();
    }
    if (m_adjustView)
        region += m_adjustView->geometry();
    return region;
}

QRectF AsAnnoDrawView::rectFromPoints(QPointF p1, QPointF p2)
{
    return QRectF(
        qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()), qAbs(p1.x() - p2.x()), qAbs(p1.y() - p2.y()));
}

void AsAnnoDrawView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_previousPoint = event->position();
    const int64_t code = m_selectTag;
    if (code == AsAnnoCode::Off || code == AsAnnoCode::Pointer)
        return;
    m_pressed = true;
    if (code == AsAnnoCode::Eraser) {
        const int hit = hitAnno(m_previousPoint);
        if (hit >= 0) {
            m_asAnnos.removeAt(hit);
            // The rebuild paints what the list holds, so the record has to be removed first.
            resetDrawAnnos();
            updateCacheImage();
        }
        return;
    }
    m_tempPointsCount = 0;
    m_annoBase = AsAnnoBase();
    m_annoBase.lineColor = m_lineColor;
    m_annoBase.lineSize = int32_t(m_lineWidth);
    m_annoBase.annoType = int32_t(code);
    if (code == AsAnnoCode::Text) {
        beginText(m_previousPoint);
        return;
    }
    // The tool is built from a copy that already has the press point, so that makeTool sets its
    // initial point. From then on the drags extend the tool and m_annoBase side by side.
    AsAnnoBase start = m_annoBase;
    start.points.append(m_previousPoint);
    m_currentTool = makeTool(start);
    if (!m_currentTool)
        return;
    m_annoBase.points.append(m_previousPoint);
    // makeTool took the width from lineSize, a whole number. This gives the live tool the full
    // value, so 2.5 is not drawn as 2.
    m_currentTool->setLineWidth(m_lineWidth);
    m_currentTool->setLineColor(m_lineColor);
    update();
    emit liveAreaChanged();
}

void AsAnnoDrawView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        m_previousPoint = event->position();
        return;
    }
    const int64_t code = m_selectTag;
    if (code == AsAnnoCode::Pointer || !m_currentTool)
        return;
    m_currentPoint = event->position();
    ++m_tempPointsCount;
    if (isStrokeCode(code)) {
        m_currentTool->moveFromPoint(m_previousPoint, m_currentPoint);
        m_annoBase.points.append(m_currentPoint);
        // A stroke moves its start along, so that the next segment joins this one. The shapes
        // leave m_previousPoint at the press point, the fixed corner from which each new rectangle
        // is measured.
        m_previousPoint = m_currentPoint;
    } else if (code == AsAnnoCode::Rectangle || code == AsAnnoCode::Ellipse) {
        const QRectF rect = rectFromPoints(m_previousPoint, m_currentPoint);
        // The cast relies on the tool having been built for one of these two codes, for which
        // makeTool creates a DrawingRectangleTool or its ellipse subclass.
        static_cast<DrawingRectangleTool *>(m_currentTool.get())->setRectangle(rect);
        m_annoBase.rect = rect;
    }
    update();
    emit liveAreaChanged();
}

void AsAnnoDrawView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const int64_t code = m_selectTag;
    if (code == AsAnnoCode::Pointer || code == AsAnnoCode::Eraser || code == AsAnnoCode::Text)
        return;
    // A click without a drag records nothing: its dot stays on screen only.
    if (m_tempPointsCount > 0) {
        // Paints first and appends second, so a slot called directly by cacheImageChanged sees the
        // list still without this record.
        updateCacheImage();
        m_asAnnos.append(m_annoBase);
        m_tempPointsCount = 0;
    }
}

void AsAnnoDrawView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_cacheImage.isNull())
        painter.drawImage(QPointF(0, 0), m_cacheImage);
    if (!m_currentTool)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (isStrokeCode(m_annoBase.annoType) && m_annoBase.points.size() == 1) {
        // A stroke of one point has no length and draws nothing: a click shows as a round dot
        // of the stroke's width and colour.
        QColor colour = m_annoBase.lineColor;
        if (m_annoBase.annoType == AsAnnoCode::Highlighter)
            colour.setAlphaF(colour.alphaF() * 0.5f);
        painter.setPen(
            QPen(colour, qMax(1.0, m_currentTool->lineWidth()), Qt::SolidLine, Qt::RoundCap));
        painter.drawPoint(m_annoBase.points.first());
        return;
    }
    m_currentTool->draw(painter);
}

// Growing adds transparent space and shrinking cuts off the pixels outside; the records are not
// touched. Without a picture there is nothing to carry over.
void AsAnnoDrawView::resizeEvent(QResizeEvent *)
{
    if (m_cacheImage.isNull() || m_cacheImage.size() == size())
        return;
    // The committed drawing stays where it was.
    QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    QPainter painter(&resized);
    painter.drawImage(QPointF(0, 0), m_cacheImage);
    // Painting ends before the assignment, because QImage makes a deep copy of an image that is
    // still being painted on.
    painter.end();
    m_cacheImage = resized;
    publishCache();
}

// The picture stays null while the view has no size, so callers test isNull before painting on it.
// The fill is needed because a new QImage has uninitialised pixels.
void AsAnnoDrawView::ensureCacheImage()
{
    if (!m_cacheImage.isNull() || size().isEmpty())
        return;
    m_cacheImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_cacheImage.fill(Qt::transparent);
}

// Paints the current tool into the picture and lets it go, so that paintEvent no longer draws it
// on top. Without a tool it only publishes and repaints.
void AsAnnoDrawView::updateCacheImage()
{
    ensureCacheImage();
    if (m_currentTool && !m_cacheImage.isNull()) {
        QPainter painter(&m_cacheImage);
        painter.setRenderHint(QPainter::Antialiasing);
        m_currentTool->draw(painter);
    }
    m_currentTool.reset();
    publishCache();
    update();
}

// Starts from an empty picture, since one drawing cannot be lifted out of the pixels, and paints
// the records oldest first so that later ones lie on top.
void AsAnnoDrawView::resetDrawAnnos()
{
    m_cacheImage = QImage();
    ensureCacheImage();
    if (!m_cacheImage.isNull()) {
        QPainter painter(&m_cacheImage);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const AsAnnoBase &record : std::as_const(m_asAnnos)) {
            std::unique_ptr<VornDrawingTool> tool = makeTool(record);
            if (!tool)
                continue;
            if (record.annoType != AsAnnoCode::Text)
                tool->setLineWidth(record.lineSize);
            tool->setLineColor(record.lineColor);
            tool->draw(painter);
        }
    }
    publishCache();
    update();
}

void AsAnnoDrawView::publishCache()
{
    // A new picture each time: what was handed out is never drawn into again.
    m_tempCacheImage = m_cacheImage.copy();
    emit cacheImageChanged(m_tempCacheImage);
}

// A click while the open box holds text commits that text and opens no new box; the next click
// does. An empty box is replaced at once.
void AsAnnoDrawView::beginText(QPointF point)
{
    if (m_adjustView && !inputView()->toPlainText().isEmpty()) {
        commitText();
        return;
    }
    clearInputView();
    const int x = int(point.x());
    const int y = int(point.y());
    // From just left of the click to the right edge, from the click down to 2 above the bottom.
    m_adjustView = new AdjustTextView(QRect(x - 2, y, width() - x, height() - y - 2), 1.0f, this);
    MyTextView *text = m_adjustView->textView();
    text->setFont(SystemFont::systemFontOfSize(m_fontSize));
    text->setTextColor(m_lineColor);
    connect(text, &QTextEdit::textChanged, this, &AsAnnoDrawView::limitTextLength);
    m_previousText.clear();
    m_adjustView->show();
    text->setFocus();
    emit liveAreaChanged();
}

// Needs an open box with text in it, which beginText checks. Colour and font size are those set
// now, and the geometry must be read before clearInputView lets go of the box.
void AsAnnoDrawView::commitText()
{
    MyTextView *text = inputView();
    AsAnnoBase record;
    record.annoType = int32_t(AsAnnoCode::Text);
    record.lineColor = m_lineColor;
    record.lineSize = int32_t(m_lineWidth);
    record.text = text->toPlainText();
    record.fontSize = m_fontSize;
    const QRect box = m_adjustView->geometry();
    record.rect = QRectF(box.x() + 2, box.y() + 2, text->width(), text->height());
    clearInputView();
    // The text goes into the picture at once and stays in the list, so that the next stroke
    // and a rebuild after an erase keep it.
    m_currentTool = makeTool(record);
    updateCacheImage();
    m_asAnnos.append(record);
}

// m_adjustView is cleared before the box is hidden, so code run by the hiding finds no box. The
// deletion itself waits for the event loop.
void AsAnnoDrawView::clearInputView()
{
    if (!m_adjustView)
        return;
    AdjustTextView *box = m_adjustView;
    m_adjustView = nullptr;
    box->hide();
    box->deleteLater();
    emit liveAreaChanged();
}

// Holds the text to MaxTextLength UTF-16 units, counted in composed form. Comparing with the last
// accepted text shows what came in, and only that is cut; the text around it stays.
void AsAnnoDrawView::limitTextLength()
{
    MyTextView *view = inputView();
    if (!view || m_limitingText)
        return;
    const QString now = view->toPlainText().normalized(QString::NormalizationForm_C);
    if (now.size() <= MaxTextLength) {
        m_previousText = now;
        return;
    }
    const QString before = m_previousText;
    // The change replaced the middle of the text: keep what fits of what came in.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix, or repeated letters would count twice: from "aaa"
    // to "aaaa" the prefix is 3 and the suffix 0.
    while (suffix < before.size() - prefix && suffix < now.size() - prefix
           && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // This comes to prefix plus suffix. With 998 characters and 5 different ones pasted after the
    // 10th, prefix is 10 and suffix 988, so 998 are kept, room is 2, two of the five go in and the
    // cursor ends at 12.
    const qsizetype kept = before.size() - (before.size() - prefix - suffix);
    const qsizetype room = qMax<qsizetype>(0, MaxTextLength - kept);
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix).left(room);
    const QString result
        = before.size() > MaxTextLength ? before : now.left(prefix) + inserted + now.right(suffix);
    // setPlainText emits textChanged, which calls this method again; the flag makes that call
    // return. The cursor has to be placed anew after the replacement.
    m_limitingText = true;
    view->setPlainText(result);
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(int(qMin<qsizetype>(prefix + inserted.size(), result.size())));
    view->setTextCursor(cursor);
    m_limitingText = false;
    m_previousText = result;
}

// Serves both a fresh press and a rebuild from the list. Codes that draw nothing, and text without
// characters, give null, so the result has to be tested before use.
std::unique_ptr<VornDrawingTool> AsAnnoDrawView::makeTool(const AsAnnoBase &record) const
{
    std::unique_ptr<VornDrawingTool> tool;
    switch (record.annoType) {
    case AsAnnoCode::Pen:
    case AsAnnoCode::Highlighter: {
        auto pen = std::make_unique<DrawingPenTools>();
        pen->setLineAlpha(record.annoType == AsAnnoCode::Pen ? 1.0 : 0.5);
        tool = std::move(pen);
        break;
    }
    case AsAnnoCode::Line:
        tool = std::make_unique<DrawingLineTool>();
        break;
    case AsAnnoCode::DashedLine:
        tool = std::make_unique<DrawingLinedashTool>();
        break;
    case AsAnnoCode::ArrowLine:
        tool = std::make_unique<DrawingArrowLineTool>();
        break;
    case AsAnnoCode::Rectangle:
    case AsAnnoCode::Ellipse: {
        std::unique_ptr<DrawingRectangleTool> shape;
        if (record.annoType == AsAnnoCode::Rectangle)
            shape = std::make_unique<DrawingRectangleTool>();
        else
            shape = std::make_unique<DrawingEllipseInRectangleTool>();
        shape->setRectangle(record.rect);
        tool = std::move(shape);
        break;
    }
    case AsAnnoCode::Text: {
        if (record.text.isEmpty())
            return nullptr;
        auto word = std::make_unique<DrawingWordTool>();
        word->setDrawRect(record.rect);
        word->setDrawStr(record.text);
        word->setFont(SystemFont::systemFontOfSize(record.fontSize));
        word->setFonSize(record.fontSize);
        tool = std::move(word);
        break;
    }
    default:
        return nullptr;
    }
    // Replays the points through the same calls that a live drag makes, so the rebuilt stroke
    // follows the same path.
    if (isStrokeCode(record.annoType) && !record.points.isEmpty()) {
        tool->setInitialPoint(record.points.first());
        for (int i = 1; i < record.points.size(); ++i)
            tool->moveFromPoint(record.points.at(i - 1), record.points.at(i));
    }
    tool->setLineWidth(record.lineSize);
    tool->setLineColor(record.lineColor);
    return tool;
}
