/*
 * Shows a page's annotations as a list of layers, bottom first, and lets the user draw, erase,
 * select and type on them. Local input runs through mouseDown, mouseDragged and mouseUp, which
 * grow the layer at m_currentIndex and turn it into a record that is sent and stored on the page.
 * Stored or received annotations enter through drawWithAnno, which finds a known layer by its id
 * or adds one. Both paths end in a repaint, where layers under the top one come from a cached
 * image. Code that changes the list must keep m_currentIndex, the id index and that cache in step.
 */
#include "whiteboard/DocDrawingView.h"

#include "platform/FontMapping.h"
#include "platform/ImageCatalogue.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/DrawingTools.h"
#include "whiteboard/PageHitTest.h"
#include "whiteboard/PictureCache.h"
#include "whiteboard/RtPagePoint.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Works on each axis by itself, so the result may be neither point: (1, 5) and (3, 2) give (1, 2).
// Together with maxPoint it grows a stroke's box.
QPointF minPoint(QPointF a, QPointF b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y())};
}

QPointF maxPoint(QPointF a, QPointF b)
{
    return {std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

// A layer rectangle with positive size, for containment tests.
QRectF positive(const QRectF &r)
{
    return r.normalized();
}

// Edges may touch, and an inner box without width or height still counts. QRectF::contains refuses
// such a box, which is what a level or upright line has, so the eraser could not catch one with
// it.
bool contains(const QRectF &outer, const QRectF &inner)
{
    const QRectF o = positive(outer), i = positive(inner);
    return o.left() <= i.left() && i.right() <= o.right() && o.top() <= i.top()
           && i.bottom() <= o.bottom();
}

} // namespace

AnooPointerView::AnooPointerView(QWidget *parent)
    : QWidget(parent)
{
    // The marker lies on top of its parent; without this attribute it would take the mouse events
    // meant for the drawing below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *image = new QLabel(this);
    image->setScaledContents(true);
    image->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("userCursor"), QSize(32, 32)));
    image->setGeometry(0, 0, 32, 32);
    resize(32, 32);
}

// Centres the marker on p. In a parent 200 high, p = (100, 50) gives x = 84 and y = 200 - 34 - 32
// = 134, so the middle is at 150 from the top, which is 50 from the bottom.
void AnooPointerView::movePoint(QPointF p)
{
    const qreal parentHeight = parentWidget() ? parentWidget()->height() : 0;
    // Origin (x − 16, y − 16) measured from the bottom, in Qt's coordinates.
    move(QPoint(int(std::lround(p.x() - 16)),
                int(std::lround(parentHeight - (p.y() - 16) - height()))));
}

DocDrawingView::DocDrawingView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt reports moves only while a button is held, and mouseMoved has to follow
    // a free cursor for the pointer tool and the resize cursors.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_penImageView = new QLabel(this);
    m_penImageView->setGeometry(0, height() - 32, 32, 32);
    m_penImageView->hide();
}

DocDrawingView::~DocDrawingView() = default;

// --- tools ------------------------------------------------------------------------------------

int64_t DocDrawingView::typeForTag(long tag)
{
    switch (tag) {
    case -1:
        return ToolNone;
    case 1:
        return ToolPointer;
    case 2:
        return ToolPen;
    case 3:
        return ToolHighlighter;
    case 4:
        return ToolLine;
    case 8:
        return ToolDashedLine;
    case 11:
        return ToolArrow;
    case 5:
        return ToolRectangle;
    case 10:
        return ToolEllipse;
    case 12:
        return ToolPicture;
    case 9:
        return ToolText;
    case 7:
        return ToolEraser;
    default:
        // Marks an unknown tag. It is a result, not the tag -1, which stands for ToolNone and is a
        // valid choice.
        return -1;
    }
}

// The reverse of typeForTag, so a tool added to one switch needs its line in the other. A type
// outside the list gives 0, which typeForTag does not accept as a tag.
int32_t DocDrawingView::getCurrentTag() const
{
    switch (m_type) {
    case ToolNone:
        return -1;
    case ToolPointer:
        return 1;
    case ToolPen:
        return 2;
    case ToolHighlighter:
        return 3;
    case ToolLine:
        return 4;
    case ToolDashedLine:
        return 8;
    case ToolArrow:
        return 11;
    case ToolRectangle:
        return 5;
    case ToolEllipse:
        return 10;
    case ToolPicture:
        return 12;
    case ToolText:
        return 9;
    case ToolEraser:
        return 7;
    default:
        return 0;
    }
}

// Besides switching the tool it ends what the former one left behind: pointer records, an open
// text box with its text, and on a bound page the picture focus and the selection.
void DocDrawingView::changeAnnotionStatus(long tag)
{
    removepointerAnno();
    // An unknown tag keeps the current tool, yet the clean-up around this line still runs.
    if (const int64_t type = typeForTag(tag); type >= 0)
        m_type = uint64_t(type);
    clearInputView();
    resetCursor();
    if (DrawingInput::pageBound(m_noteInfo)) {
        for (auto it = m_drawLayerModels.rbegin(); it != m_drawLayerModels.rend(); ++it) {
            // An empty rectangle asks focusImageRect to take the border away; a picture without
            // one is left as it is.
            if ((*it)->type == ToolPicture)
                (*it)->drawLayer.focusImageRect(QRectF(), m_scaleValue);
        }
        m_currentIndex = -1;
        invalidateLayers();
    }
}

QColor DocDrawingView::getrgbColor(uint32_t color)
{
    return DrawingInput::rgbColor(color);
}

void DocDrawingView::setCursorNamed(const QString &name, QPoint hotSpot)
{
    m_currentCursor = DrawingInput::namedCursor(name, hotSpot);
}

void DocDrawingView::resetCursor()
{
    if (m_isThumb || m_systemVersion == QLatin1String("10.15"))
        return;
    // Tested before the tools, so the arrow shows during pen writing whichever tool is chosen.
    if (DrawingInput::penIsWriting(m_pointTouchState)) {
        m_currentCursor = QCursor(Qt::ArrowCursor);
    } else if (m_type == ToolPointer) {
        // Over the document view's floating tool bar the current cursor stays.
        if (!(m_host && m_host->isInSetView()))
            setCursorNamed(QStringLiteral("userCursor"), {16, 16});
    } else if (m_type == ToolPen) {
        setCursorNamed(QStringLiteral("anno_pen_solid"), {0, 22});
    } else if (m_type == ToolHighlighter) {
        setCursorNamed(QStringLiteral("lightCurSor"), {10, 22});
    } else if (m_type == ToolEraser) {
        setCursorNamed(QStringLiteral("anno_eraser"), {10, 22});
    } else {
        m_currentCursor = QCursor(Qt::ArrowCursor);
    }
    m_cursorSet = true;
    setCursor(m_currentCursor);
}

// --- input ------------------------------------------------------------------------------------

void DocDrawingView::mousePressEvent(QMouseEvent *event)
{
    // A press that is not handled goes to QWidget, whose default handler ignores it so that the
    // parent widget can receive it.
    if (!DrawingInput::handlePress(*this, *event))
        QWidget::mousePressEvent(event);
}

void DocDrawingView::mouseMoveEvent(QMouseEvent *event)
{
    DrawingInput::handleMove(*this, *event);
}

void DocDrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!DrawingInput::handleRelease(*this, *event))
        QWidget::mouseReleaseEvent(event);
}

// Starts the action of the current tool. The press point is kept in m_previousPoint, which is the
// fixed corner of a shape, the last point of a stroke and the spot tested for a picture.
void DocDrawingView::mouseDown(QPointF location)
{
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    // The refusal is remembered for the whole gesture: mouseDragged then does nothing, and mouseUp
    // clears the flag without finishing a layer that was not started.
    m_mouseRefused = !DrawingInput::mayAnnotate();
    if (m_mouseRefused)
        return;
    m_previousPoint = location;
    switch (m_type) {
    case ToolNone:
        // dragPicture measures its first movement from this point.
        m_lastLocation = location;
        selectPicture();
        break;
    case ToolPen:
    case ToolHighlighter:
    case ToolLine:
    case ToolDashedLine:
    case ToolArrow:
    case ToolRectangle:
    case ToolEllipse:
    case ToolEraser:
        startLayer();
        // The new layer is the top one and draws nothing yet: the cached layers stay.
        if (m_type != ToolEraser)
            return;
        break;
    case ToolText:
        openTextBox(location);
        break;
    default:
        break;
    }
    invalidateLayers();
}

DocDrawingLayer DocDrawingView::newLayer(const QColor &color, double width) const
{
    return DocDrawingLayer::layerWithFrame(viewFrame(), color, width);
}

// Puts a new layer on top and prepares the record that finishShape will fill in for a line,
// rectangle or ellipse. Pen strokes have no such record, as postPenStatus makes one per step. The
// layer has no id yet; it gets one when its record has been sent.
void DocDrawingView::startLayer()
{
    QColor color;
    // The layer's width is in view units and the record's is not: m_lineWidth 3 at scale 2 draws 6
    // wide, while 3 is what is sent.
    double width = m_lineWidth * m_scaleValue;
    if (m_type == ToolEraser) {
        color = getEraserColor();
        width = 2 * m_scaleValue;
    } else {
        color = getrgbColor(m_colorData);
        if (m_type == ToolHighlighter)
            color.setAlphaF(0.5f);
    }
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(color, width);
    model->type = m_type;
    model->startPoint = m_previousPoint;
    // The size before the append is the index of the new layer: with three layers present it
    // becomes 3.
    m_currentIndex = int64_t(m_drawLayerModels.size());
    appendLayer(model);

    // Clamped before the cast because converting a double outside the range of uint8_t is
    // undefined. The fraction is dropped: 2.7 becomes 2, and 300 becomes 255.
    const uint8_t recordWidth = static_cast<uint8_t>(std::clamp(m_lineWidth, 0.0, 255.0));
    switch (m_type) {
    case ToolPen:
    case ToolHighlighter:
        postPenStatus(
            0, RtPagePoint::getPagePointFromCurrentF(m_previousPoint, m_scaleValue, viewFrame()));
        model->drawLayer.setPathStartPoint(m_previousPoint);
        // updateBoundingBox reads this point at the next drag, so it must be set to the start
        // here.
        model->previousPoint = m_previousPoint;
        break;
    case ToolLine:
    case ToolDashedLine:
    case ToolArrow:
        m_lineF = std::make_shared<RtAnnoLineF>();
        m_lineF->m_color = m_colorData;
        m_lineF->m_width = recordWidth;
        // These codes, 0 for a solid line, 1 for a dashed one and 2 for an arrow, are the ones
        // p_drawLineF reads back.
        m_lineF->m_lineType = m_type == ToolLine ? 0 : m_type == ToolDashedLine ? 1 : 2;
        if (m_type == ToolDashedLine) {
            // Ten page units, cut to a whole number of view units: scale 1.25 gives 12.
            // p_drawLineF and drawLineRectEllipseFromPoint use the same formula, so a line looks
            // alike whichever way it arrives.
            const qreal dash = qreal(int(m_scaleValue * 10));
            model->drawLayer.setLineDashPattern({dash, dash});
        }
        break;
    case ToolRectangle:
        m_rectF = std::make_shared<RtAnnoRectF>();
        m_rectF->m_color = m_colorData;
        m_rectF->m_width = recordWidth;
        break;
    case ToolEllipse:
        m_circle = std::make_shared<RtAnnoCircle>();
        m_circle->m_color = m_colorData;
        m_circle->m_width = recordWidth;
        break;
    default:
        break;
    }
}

// Also moves previousPoint on to the new point. It therefore has to run after drawCurveFromPoint,
// which needs the old previousPoint as the start of its segment.
void DocDrawingView::updateBoundingBox(DocDrawingModel &model, QPointF point)
{
    const QPointF q = model.previousPoint;
    model.startPoint = minPoint(model.startPoint, q);
    model.endPoint = maxPoint(maxPoint(model.endPoint, q), point);
    model.previousPoint = point;
}

// Grows or redraws the layer begun by mouseDown. The index is checked first because the list can
// be emptied during a drag, for example by a reload, which sets m_currentIndex to -1.
void DocDrawingView::mouseDragged(QPointF location)
{
    if (DrawingInput::penIsWriting(m_pointTouchState) || m_mouseRefused)
        return;
    if (m_currentIndex < 0 || m_currentIndex >= int64_t(m_drawLayerModels.size()))
        return;
    DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
    m_currentPoint = location;
    // A stroke grows by one segment; a shape replaces its outline.
    const bool stroke = m_type == ToolPen || m_type == ToolHighlighter;
    // Taken before the switch, since drawing replaces a shape's outline and a stroke moves
    // m_previousPoint on. Later there would be no way to tell which area has to be repainted.
    const QRectF before = stroke ? QRectF(m_previousPoint, m_currentPoint).normalized()
                                 : model.drawLayer.paintBounds();
    switch (m_type) {
    case ToolPen:
    case ToolHighlighter:
        model.drawLayer.drawCurveFromPoint(m_previousPoint, m_currentPoint);
        updateBoundingBox(model, m_currentPoint);
        postPenStatus(
            1, RtPagePoint::getPagePointFromCurrentF(m_currentPoint, m_scaleValue, viewFrame()));
        // Strokes move their start on with every drag. Shapes leave it alone, so they are redrawn
        // from the point of the press.
        m_previousPoint = m_currentPoint;
        break;
    case ToolLine:
    case ToolDashedLine:
        model.drawLayer.drawDireLineFromPoint(m_previousPoint, m_currentPoint);
        break;
    case ToolArrow:
        model.drawLayer.drawArrowDireLineFromPoint(m_previousPoint, m_currentPoint);
        break;
    case ToolRectangle:
    case ToolEllipse: {
        // The size is negative on an axis dragged left or down; the rectangle keeps the press
        // point as its origin.
        const QPointF size = m_currentPoint - m_previousPoint;
        const QRectF rect(m_previousPoint.x(), m_previousPoint.y(), size.x(), size.y());
        if (m_type == ToolRectangle)
            model.drawLayer.drawRectLines(rect);
        else
            model.drawLayer.drawEllipseInRect(rect);
        break;
    }
    case ToolEraser:
        eraserDrag(location);
        break;
    case ToolNone:
        dragPicture(location);
        break;
    default:
        break;
    }
    // The eraser marks layers below itself and a picture may lie anywhere in the list, so these
    // two drags drop the cache as well.
    if (m_type == ToolEraser || m_type == ToolNone) {
        invalidateLayers();
    } else if (stroke) {
        const double w = model.drawLayer.lineWidth();
        updateTopLayer(model, before.adjusted(-w, -w, w, w));
    } else {
        // The old and new outlines are both repainted; with the new one alone, a shrinking shape
        // would leave its former edges on screen.
        updateTopLayer(model, before.united(model.drawLayer.paintBounds()));
    }
}

// Ends the gesture. Without a page, a stroke or shape stays on screen but is neither finished as a
// record nor given an id.
void DocDrawingView::mouseUp(QPointF location)
{
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    if (m_mouseRefused) {
        m_mouseRefused = false;
        return;
    }
    if (m_type == ToolNone) {
        // Only the corner grabs end here; the picture stays selected, so it can be dragged again
        // or deleted with a key.
        m_isScaleRightB = m_isScaleRightT = m_isScaleLeftB = m_isScaleLeftT = false;
        return;
    }
    if (m_currentIndex < 0 || m_currentIndex >= int64_t(m_drawLayerModels.size()))
        return;
    const auto model = m_drawLayerModels[size_t(m_currentIndex)];
    m_currentPoint = location;
    const bool hasPage = pageOfNote() != nullptr;
    switch (m_type) {
    case ToolPen:
    case ToolHighlighter:
        if (hasPage) {
            postPenStatus(
                2,
                RtPagePoint::getPagePointFromCurrentF(m_currentPoint, m_scaleValue, viewFrame()));
            // Read after postPenStatus, which may have replaced m_annoId with the id its record
            // carried once it was sent.
            setIdentifier(*model, QString::number(m_annoId));
            // The release point may lie beyond the last drag, so it is added to both ends of the
            // box.
            model->startPoint = minPoint(model->startPoint, m_currentPoint);
            model->endPoint = maxPoint(model->endPoint, m_currentPoint);
        }
        break;
    case ToolLine:
    case ToolDashedLine:
    case ToolArrow:
    case ToolRectangle:
    case ToolEllipse:
        if (hasPage)
            finishShape();
        break;
    case ToolEraser:
        eraserUp(location);
        invalidateLayers();
        return;
    default:
        break;
    }
    update(); // a finished stroke or shape stays the top layer: the cache holds
}

void DocDrawingView::mouseMoved(QPointF location)
{
    resetCursor();
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    m_penImageView->hide();
    if (m_type == ToolPointer) {
        m_pointerF = DrawingInput::sendPointer(
            m_host,
            HandOffRule,
            RtPagePoint::getPagePointFromCurrentF(location, m_scaleValue, viewFrame()));
    } else if (m_type == ToolNone && m_systemVersion != QLatin1String("10.15")
               && m_currentIndex >= 0 && m_currentIndex < int64_t(m_drawLayerModels.size())
               && m_drawLayerModels[size_t(m_currentIndex)]->type == ToolPicture) {
        const DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
        // Opposite corners resize along the same diagonal and share a cursor. The squares come
        // from the layer's box, so this works for the selected picture alone.
        if (model.getLayerTopLeftRect().contains(location)
            || model.getLayerBottomRightRect().contains(location))
            setCursorNamed(QStringLiteral("缩放"), {16, 16});
        else if (model.getLayerBottomLeftRect().contains(location)
                 || model.getLayerTopRightRect().contains(location))
            setCursorNamed(QStringLiteral("缩放2"), {16, 16});
        else
            m_currentCursor = QCursor(Qt::ArrowCursor);
        setCursor(m_currentCursor);
    }
}

void DocDrawingView::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (DrawingInput::pressKey(event->key(), m_host) == DrawingInput::KeyAction::DeleteSelection)
        deleteSelectPicture();
}

// --- records ----------------------------------------------------------------------------------

void DocDrawingView::send(RtAnnoBase *record)
{
    DrawingInput::sendRecord(m_host, record, HandOffRule);
}

// The result holds two corner points, not a corner and a size, and they are not sorted: a line
// drawn from right to left keeps its direction.
RtRectF DocDrawingView::getLineRectWithModel(const DocDrawingModel &model) const
{
    const POINT_F a
        = RtPagePoint::getPagePointFromCurrentF(model.startPoint, m_scaleValue, viewFrame());
    const POINT_F b
        = RtPagePoint::getPagePointFromCurrentF(model.endPoint, m_scaleValue, viewFrame());
    return RtRectF{a.x, a.y, b.x, b.y};
}

tagRECT DocDrawingView::getCircleRectWithModel(const DocDrawingModel &model) const
{
    const tagPOINT a
        = RtPagePoint::getPagePointFromCurrent(model.startPoint, m_scaleValue, viewFrame());
    const tagPOINT b
        = RtPagePoint::getPagePointFromCurrent(model.endPoint, m_scaleValue, viewFrame());
    return tagRECT{a.x, a.y, b.x, b.y};
}

// Completes the record startLayer prepared for the current shape. Callers must have checked
// m_currentIndex, as it is used here without a test. If no prepared record fits the tool, nothing
// is sent.
void DocDrawingView::finishShape()
{
    DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
    model.endPoint = m_currentPoint;
    std::shared_ptr<RtAnnoBase> record;
    if ((m_type == ToolLine || m_type == ToolDashedLine || m_type == ToolArrow) && m_lineF) {
        m_lineF->m_rect = getLineRectWithModel(model);
        record = m_lineF;
    } else if (m_type == ToolRectangle && m_rectF) {
        m_rectF->m_rect = getLineRectWithModel(model);
        record = m_rectF;
    } else if (m_type == ToolEllipse && m_circle) {
        m_circle->m_rect = getCircleRectWithModel(model);
        record = m_circle;
    }
    if (!record)
        return;
    // Sending comes before storing. The callback names the layer after the record's id, so when
    // the same annotation is drawn again placeModel replaces this layer instead of adding a second
    // one.
    DrawingInput::sendRecord(m_host, record.get(), HandOffRule, [&] {
        setIdentifier(model, QString::number(record->m_annoId));
    });
    if (const NotePagePtr page = pageOfNote())
        DrawingInput::storeRecord(*page, record);
}

void DocDrawingView::postLineRectAnnosWithPoint(QPointF a, QPointF b)
{
    m_previousPoint = a;
    m_currentPoint = b;
    if (!pageOfNote() || m_drawLayerModels.empty() || m_currentIndex < 0
        || m_currentIndex >= int64_t(m_drawLayerModels.size()))
        return;
    finishShape();
}

// Sends one point of a stroke as a record of its own. m_annoId ties the steps together: it is
// written into the record before sending and read back afterwards, so the next step carries the
// same id.
void DocDrawingView::postPenStatus(int step, POINT_F point)
{
    m_freePenF = std::make_shared<RtAnnoFreepenF>();
    m_freePenF->m_points = {point};
    m_freePenF->m_width = static_cast<uint8_t>(std::clamp(m_lineWidth, 0.0, 255.0));
    m_freePenF->m_color = m_colorData;
    // Step 0 becomes 1 for the begin, 1 becomes 2 for a further point, and anything else becomes 3
    // for the end.
    m_freePenF->m_step = step == 0 ? 1 : step == 1 ? 2 : 3;
    const NotePagePtr page = pageOfNote();
    // The last step is also added to the page as an annotation of the owner, so it needs its id at
    // this point and stops when there is no page.
    if (m_freePenF->m_step == 3) {
        m_freePenF->m_annoId = m_annoId;
        if (!page)
            return;
        page->addOwnerAnnotion(std::make_shared<NoteAnno>(m_freePenF));
    }
    m_freePenF->m_highlight = m_type == ToolHighlighter ? 1 : 0;
    if (!DrawingInput::reachesHost(m_host, HandOffRule))
        return;
    m_freePenF->m_annoId = m_annoId;
    DrawingInput::sendRecord(
        m_host, m_freePenF.get(), HandOffRule, [this] { m_annoId = m_freePenF->m_annoId; });
    if (page)
        page->addVxAnnotation(std::make_shared<NoteAnno>(
            VXAnnoPtr(AnnoConvert::infoWithAnnoFreePenF(m_freePenF.get()))));
}

// Feeds a stroke in by named steps instead of mouse events: "begin" starts it, "add" extends it,
// and any other word draws the last segment and ends it. A layer must already be current, as
// addLayerModelWithStatus leaves it.
void DocDrawingView::postPenAnnoF(const QString &step, QPointF point)
{
    if (m_drawLayerModels.empty() || m_currentIndex < 0
        || m_currentIndex >= int64_t(m_drawLayerModels.size()))
        return;
    DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
    // The new segment, from the last point (none at a begin), is all that changes on screen.
    const QRectF segment
        = QRectF(step == QLatin1String("begin") ? point : m_previousPoint, point).normalized();
    int s = 2;
    // The path start has to be set before the first curve, otherwise drawCurveFromPoint finds an
    // empty path and cannot use its straight segments.
    if (step == QLatin1String("begin")) {
        model.startPoint = point;
        model.previousPoint = point;
        model.drawLayer.setPathStartPoint(point);
        m_previousPoint = point;
        s = 0;
    } else {
        m_currentPoint = point;
        model.drawLayer.drawCurveFromPoint(m_previousPoint, point);
        updateBoundingBox(model, point);
        m_previousPoint = point;
        s = step == QLatin1String("add") ? 1 : 2;
    }
    postPenStatus(s, RtPagePoint::getPagePointFromCurrentF(point, m_scaleValue, viewFrame()));
    if (m_freePenF)
        setIdentifier(model, QString::number(m_freePenF->m_annoId));
    const double w = model.drawLayer.lineWidth();
    // A begin has a segment without size; the line width on each side still gives it an area to
    // repaint.
    updateTopLayer(model, segment.adjusted(-w, -w, w, w));
}

// Prepares an empty top layer for calls such as postPenAnnoF and drawLineRectEllipseFromPoint. The
// tool is switched first because that sets m_type and may reset m_currentIndex, which is pointed
// at the new layer at the end.
void DocDrawingView::addLayerModelWithStatus(long tag)
{
    changeAnnotionStatus(tag);
    QColor color = getrgbColor(m_colorData);
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(color, m_lineWidth * m_scaleValue);
    // The highlighter is made translucent through the layer's opacity here, while startLayer puts
    // the alpha into the colour. Doing both would leave a quarter of the strength.
    model->drawLayer.setOpacity(m_type == ToolHighlighter ? 0.5 : 1.0);
    model->type = m_type;
    model->startPoint = m_previousPoint;
    appendLayer(model);
    m_currentIndex = int64_t(m_drawLayerModels.size()) - 1;
}

QRectF DocDrawingView::setRectangleRect(QPointF start, QPointF end)
{
    return DrawingInput::rectangleBetween(start, end);
}

// Redraws the current shape between a and b without sending anything. Both points are kept, and
// finishShape later takes the end of the record from m_currentPoint.
void DocDrawingView::drawLineRectEllipseFromPoint(QPointF a, QPointF b)
{
    if (m_drawLayerModels.empty() || m_currentIndex < 0
        || m_currentIndex >= int64_t(m_drawLayerModels.size()))
        return;
    m_previousPoint = a;
    m_currentPoint = b;
    DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
    DocDrawingLayer &layer = model.drawLayer;
    const QRectF before = layer.paintBounds();
    switch (m_type) {
    case ToolDashedLine: {
        const qreal dash = qreal(int(m_scaleValue * 10));
        layer.setLineDashPattern({dash, dash});
        layer.drawDireLineFromPoint(a, b);
        break;
    }
    case ToolLine:
        layer.drawDireLineFromPoint(a, b);
        break;
    case ToolArrow:
        layer.drawArrowDireLineFromPoint(a, b);
        break;
    case ToolRectangle:
        layer.drawRectLines(setRectangleRect(a, b));
        break;
    case ToolEllipse:
        layer.drawEllipseInRect(setRectangleRect(a, b));
        break;
    default:
        break;
    }
    updateTopLayer(model, before.united(layer.paintBounds()));
}

// --- display ----------------------------------------------------------------------------------

qsizetype DocDrawingView::layerIndexOf(const QString &identifier) const
{
    // Gives the index when the entry still fits the list, -1 when the id is not in the map, and -2
    // when the entry points past the end or at a layer that now has another id. Only -2 calls for
    // a rebuild.
    const auto found = [&] {
        const qsizetype index = m_layerIndex.value(identifier, -1);
        return index < qsizetype(m_drawLayerModels.size())
                       && (index < 0 || m_drawLayerModels[size_t(index)]->identifier == identifier)
                   ? index
                   : -2;
    };
    qsizetype index = m_layerIndexStale ? -2 : found();
    if (index == -2) {
        // Stale: built again from the list, where the first layer of an id wins.
        m_layerIndex.clear();
        // Runs from the last layer to the first so that lower indexes overwrite higher ones: for
        // ids 7, 9, 7 the map first holds 7 at 2 and ends with 7 at 0.
        for (size_t i = m_drawLayerModels.size(); i-- > 0;)
            m_layerIndex.insert(m_drawLayerModels[i]->identifier, qsizetype(i));
        m_layerIndexStale = false;
        index = found();
    }
    return index;
}

// An append moves no other layer, so the map can be extended instead of rebuilt. An id already
// present keeps its entry, which preserves the rule that the first layer wins.
void DocDrawingView::appendLayer(const std::shared_ptr<DocDrawingModel> &model)
{
    m_drawLayerModels.push_back(model);
    if (!m_layerIndexStale && !m_layerIndex.contains(model->identifier))
        m_layerIndex.insert(model->identifier, qsizetype(m_drawLayerModels.size() - 1));
}

// Once a layer is in the list its id must change through here. Writing the field directly would
// leave the map without the new id, and a lookup would report the layer as unknown.
void DocDrawingView::setIdentifier(DocDrawingModel &model, const QString &identifier)
{
    if (model.identifier == identifier)
        return;
    model.identifier = identifier;
    m_layerIndexStale = true;
}

std::shared_ptr<DocDrawingModel> DocDrawingView::getModelById(const QString &identifier) const
{
    const qsizetype index = layerIndexOf(identifier);
    return index < 0 ? nullptr : m_drawLayerModels[size_t(index)];
}

void DocDrawingView::placeModel(const std::shared_ptr<DocDrawingModel> &model)
{
    // A redrawn annotation keeps its place in the stacking order.
    const qsizetype index = layerIndexOf(model->identifier);
    // The whole model is exchanged, so borders of the old one are gone. The map stays right
    // because the id at this index is the same.
    if (index >= 0)
        m_drawLayerModels[size_t(index)] = model;
    else
        appendLayer(model);
}

// Picks the drawing method by the annotation's type. Each method casts to the class that belongs
// to its type without checking, so a case added here must lead to a method that expects that
// class.
void DocDrawingView::drawWithAnno(const VXAnnoPtr &anno)
{
    if (!anno)
        return;
    const size_t layersBefore = m_drawLayerModels.size();
    switch (anno->type) {
    case VXAnnoType::Text:
        p_drawText(anno);
        break;
    case VXAnnoType::Circle:
    case VXAnnoType::CircleF:
        p_drawCircleF(anno);
        break;
    case VXAnnoType::FreepenF:
        p_drawFreePenF(anno);
        break;
    case VXAnnoType::TextF:
        p_drawTextF(anno);
        break;
    case VXAnnoType::LineF:
        p_drawLineF(anno);
        break;
    case VXAnnoType::RectF:
        p_drawRectF(anno);
        break;
    case VXAnnoType::PointF:
        p_drawPointF(anno);
        return; // the pointer marker is a view of its own: no layer changed
    case VXAnnoType::Pic:
        p_drawPIC(anno);
        break;
    default:
        return;
    }
    // A new top layer, or the top one grown or replaced, leaves the cached layers as they are;
    // any other change paints them again.
    const size_t layersAfter = m_drawLayerModels.size();
    // Looked up after drawing. An annotation that could not be drawn and has no layer gives null
    // here and takes the full repaint.
    const auto layer = getModelById(QString::number(anno->annoId));
    if (layer && layersAfter > 0 && m_drawLayerModels.back() == layer
        && (layersAfter == layersBefore || layersAfter == layersBefore + 1))
        update();
    else
        invalidateLayers();
}

// The position is converted to view coordinates, the size only scaled. Coordinates that fail
// isDrawable leave any layer with this id as it was.
void DocDrawingView::p_drawRectF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoRect &>(*anno);
    if (!RtPagePoint::isDrawable(m.rect))
        return;
    const QPointF v = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.rect.x()), float(m.rect.y())}, m_scaleValue, viewFrame());
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(getrgbColor(uint32_t(m.color)), m.lineSize * m_scaleValue);
    model->identifier = QString::number(m.annoId);
    model->type = ToolRectangle;
    model->startPoint = v;
    // Page y grows downwards and view y upwards, so the height is subtracted. With v = (20, 300),
    // a 100 × 50 rectangle at scale 2 ends at (220, 200).
    model->endPoint = v + QPointF(m.rect.width() * m_scaleValue, -m.rect.height() * m_scaleValue);
    model->drawLayer.drawRectLines(model->getLayerRect());
    placeModel(model);
}

void DocDrawingView::p_drawCircleF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoRect &>(*anno);
    if (!RtPagePoint::isDrawable(m.rect))
        return;
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(getrgbColor(uint32_t(m.color)), m.lineSize * m_scaleValue);
    model->identifier = QString::number(m.annoId);
    model->type = ToolEllipse;
    const double w = m.rect.width() * m_scaleValue, h = m.rect.height() * m_scaleValue;
    // Circle carries whole page coordinates and goes through the integer conversion, CircleF
    // through the float one. The layer's box is built alike in both cases: it starts at the upper
    // left and has a negative height.
    if (m.type == VXAnnoType::Circle) {
        const QPointF v = RtPagePoint::getCurrentPointFromPagePoint(
            tagPOINT{int32_t(m.rect.x()), int32_t(m.rect.y())}, m_scaleValue, viewFrame());
        model->startPoint = v;
        model->endPoint = v + QPointF(w, -h);
        model->drawLayer.drawEllipseInRect(QRectF(v.x(), v.y() - h, w, h));
    } else {
        const QPointF v = RtPagePoint::getCurrentPointFromPagePointf(
            POINT_F{float(m.rect.x()), float(m.rect.y())}, m_scaleValue, viewFrame());
        model->startPoint = v;
        model->endPoint = v + QPointF(w, -h);
        model->drawLayer.drawEllipseInRect(model->getLayerRect());
    }
    placeModel(model);
}

void DocDrawingView::p_drawLineF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoLine &>(*anno);
    // Both ends and the type are checked before a model exists, so a line with an unknown type
    // leaves the list unchanged.
    if (!RtPagePoint::isDrawable(m.startPoint) || !RtPagePoint::isDrawable(m.endPoint)
        || m.lineType > 2)
        return;
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(getrgbColor(uint32_t(m.color)), m.lineSize * m_scaleValue);
    model->identifier = QString::number(m.annoId);
    model->startPoint = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.startPoint.x()), float(m.startPoint.y())}, m_scaleValue, viewFrame());
    model->endPoint = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.endPoint.x()), float(m.endPoint.y())}, m_scaleValue, viewFrame());
    if (m.lineType == 0) {
        model->type = ToolLine;
        model->drawLayer.drawDireLineFromPoint(model->startPoint, model->endPoint);
    } else if (m.lineType == 1) {
        model->type = ToolDashedLine;
        const qreal dash = qreal(int(m_scaleValue * 10));
        model->drawLayer.setLineDashPattern({dash, dash});
        model->drawLayer.drawDireLineFromPoint(model->startPoint, model->endPoint);
    } else {
        model->type = ToolArrow;
        model->drawLayer.drawArrowDireLineFromPoint(model->startPoint, model->endPoint);
    }
    placeModel(model);
}

void DocDrawingView::p_drawFreePenF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoFreepenF &>(*anno);
    // All points are checked before the first is drawn; otherwise a bad one in the middle would
    // leave a known stroke half extended.
    for (const QPointF &p : m.points) {
        if (!RtPagePoint::isDrawable(p))
            return;
    }
    const QString id = QString::number(m.annoId);
    const auto toView = [this](QPointF p) {
        return RtPagePoint::getCurrentPointFromPagePointf(
            POINT_F{float(p.x()), float(p.y())}, m_scaleValue, viewFrame());
    };
    const auto existing = getModelById(id);
    // Step 1 begins the stroke anew and replaces a layer with the same id. A later step whose
    // stroke is not known here also builds a layer, starting at its own first point.
    if (existing && m.stepType != 1) {
        // A later step of a known stroke grows its layer in place.
        for (const QPointF &p : m.points) {
            const QPointF q = toView(p);
            // previousPoint is where the path ended, so the curve joins on as a straight segment.
            // updateBoundingBox then moves it to q for the next point.
            existing->drawLayer.drawCurveFromPoint(existing->previousPoint, q);
            updateBoundingBox(*existing, q);
        }
        return;
    }
    QColor color = getrgbColor(uint32_t(m.color));
    if (m.isHighLight)
        color.setAlphaF(0.5f);
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(color, m.lineSize * m_scaleValue);
    model->identifier = id;
    model->type = m.isHighLight ? ToolHighlighter : ToolPen;
    bool first = true;
    for (const QPointF &p : m.points) {
        const QPointF q = toView(p);
        // The first point draws nothing: it sets the path's start, the box's start and the point
        // from which the second one draws.
        if (first) {
            model->startPoint = q;
            model->drawLayer.setPathStartPoint(q);
            model->previousPoint = q;
            first = false;
            continue;
        }
        model->drawLayer.drawCurveFromPoint(model->previousPoint, q);
        updateBoundingBox(*model, q);
    }
    placeModel(model);
}

void DocDrawingView::p_drawPointF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoPoint &>(*anno);
    if (!RtPagePoint::isDrawable(m.point))
        return;
    const QPointF v = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.point.x()), float(m.point.y())}, m_scaleValue, viewFrame());
    DrawingInput::showPointerMarker(m_pointerView, this, v);
}

void DocDrawingView::p_drawPIC(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoPic &>(*anno);
    if (!RtPagePoint::isDrawable(m.rect))
        return;
    const QPointF v = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.rect.x()), float(m.rect.y())}, m_scaleValue, viewFrame());
    const double w = m.rect.width() * m_scaleValue, h = m.rect.height() * m_scaleValue;
    // Unlike the shapes, a picture keeps a positive size with its origin at the lower left: v =
    // (20, 300) with w = 200 and h = 100 gives (20, 200, 200, 100).
    const QRectF rect(v.x(), v.y() - h, w, h);
    const QString id = QString::number(m.annoId);
    // A known picture is moved or resized in place, without reading its file again.
    if (const auto existing = getModelById(id)) {
        existing->drawLayer.resetImageRect(rect);
        existing->startPoint = rect.topLeft();
        existing->endPoint = rect.topLeft() + QPointF(w, h);
        // resetImageRect drops the focus border, so the selected picture gets a new one. The start
        // and end points must already be updated, as getLayerRect is built from them.
        if (m_currentIndex >= 0 && m_currentIndex < int64_t(m_drawLayerModels.size())
            && m_drawLayerModels[size_t(m_currentIndex)] == existing)
            existing->drawLayer.focusImageRect(existing->getLayerRect(), m_scaleValue);
        return;
    }
    const QImage image = PictureCache::readImage(PictureCache::fileForAddress(m.url));
    if (image.isNull())
        return; // the document view fetches the picture and draws it again
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(Qt::transparent, m_scaleValue);
    model->identifier = id;
    model->type = ToolPicture;
    model->drawLayer.drawImage(image, rect);
    model->startPoint = rect.topLeft();
    model->endPoint = rect.topLeft() + QPointF(w, h);
    // The id is known to be missing from the list at this point, so the picture goes on top
    // without another lookup.
    appendLayer(model);
}

void DocDrawingView::p_drawText(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoText &>(*anno);
    if (!RtPagePoint::isDrawable(m.rect))
        return;
    const QPointF v = RtPagePoint::getCurrentPointFromPagePoint(
        tagPOINT{int32_t(m.rect.x()), int32_t(m.rect.y())}, m_scaleValue, viewFrame());
    drawTextModel(m.annoId, m.text, v, m.fontSize, m.color, false);
}

void DocDrawingView::p_drawTextF(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoTextF &>(*anno);
    // A font size that is not finite is turned away here, before it could reach the rounding and
    // the height sums in drawTextModel.
    if (!RtPagePoint::isDrawable(m.rect) || !std::isfinite(m.fontSize))
        return;
    const QPointF v = RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(m.rect.x()), float(m.rect.y())}, m_scaleValue, viewFrame());
    drawTextModel(m.annoId, m.text, v, m.fontSize, m.color, true);
}

// Shared by both text kinds: measures the text, hangs its box below v, the upper left corner, and
// places the layer. floatText decides whether empty lines take up height.
void DocDrawingView::drawTextModel(
    int64_t id, const QString &text, QPointF v, double fontSize, int32_t color, bool floatText)
{
    const double size = fontSize * m_scaleValue;
    QFont font = FontMapping::font(QStringLiteral("SimSun"), 12);
    // The size is cut to 4096 before rounding, so a huge value cannot overflow the int, and raised
    // to at least 1, as Qt does not accept a pixel size of 0.
    if (size > 0)
        font.setPixelSize(std::max(1, int(std::lround(std::min(size, 4096.0)))));
    // Width: the text without its last character (the committed text's "\n").
    DrawingWordTool measure;
    measure.setFont(font);
    measure.setFonSize(size);
    // "ab\n" is measured as "ab". The lower bound keeps an empty text from asking for -1
    // characters, which QString::left would take as the whole string.
    measure.setDrawStr(text.left(std::max<qsizetype>(0, text.size() - 1)));
    measure.calculateLineWidthAndHeight();
    const double width = measure.lineMaxWidth();
    double height = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // With floatText an empty line adds the average height so far. For "a\n\nb\n" at size 20 the
    // sum goes 20, 40, 60, 80; without floatText the two empty parts add nothing and it ends at
    // 40.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            height += size;
        else if (floatText)
            // An empty first line has no lines before it: it counts one line's height.
            height += i == 0 ? size : height / double(i);
    }
    auto model = std::make_shared<DocDrawingModel>();
    model->drawLayer = newLayer(Qt::transparent, m_scaleValue);
    model->identifier = QString::number(id);
    model->type = ToolText;
    model->startPoint = QPointF(v.x(), v.y() - height);
    model->endPoint = QPointF(v.x() + width, v.y());
    model->drawLayer.drawTextInRect(
        model->getLayerRect(), text, font, getrgbColor(uint32_t(color)), size);
    placeModel(model);
}

// Throws the layers away and draws them again from the page's store, for this view and, where the
// host has another view for the document, for that one too. Without a page the view simply ends up
// empty.
void DocDrawingView::reloadPageInfo()
{
    removeAllNote();
    removePointerView();
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    DocDrawingView *thumb = nullptr;
    if (m_host && m_noteInfo->doc())
        thumb = m_host->getCustomDrawingViewdocId(m_noteInfo->doc()->m_docId);
    const auto elements = page->annosArray(); // a copy: drawing may not change the store
    for (const auto &element : elements) {
        const auto entries = page->entries(element);
        if (entries.empty())
            continue;
        const VXAnnoPtr model = entries.front()->vxAnnoBase();
        drawWithAnno(model);
        // The other view is not emptied here; annotations it already shows are found by id and
        // replaced or updated.
        if (thumb && thumb != this)
            thumb->drawWithAnno(model);
    }
    invalidateLayers();
}

void DocDrawingView::removeAllNote()
{
    m_drawLayerModels.clear();
    // An empty map matches the empty list, so it counts as up to date and the next lookup needs no
    // rebuild.
    m_layerIndex.clear();
    m_layerIndexStale = false;
    m_currentIndex = -1;
    invalidateLayers();
}

void DocDrawingView::removeToolArray(const QString &identifier)
{
    std::erase_if(m_drawLayerModels,
                  [&](const auto &model) { return model->identifier == identifier; });
    // Removing a layer shifts the ones above it, so their indexes in the map no longer hold.
    m_layerIndexStale = true;
    invalidateLayers();
}

// Focuses an annotation only if it is the top layer, as one just added would be; otherwise the
// present selection stays.
void DocDrawingView::selectMyAnno(const VXAnnoPtr &anno)
{
    if (!anno || m_drawLayerModels.empty()
        || m_drawLayerModels.back()->identifier != QString::number(anno->annoId))
        return;
    // The former focus goes first. If the top layer was itself selected, it loses its border here
    // and gets a fresh one below.
    if (m_currentIndex >= 0 && m_currentIndex < int64_t(m_drawLayerModels.size())) {
        m_drawLayerModels[size_t(m_currentIndex)]->drawLayer.focusImageRect(QRectF(), m_scaleValue);
        m_currentIndex = -1;
    }
    DocDrawingModel &last = *m_drawLayerModels.back();
    last.drawLayer.focusImageRect(last.getLayerRect(), m_scaleValue);
    m_currentIndex = int64_t(m_drawLayerModels.size()) - 1;
    invalidateLayers();
}

void DocDrawingView::removePointerView()
{
    DrawingInput::removePointerMarker(m_pointerView);
}

void DocDrawingView::removepointerAnno()
{
    const NotePagePtr page = pageOfNote();
    if (!m_pointerF || !page || !m_host)
        return;
    DrawingInput::removePointerRecords(*m_host, *page, libraryDocId(), m_scaleValue, viewFrame());
}

QColor DocDrawingView::getEraserColor() const
{
    return DrawingInput::eraserColor();
}

// Tag 7, the eraser's, just switches the tool, without the clean-up changeAnnotionStatus does.
// Every other tag clears the whole page, so a wrong value here costs its annotations.
void DocDrawingView::cleanOrEraserAnno(int tag)
{
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    if (tag == 7) {
        m_type = ToolEraser;
        return;
    }
    DrawingInput::clearPage(m_host, *page, libraryDocId());
    removeAllNote();
}

RtAnnoBase *DocDrawingView::libraryRecordWithId(int64_t id, int32_t code) const
{
    return DrawingInput::libraryRecord(pageOfNote(), id, code);
}

// Accepts a null record, so the results of a lookup or hit test can be passed on without a check.
void DocDrawingView::removeRecordFromRoom(RtAnnoBase *record)
{
    const NotePagePtr page = pageOfNote();
    if (record && page)
        DrawingInput::removeRecord(m_host, *page, libraryDocId(), record);
}

// Marks what the eraser's rectangle covers at this moment. The current layer must be the eraser
// layer that startLayer made.
void DocDrawingView::eraserDrag(QPointF location)
{
    DocDrawingModel &eraser = *m_drawLayerModels[size_t(m_currentIndex)];
    eraser.endPoint = location;
    const QRectF area = eraser.getLayerRect();
    for (const auto &model : m_drawLayerModels) {
        if (model->type == ToolEraser)
            continue;
        const QRectF rect = model->getLayerRect();
        // Decided anew for each layer at each drag, so a layer the rectangle no longer covers
        // loses its border. Pictures are not marked.
        if (model->type != ToolPicture && contains(area, rect))
            model->drawLayer.drawBorderRect(rect);
        else
            model->drawLayer.drawBorderRect(QRectF());
    }
    eraser.drawLayer.drawRectLines(area);
}

// A drag removes the layers whose boxes lie wholly inside the rectangle, along with their records;
// a click asks the page which record is under the point. The eraser's own layer goes in both
// cases.
void DocDrawingView::eraserUp(QPointF location)
{
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    DocDrawingModel &eraser = *m_drawLayerModels[size_t(m_currentIndex)];
    eraser.endPoint = location;
    const QRectF area = eraser.getLayerRect();
    std::vector<std::shared_ptr<DocDrawingModel>> erased;
    const bool click = area.width() == 0 && area.height() == 0;
    for (auto it = m_drawLayerModels.rbegin(); it != m_drawLayerModels.rend(); ++it) {
        const auto &model = *it;
        if (model->type == ToolEraser)
            continue;
        if (click) {
            // The page is tested with exact coordinates first, and with whole ones only if that
            // finds nothing. The loop ends after this one test, so a click removes at most one
            // record.
            RtAnnoBase *hit = PageHitTest::annoAtPointF(
                page->page(),
                RtPagePoint::getPagePointFromCurrentF(location, m_scaleValue, viewFrame()));
            if (!hit)
                hit = PageHitTest::annoAtPoint(
                    page->page(),
                    RtPagePoint::getPagePointFromCurrent(location, m_scaleValue, viewFrame()));
            removeRecordFromRoom(hit);
            break;
        }
        if (contains(area, model->getLayerRect())) {
            // Only noted for now: taking layers out of the list inside the loop would invalidate
            // the iterator it runs on.
            erased.push_back(model);
            bool isNumber = false;
            const int64_t id = model->identifier.toLongLong(&isNumber);
            // A layer without a numeric id, such as one that was not sent, has no record to look
            // up and just leaves the list.
            if (isNumber)
                removeRecordFromRoom(libraryRecordWithId(id));
        }
    }
    std::erase_if(m_drawLayerModels, [&](const auto &model) {
        return model->type == ToolEraser
               || std::find(erased.begin(), erased.end(), model) != erased.end();
    });
    m_layerIndexStale = true;
    // Takes away the marks eraserDrag left on layers that stay.
    for (const auto &model : m_drawLayerModels)
        model->drawLayer.drawBorderRect(QRectF());
    // Makes the top layer current, or gives -1 when the list is empty.
    m_currentIndex = int64_t(m_drawLayerModels.size()) - 1;
}

// --- pictures ---------------------------------------------------------------------------------

void DocDrawingView::selectPicture()
{
    // Selects the picture under the press point, or clears the selection if there is none, and
    // repeats the result in the document's other view if there is one.
    if (!DrawingInput::pageBound(m_noteInfo))
        return;
    DocDrawingView *thumb
        = m_host ? m_host->getCustomDrawingViewdocId(m_noteInfo->doc()->m_docId) : nullptr;
    if (thumb == this)
        thumb = nullptr;
    int64_t hit = -1;
    // Searches from the top, so of two overlapping pictures the visible one is chosen. The select
    // box is wider than the picture, which lets the outer parts of the corner squares be grabbed
    // too.
    for (int64_t i = int64_t(m_drawLayerModels.size()) - 1; i >= 0; --i) {
        const DocDrawingModel &model = *m_drawLayerModels[size_t(i)];
        if (model.type == ToolPicture
            && positive(model.getSelectRect()).contains(m_previousPoint)) {
            hit = i;
            break;
        }
    }
    // Removes the focus from pictures except the one at index keep; -1 fits no index and clears
    // them all.
    const auto clearOthers = [](DocDrawingView &view, int64_t keep) {
        for (size_t i = 0; i < view.m_drawLayerModels.size(); ++i) {
            if (view.m_drawLayerModels[i]->type == ToolPicture && int64_t(i) != keep)
                view.m_drawLayerModels[i]->drawLayer.focusImageRect(QRectF(), view.m_scaleValue);
        }
        view.invalidateLayers();
    };
    if (hit < 0) {
        clearOthers(*this, -1);
        m_currentIndex = -1;
        if (thumb) {
            clearOthers(*thumb, -1);
            thumb->m_currentIndex = -1;
        }
        return;
    }
    DocDrawingModel &model = *m_drawLayerModels[size_t(hit)];
    model.drawLayer.focusImageRect(model.getLayerRect(), m_scaleValue);
    m_currentIndex = hit;
    if (thumb) {
        thumb->m_currentIndex = hit;
        // The other view is expected to hold the same layers in the same order but may have fewer,
        // so the index is tested before it is used there.
        if (hit < int64_t(thumb->m_drawLayerModels.size())) {
            DocDrawingModel &copy = *thumb->m_drawLayerModels[size_t(hit)];
            copy.drawLayer.focusImageRect(copy.getLayerRect(), thumb->m_scaleValue);
        }
        clearOthers(*thumb, thumb->m_currentIndex);
    }
    clearOthers(*this, hit);
    const QPointF p = m_previousPoint;
    // The corner under the press is remembered until mouseUp, so a resize goes on with the same
    // corner after the mouse has left its square.
    m_isScaleRightT = model.getLayerTopRightRect().contains(p);
    m_isScaleLeftT = model.getLayerTopLeftRect().contains(p);
    m_isScaleRightB = model.getLayerBottomRightRect().contains(p);
    m_isScaleLeftB = model.getLayerBottomLeftRect().contains(p);
    m_selectRect = model.getLayerRect();
    bool isNumber = false;
    const int64_t id = model.identifier.toLongLong(&isNumber);
    // The record is requested with the PicF code, which is what makes the cast fit. Without one
    // m_picF is null and dragPicture does nothing.
    m_picF
        = isNumber ? static_cast<RtAnnoPicF *>(libraryRecordWithId(id, AnnoType::PicF)) : nullptr;
}

// Writes the new rectangle into the picture's record and sends the change. The layer is not moved
// here: p_drawPIC does that when the picture is drawn again under its id.
void DocDrawingView::dragPicture(QPointF p)
{
    if (m_currentIndex < 0 || m_currentIndex >= int64_t(m_drawLayerModels.size()) || !m_picF)
        return;
    DocDrawingModel &model = *m_drawLayerModels[size_t(m_currentIndex)];
    if (model.type != ToolPicture)
        return;
    // Corner squares may overlap on a small picture: a resize by the right edge comes first, and
    // on each side the bottom corner before the top one.
    using DrawingInput::GrabZone;
    using DrawingInput::PictureSizing;
    // With no corner held the zone is Content and the picture is moved as a whole.
    const GrabZone zone = m_isScaleRightB   ? GrabZone::RightBottom
                          : m_isScaleRightT ? GrabZone::RightTop
                          : m_isScaleLeftB  ? GrabZone::LeftBottom
                          : m_isScaleLeftT  ? GrabZone::LeftTop
                                            : GrabZone::Content;
    const PictureSizing sizing = zone == GrabZone::RightBottom || zone == GrabZone::RightTop
                                     ? PictureSizing::ByRightEdge
                                 : zone == GrabZone::Content ? PictureSizing::Move
                                                             : PictureSizing::ByLeftEdge;
    const QRectF dragged = DrawingInput::draggedPicture(
        sizing, model.getLayerRect(), m_lastLocation, p, viewFrame());
    m_picF->m_rect
        = DrawingInput::draggedPictureRect(zone, dragged, m_selectRect, m_scaleValue, viewFrame());
    const uint32_t pageId = m_currentPage ? m_currentPage->pageid() : pageOfNote()->pageid();
    DrawingInput::sendPictureChange(m_host, m_picF, libraryDocId(), pageId, m_noteInfo.get());
    // Set last: draggedPicture above needs the previous location beside the new one, and the next
    // drag starts from here.
    m_lastLocation = p;
}

// Removes the selected picture with its record. If the current layer is not a picture nothing is
// removed, but the top layer still becomes the current one.
void DocDrawingView::deleteSelectPicture()
{
    if (!pageOfNote() || m_currentIndex < 0)
        return;
    if (m_currentIndex < int64_t(m_drawLayerModels.size())
        && m_drawLayerModels[size_t(m_currentIndex)]->type == ToolPicture) {
        const auto model = m_drawLayerModels[size_t(m_currentIndex)];
        bool isNumber = false;
        const int64_t id = model->identifier.toLongLong(&isNumber);
        if (isNumber)
            removeRecordFromRoom(libraryRecordWithId(id));
        m_drawLayerModels.erase(m_drawLayerModels.begin() + long(m_currentIndex));
        m_layerIndexStale = true;
        // Forgets the record that was just removed, so that a later drag does not write to it.
        if (m_picF && m_picF->m_annoId == id)
            m_picF = nullptr;
    }
    m_currentIndex = int64_t(m_drawLayerModels.size()) - 1;
    invalidateLayers();
}

// --- text -------------------------------------------------------------------------------------

void DocDrawingView::openTextBox(QPointF p)
{
    // A press while the box holds text commits that text and opens no new box; it takes another
    // press to begin the next text.
    if (m_textBox.hasText()) {
        commitText();
        return;
    }
    m_textBox.open(this,
                   p,
                   m_scaleValue,
                   FontMapping::font(QStringLiteral("SimSun"), 12),
                   m_fontSize,
                   getrgbColor(m_colorData));
    m_textBox.inputView()->installEventFilter(this);
    // A fresh record for each opened box. addTextAnnotation fills this one, so an earlier text's
    // record is not written over.
    m_textF = std::make_shared<RtAnnoTextF>();
}

bool DocDrawingView::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void DocDrawingView::clearInputView()
{
    m_textBox.clear();
}

void DocDrawingView::commitText()
{
    if (m_textBox.layOutLines(width(), false))
        addTextAnnotation();
}

QString DocDrawingView::getBreaklineString() const
{
    return m_textBox.breaklineString();
}

// Fills the record from the text box, sends it, stores it on the page and draws it. The box is
// cleared last, as its content is needed until the record is filled.
void DocDrawingView::addTextAnnotation()
{
    if (!m_textF
        || !m_textBox.fillRecord(*m_textF, m_colorData, m_fontSize, m_scaleValue, viewFrame()))
        return;
    send(m_textF.get());
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    // Draws the form storeRecord returns, so a text typed here is laid out by the same code as a
    // received one. This bypasses drawWithAnno, hence the repaint request below.
    p_drawTextF(DrawingInput::storeRecord(*page, m_textF));
    clearInputView();
    invalidateLayers();
}

// --- painting ---------------------------------------------------------------------------------

void DocDrawingView::paintLayers(QPainter &painter) const
{
    // Draws the layers afresh without the cache, so the output is as sharp as the given painter
    // allows.
    paintLayerRange(painter, 0, m_drawLayerModels.size());
}

// Paints the layers from first up to but not including last; a range that reaches past the list is
// cut short.
void DocDrawingView::paintLayerRange(QPainter &painter, size_t first, size_t last) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Turns the widget's y axis upwards: in a view 200 high, y = 50 lands 150 from the top.
    // Pictures and texts are turned back in their own sublayers.
    painter.translate(0, height());
    painter.scale(1, -1);
    for (size_t i = first; i < last && i < m_drawLayerModels.size(); ++i)
        m_drawLayerModels[i]->drawLayer.paint(painter);
    painter.restore();
}

// Needed after a removal or a change to a layer below the top one; update() alone would show the
// old cached image again.
void DocDrawingView::invalidateLayers()
{
    m_layerCacheValid = false;
    update();
}

void DocDrawingView::updateTopLayer(const DocDrawingModel &model, const QRectF &area)
{
    if (m_drawLayerModels.empty() || m_drawLayerModels.back().get() != &model) {
        invalidateLayers(); // a layer under the top one changed
        return;
    }
    // View coordinates (y upwards) to the widget's, with a margin for joins and antialiasing.
    const QRectF r = area.normalized().adjusted(-2, -2, 2, 2);
    // In a view 200 high an area from y = 40 to 60 grows to 38 to 62 and becomes y = 138 with
    // height 24. toAlignedRect rounds outwards, so pixels partly covered are repainted too.
    update(QRectF(r.x(), height() - r.bottom(), r.width(), r.height()).toAlignedRect());
}

void DocDrawingView::paintEvent(QPaintEvent *event)
{
    // Every layer but the top one comes from the cache; the top one (the stroke being drawn, or
    // the annotation just received) is painted over it.
    const size_t count = m_drawLayerModels.size();
    const size_t below = count > 0 ? count - 1 : 0;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Rebuilt from nothing when it was dropped, when the size or pixel ratio changed, or when the
    // list shrank so far that the top layer is already part of the image, from which it cannot be
    // taken out.
    if (!m_layerCacheValid || below < m_cachedLayers || m_layerCache.size() != pixels
        || m_layerCache.devicePixelRatio() != ratio) {
        // The image is sized in device pixels: a 400 × 300 view at ratio 1.5 needs 600 × 450. With
        // the ratio set on it, paintLayerRange can draw in the same coordinates as on the widget.
        m_layerCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layerCache.setDevicePixelRatio(ratio);
        // A new QImage has undefined pixels, so it must be cleared before layers are painted over
        // it.
        m_layerCache.fill(Qt::transparent);
        m_cachedLayers = 0;
        m_layerCacheValid = true;
    }
    // With five layers the cache holds four; when a sixth arrives, the fifth alone is painted on
    // top of the image instead of all five again.
    if (below > m_cachedLayers) {
        // Layers that have left the top since are added to the cache.
        QPainter cache(&m_layerCache);
        paintLayerRange(cache, m_cachedLayers, below);
        m_cachedLayers = below;
    }
    QPainter painter(this);
    const QRect area = event->rect();
    // Copies just the area to be repainted. The source rectangle is in the image's own pixels,
    // hence the factor, while the target is in widget coordinates.
    if (m_cachedLayers > 0)
        painter.drawImage(
            area,
            m_layerCache,
            QRectF(
                area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    paintLayerRange(painter, below, count);
}

void DocDrawingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const auto &model : m_drawLayerModels)
        model->drawLayer.setFrame(viewFrame());
    // Layer positions were computed from the old view frame, so they are rebuilt from the page.
    // This also resets m_currentIndex, and a stroke or shape being dragged at that moment is not
    // continued.
    reloadPageInfo();
}
