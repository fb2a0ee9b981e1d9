/*
 * Shows the annotations of a note page and turns mouse input into new ones. A received model
 * enters through drawWithAnno, becomes a drawing tool filed under its annotation id, and is
 * usually painted into a cache image; paintView shows that image with the unfinished tools on top.
 * Mouse presses, drags and releases build a record and a live tool side by side, then send the
 * record and store it on the page. After a change of scale or page content, the tools are refitted
 * first and the cache is then repainted from them. Apart from texts, tools use view coordinates
 * with y pointing up.
 */
#include "whiteboard/CustomDrawingView.h"

#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/FreePenView.h"
#include "whiteboard/PageHitTest.h"
#include "whiteboard/PictureCache.h"
#include "whiteboard/RtPagePoint.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A whole number for a coordinate; received coordinates may be anything.
int32_t truncated(double v)
{
    // NaN and infinity become 0, and the clamp keeps the rest inside the range of int32_t, since
    // casting a larger double is undefined: 3e9 becomes 2000000000.
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(v, -2.0e9, 2.0e9));
}

// The point is in the rectangle: x on or right of its left edge and left of its right edge, y on
// or above its bottom edge and below its top edge (y upwards). An empty rectangle holds nothing.
bool holds(const QRectF &r, QPointF p)
{
    return r.width() > 0 && r.height() > 0 && p.x() >= r.x() && p.x() < r.x() + r.width()
           && p.y() >= r.y() && p.y() < r.y() + r.height();
}

// Gives an empty rectangle for a null tool or one of another kind; holds then answers false, so a
// picture without a tool cannot be hit.
QRectF toolRectangle(const CustomDrawingView::ToolPtr &tool)
{
    const auto *rect = dynamic_cast<const DrawingRectangleTool *>(tool.get());
    return rect ? rect->rectangle() : QRectF();
}

// Gate before a model is drawn: its coordinates must pass RtPagePoint::isDrawable. The type code
// alone selects the cast, so it must agree with the model's class. One bad point rejects a whole
// stroke, a stroke without points passes, and kinds not listed pass unchecked.
bool drawable(const VXAnnoBase &m)
{
    switch (m.type) {
    case VXAnnoType::Text:
    case VXAnnoType::TextF:
        return RtPagePoint::isDrawable(m.type == VXAnnoType::Text
                                           ? static_cast<const VXAnnoText &>(m).rect.topLeft()
                                           : static_cast<const VXAnnoTextF &>(m).rect.topLeft());
    case VXAnnoType::Circle:
    case VXAnnoType::Rect:
    case VXAnnoType::RectF:
    case VXAnnoType::CircleF:
        return RtPagePoint::isDrawable(static_cast<const VXAnnoRect &>(m).rect);
    case VXAnnoType::Line:
    case VXAnnoType::LineF: {
        const auto &l = static_cast<const VXAnnoLine &>(m);
        return RtPagePoint::isDrawable(l.startPoint) && RtPagePoint::isDrawable(l.endPoint);
    }
    case VXAnnoType::Point:
    case VXAnnoType::PointF:
        return RtPagePoint::isDrawable(static_cast<const VXAnnoPoint &>(m).point);
    case VXAnnoType::Freepen:
    case VXAnnoType::FreepenEx:
    case VXAnnoType::FreepenF:
        return std::all_of(static_cast<const VXAnnoFreepen &>(m).points.cbegin(),
                           static_cast<const VXAnnoFreepen &>(m).points.cend(),
                           [](QPointF p) { return RtPagePoint::isDrawable(p); });
    case VXAnnoType::Pic:
        return RtPagePoint::isDrawable(static_cast<const VXAnnoPic &>(m).rect);
    default:
        return true;
    }
}

// The box of a record's points: smallest and largest x and y; false without points.
template<typename Point>
bool pointBox(const std::vector<Point> &points, QRectF &box)
{
    // The caller's box is left untouched here, so it may be read only when the answer is true.
    if (points.empty())
        return false;
    // Starts from the first point rather than from zero; otherwise a stroke that lies away from
    // the origin would get a box stretched to it.
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const Point &p : points) {
        l = std::min<double>(l, p.x);
        r = std::max<double>(r, p.x);
        t = std::min<double>(t, p.y);
        b = std::max<double>(b, p.y);
    }
    box = QRectF(QPointF(l, t), QPointF(r, b));
    return true;
}

// A record's two corners as stored: left, top, right, bottom, in the order the record keeps them.
QRectF corners(const RtRectF &r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

QRectF corners(const tagRECT &r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

} // namespace

// The geometry is set first, because both the label's position and the size of the cache image are
// read from it. Strong focus lets the view take key presses after a click or by tabbing.
CustomDrawingView::CustomDrawingView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_penImageView = new QLabel(this);
    m_penImageView->setGeometry(0, height() - 25, 25, 25);
    m_penImageView->hide();
    resetDrawingViewFrame();
}

CustomDrawingView::~CustomDrawingView() = default;

// --- conversions ------------------------------------------------------------------------------

QPointF CustomDrawingView::intPoint(QPointF pagePoint) const
{
    // Used for the integer record kinds: the fraction is cut off before scaling, so 10.7 counts as
    // 10 at any scale.
    return RtPagePoint::getCurrentPointFromPagePoint(
        tagPOINT{truncated(pagePoint.x()), truncated(pagePoint.y())}, m_scaleValue, viewFrame());
}

QPointF CustomDrawingView::floatPoint(QPointF pagePoint) const
{
    // Used for the float record kinds, which keep their fraction; the result holds only for the
    // current scale and view frame.
    return RtPagePoint::getCurrentPointFromPagePointf(
        POINT_F{float(pagePoint.x()), float(pagePoint.y())}, m_scaleValue, viewFrame());
}

POINT_F CustomDrawingView::pagePointF(QPointF p) const
{
    return RtPagePoint::getPagePointFromCurrentF(p, m_scaleValue, viewFrame());
}

tagPOINT CustomDrawingView::pagePoint(QPointF p) const
{
    return RtPagePoint::getPagePointFromCurrent(p, m_scaleValue, viewFrame());
}

QColor CustomDrawingView::GetrgbColor(uint32_t color)
{
    return DrawingInput::rgbColor(color);
}

RtPage *CustomDrawingView::libraryPage() const
{
    // The answer may be null, either without a note page or when that page has no library page, so
    // callers test it or check the binding first.
    const NotePagePtr page = pageOfNote();
    return page ? page->page() : nullptr;
}

// --- tool array -------------------------------------------------------------------------------

void CustomDrawingView::resetToolArray(const QString &key, ToolPtr tool)
{
    // m_toolDic keeps the tools in order and m_toolIndex maps a key to its position there, so the
    // two must change together. A known key keeps its position and only its tool is replaced.
    if (const auto it = m_toolIndex.constFind(key); it != m_toolIndex.cend()) {
        m_toolDic[*it].second = std::move(tool);
        return;
    }
    // The index is taken before the append, when the size equals the new entry's position: with
    // three entries the new one gets 3.
    m_toolIndex.insert(key, m_toolDic.size());
    m_toolDic.emplace_back(key, std::move(tool));
}

void CustomDrawingView::removeToolArray(const QString &key)
{
    const auto it = m_toolIndex.constFind(key);
    if (it == m_toolIndex.cend())
        return;
    // Erasing moves the later entries down by one, so their stored positions are stale and the
    // index is rebuilt: removing position 1 of 4 moves 2 and 3 to 1 and 2. The iterator is read
    // here because clear ends its validity.
    m_toolDic.erase(m_toolDic.begin() + qsizetype(*it));
    m_toolIndex.clear();
    for (size_t i = 0; i < m_toolDic.size(); ++i)
        m_toolIndex.insert(m_toolDic[i].first, i);
}

CustomDrawingView::ToolPtr CustomDrawingView::getToolFromToolArray(const QString &key) const
{
    const auto it = m_toolIndex.constFind(key);
    return it == m_toolIndex.cend() ? nullptr : m_toolDic[*it].second;
}

void CustomDrawingView::resetTempToolArray(const QString &key, ToolPtr tool)
{
    // The temporary tools exist only once an eraser drag has created the list; before that the
    // call does nothing.
    if (!m_tempToolDic)
        return;
    for (auto &entry : *m_tempToolDic) {
        if (entry.first == key) {
            entry.second = std::move(tool);
            return;
        }
    }
    m_tempToolDic->emplace_back(key, std::move(tool));
}

CustomDrawingView::ToolPtr CustomDrawingView::getTmpToolFromToolArray(const QString &key) const
{
    // A missing list and an unknown key give the same null answer.
    if (!m_tempToolDic)
        return nullptr;
    for (const auto &entry : *m_tempToolDic) {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

// --- display ----------------------------------------------------------------------------------

void CustomDrawingView::paintTool(QPainter &painter, VornDrawingTool &tool) const
{
    if (dynamic_cast<DrawingWordTool *>(&tool)) {
        // Texts are laid out top-down, in the page's orientation.
        tool.draw(painter);
        return;
    }
    // The other tools store y pointing up, while QPainter counts y downwards. Moving to the bottom
    // edge and flipping maps y to height minus y: in a view 300 high, a point at y 10 lands 290
    // below the top. The saved state keeps the flip from reaching the next tool.
    painter.save();
    painter.translate(0, height());
    painter.scale(1, -1);
    tool.draw(painter);
    painter.restore();
}

// Paints a tool into the cache image for good. Afterwards m_currentTool is empty, or paintView
// would draw the same tool again on top and a half-transparent stroke would look darker. A null
// tool changes nothing, not even m_currentTool.
void CustomDrawingView::bake(const ToolPtr &tool)
{
    if (!tool)
        return;
    m_currentTool = tool;
    if (!m_cacheImage.isNull()) {
        QPainter painter(&m_cacheImage);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTool(painter, *tool);
    }
    // This must follow the painting: updateDrawCacheImage passes m_currentTool itself by
    // reference, so the reset also empties the parameter.
    m_currentTool.reset();
}

void CustomDrawingView::updateDrawCacheImage()
{
    bake(m_currentTool);
    update();
}

// Replaces the cache with an empty transparent image of the current size, which drops what was
// baked but keeps the filed tools. The size is at least 1 by 1, since a QImage without area is
// null and cannot be painted on.
void CustomDrawingView::resetDrawingViewFrame()
{
    m_cacheImage
        = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    m_cacheImage.fill(Qt::transparent);
}

// Clears only the picture; the page's annotations and the filed tools remain, so
// resetMoreDrawingAnno can paint them again.
void CustomDrawingView::removeAllNote()
{
    resetDrawingViewFrame();
    update();
}

// Returns a pen without points in the stroke's scaled width and colour, half transparent for a
// highlighter; the callers add the points.
std::shared_ptr<DrawingPenTools> CustomDrawingView::penToolFor(const VXAnnoFreepen &anno) const
{
    auto tool = std::make_shared<DrawingPenTools>();
    tool->setLineWidth(anno.lineSize * m_scaleValue);
    tool->setLineColor(GetrgbColor(uint32_t(anno.color)));
    tool->setLineAlpha(anno.isHighLight ? 0.5 : 1.0);
    return tool;
}

CustomDrawingView::ToolPtr CustomDrawingView::lineToolFor(uint8_t lineType,
                                                          bool arrowForOthers) const
{
    // 0 is a solid line, 1 a dashed one and 2 an arrow. For other values the caller decides:
    // drawWithAnno accepts null and files nothing, while resetAnnotionTool needs a tool and asks
    // for an arrow.
    switch (lineType) {
    case 0:
        return std::make_shared<DrawingLineTool>();
    case 1:
        return std::make_shared<DrawingLinedashTool>();
    case 2:
        return std::make_shared<DrawingArrowLineTool>();
    default:
        return arrowForOthers ? std::make_shared<DrawingArrowLineTool>() : nullptr;
    }
}

QFont CustomDrawingView::textFont(double size) const
{
    QFont font;
    // QFont accepts only pixel sizes above zero, and a small scale can round down to it: 14 times
    // 0.05 is 0.7, which the cast makes 0 and the clamp 1.
    font.setPixelSize(std::clamp(int(size), 1, 4096));
    return font;
}

// Draws one annotation on top of what is shown. Shapes and lines are collected in made and filed
// at the end; texts and pen steps set m_currentTool in their own methods; pointers and pictures
// return early because they are not baked here.
void CustomDrawingView::drawWithAnno(const VXAnnoPtr &anno)
{
    if (!anno || !drawable(*anno))
        return;
    const VXAnnoBase &m = *anno;
    const QString k = QString::number(m.annoId);
    const float s = m_scaleValue;
    ToolPtr made;
    switch (m.type) {
    case VXAnnoType::Text:
        drawAnnoText(anno);
        break;
    case VXAnnoType::TextF:
        drawAnnoTextF(anno);
        break;
    case VXAnnoType::Circle:
    case VXAnnoType::Rect:
    case VXAnnoType::RectF:
    case VXAnnoType::CircleF: {
        const auto &r = static_cast<const VXAnnoRect &>(m);
        const bool isFloat = m.type == VXAnnoType::RectF || m.type == VXAnnoType::CircleF;
        const QPointF v = isFloat ? floatPoint(r.rect.topLeft()) : intPoint(r.rect.topLeft());
        const double w = r.rect.width(), h = r.rect.height();
        std::shared_ptr<DrawingRectangleTool> tool;
        if (m.type == VXAnnoType::Circle || m.type == VXAnnoType::CircleF)
            tool = std::make_shared<DrawingEllipseInRectangleTool>();
        else
            tool = std::make_shared<DrawingRectangleTool>();
        // The model's origin is the top corner, but the tool wants the lower edge in coordinates
        // that point up, so the scaled height is subtracted. A corner at (50, 200) with size 80 by
        // 40 at scale 0.5 gives x 50, y 180 and size 40 by 20.
        tool->setRectangle(QRectF(v.x(), v.y() - h * s, w * s, h * s));
        tool->setLineWidth(r.lineSize * s);
        tool->setLineColor(GetrgbColor(uint32_t(r.color)));
        made = tool;
        break;
    }
    case VXAnnoType::Line:
    case VXAnnoType::LineF: {
        const auto &l = static_cast<const VXAnnoLine &>(m);
        const bool isFloat = m.type == VXAnnoType::LineF;
        const QPointF a = isFloat ? floatPoint(l.startPoint) : intPoint(l.startPoint);
        const QPointF b = isFloat ? floatPoint(l.endPoint) : intPoint(l.endPoint);
        made = lineToolFor(l.lineType, false);
        // An unknown line type has no tool, so there is nothing to set up or file.
        if (made) {
            made->setLineColor(GetrgbColor(uint32_t(l.color)));
            made->setLineWidth(l.lineSize * s);
            made->setInitialPoint(a);
            made->moveFromPoint(QPointF(0, 0), b);
        }
        break;
    }
    case VXAnnoType::Point:
    case VXAnnoType::PointF: {
        const auto &p = static_cast<const VXAnnoPoint &>(m);
        const QPointF v = m.type == VXAnnoType::PointF ? floatPoint(p.point) : intPoint(p.point);
        // A pointer is a marker widget over the view rather than a tool. Returning here keeps it
        // out of the cache image, so it can move without leaving traces.
        DrawingInput::showPointerMarker(m_pointerView, this, v);
        return;
    }
    case VXAnnoType::FreepenEx:
    case VXAnnoType::FreepenF:
        drawFreePenChunk(anno);
        break;
    case VXAnnoType::Pic: {
        const auto &pic = static_cast<const VXAnnoPic &>(m);
        const QPointF v = floatPoint(pic.rect.topLeft());
        const double w = pic.rect.width(), h = pic.rect.height();
        auto tool = std::make_shared<DrawingImageTool>();
        tool->setDownloadURL(pic.url);
        tool->setRectangle(QRectF(v.x(), v.y() - h * s, w * s, h * s));
        tool->setIsSelect(pic.isSelect != 0);
        tool->setImage(PictureCache::readImage(PictureCache::fileForAddress(pic.url)));
        resetToolArray(k, tool);
        // The picture stays the live tool and is painted by paintView instead of being baked;
        // resetMoreDrawingAnno later bakes it from the tool array in the page's order.
        m_currentTool = tool;
        update();
        return;
    }
    default:
        return;
    }
    if (made) {
        resetToolArray(k, made);
        // updateDrawCacheImage bakes whatever m_currentTool holds, so the new tool has to be
        // placed there first.
        m_currentTool = made;
    }
    updateDrawCacheImage();
}

// Draws one step of a stroke that arrives in pieces: step 1 begins it, 2 adds to it and 3 ends it.
// The tool made here holds only this piece, and m_lastPointDic links it to the piece before. It is
// left in m_currentTool for drawWithAnno to bake and is not filed; resetAnnotionTool builds the
// tool of the whole stroke.
void CustomDrawingView::drawFreePenChunk(const VXAnnoPtr &anno)
{
    const auto &m = static_cast<const VXAnnoFreepen &>(*anno);
    const bool isFloat = m.type == VXAnnoType::FreepenF;
    const int step = isFloat ? static_cast<const VXAnnoFreepenF &>(m).stepType
                             : static_cast<const VXAnnoFreepenEx &>(m).stepType;
    const QString k = QString::number(m.annoId);
    const auto convert = [&](QPointF p) { return isFloat ? floatPoint(p) : intPoint(p); };
    const auto tool = penToolFor(m);

    if (!isFloat && step == 1) {
        // The pen marker of the stroke, named by the stroke's id.
        auto *marker = new FreePenView(QRect(0, 0, 33, 42), this);
        // The name is what viewWithIdentifier searches for; through it the later steps of the same
        // stroke find this marker.
        marker->setObjectName(k);
        marker->show();
    }
    // The value before counting this step tells the end step how many begin and add steps came
    // earlier.
    const int64_t countBefore = m_pointCount;
    if (isFloat && (step == 1 || step == 2))
        ++m_pointCount;

    QPointF previous;
    for (qsizetype i = 0; i < m.points.size(); ++i) {
        const QPointF v = convert(m.points[i]);
        if (isFloat) {
            if (auto *marker = qobject_cast<FreePenView *>(viewWithIdentifier(k)))
                marker->endPoint(v, height());
        }
        if (i == 0) {
            const auto stored = m_lastPointDic.constFind(k);
            // isNull is true for (0, 0), so a last point stored exactly there counts as none and
            // the piece starts at its own first point.
            const bool fresh = stored == m_lastPointDic.cend() || stored->isNull();
            // The stored point is in page units and is converted now, so the join fits even if the
            // scale changed since the last piece.
            const QPointF start = fresh ? v : convert(*stored);
            tool->setInitialPoint(start);
            previous = start;
        } else {
            tool->moveFromPoint(previous, v);
            previous = v;
        }
        if (step == 2 && m.points.size() == 1) {
            // One new point: join the stroke's stored last point to it.
            tool->setInitialPoint(v);
            // For a single point, previous still holds the start chosen above. With a stored point
            // at (10, 10) and a new one at (14, 12), the segment runs from (14, 12) back to (10,
            // 10); for a fresh stroke both ends are the same point.
            tool->moveFromPoint(v, previous);
        }
        if (!isFloat) {
            if (auto *marker = qobject_cast<FreePenView *>(viewWithIdentifier(k)))
                marker->endPoint(previous, height());
        }
    }
    if (!m.points.isEmpty()) {
        // Kept unconverted, in page units, for the next piece of the stroke; an empty piece leaves
        // the earlier point in place.
        m_lastPoint = m.points.last();
        m_lastPointDic.insert(k, m_lastPoint);
    }
    if (isFloat && step == 3) {
        if (countBefore == 1 && !m.points.isEmpty()) {
            // A stroke of a begin and an end step: join its last point to the end step.
            const QPointF last = convert(m.points.last());
            const QPointF first = convert(m.points.first());
            for (qsizetype i = 0; i < m.points.size(); ++i) {
                tool->setStartPoint(last);
                tool->moveFromPoint(last, first);
            }
        }
        // The next float stroke must start counting from zero, or its end step would misjudge how
        // many steps came before.
        m_pointCount = 0;
    }
    if (step == 3) {
        QWidget *marker = viewWithIdentifier(k);
        removeFreePenView();
        delete marker;
    }
    m_currentTool = tool;
}

// Draws a complete integer stroke in one go and bakes it. The tool is not filed under the id, so a
// later repaint cannot take this stroke from the tool array; resetLodAnnos draws such strokes from
// the page instead.
void CustomDrawingView::drawLodAnno(const VXAnnoPtr &anno)
{
    if (!anno || !drawable(*anno)
        || (anno->type != VXAnnoType::FreepenEx && anno->type != VXAnnoType::Freepen))
        return;
    const auto &m = static_cast<const VXAnnoFreepen &>(*anno);
    const auto tool = penToolFor(m);
    for (qsizetype i = 0; i < m.points.size(); ++i) {
        const QPointF v = intPoint(m.points[i]);
        if (i == 0)
            tool->setInitialPoint(v);
        else
            tool->moveFromPoint(intPoint(m.points[i - 1]), v);
    }
    m_currentTool = tool;
    updateDrawCacheImage();
}

// Joins the points of the pieces stored under one id, in stored order, into the whole stroke.
// Without a current page the list is empty.
QList<QPointF> CustomDrawingView::getFreePenPoints(int64_t id) const
{
    QList<QPointF> points;
    if (!m_currentPage)
        return points;
    for (const NoteAnnoPtr &entry :
         m_currentPage->getArrayFromAnnosArraykeyId(QString::number(id))) {
        const VXAnnoPtr &model = entry->vxAnnoBase();
        if (model && (model->type == VXAnnoType::FreepenF || model->type == VXAnnoType::FreepenEx))
            points += static_cast<const VXAnnoFreepen &>(*model).points;
    }
    return points;
}

// Fills the given tool with the whole stroke, looked up by the annotation's id, not just with the
// points of this piece. The tool should arrive without points, because new ones are appended. It
// is only filed here; painting is left to resetMoreDrawingAnno.
void CustomDrawingView::drawPenAnno(const VXAnnoPtr &anno, const ToolPtr &tool)
{
    if (!anno || !tool)
        return;
    const bool isFloat = anno->type == VXAnnoType::FreepenF;
    if (isFloat || anno->type == VXAnnoType::FreepenEx) {
        const QList<QPointF> points = getFreePenPoints(anno->annoId);
        // A single point that cannot be drawn stops the refill before the tool is touched or
        // filed.
        if (!std::all_of(points.cbegin(), points.cend(), [](QPointF p) {
                return RtPagePoint::isDrawable(p);
            }))
            return;
        QPointF previous;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF v = isFloat ? floatPoint(points[i]) : intPoint(points[i]);
            if (i == 0)
                tool->setInitialPoint(v);
            else
                tool->moveFromPoint(previous, v);
            previous = v;
        }
    }
    resetToolArray(QString::number(anno->annoId), tool);
}

QRectF CustomDrawingView::textRectFormText(const VXAnnoText &anno) const
{
    const double x = std::trunc(anno.rect.x()) * m_scaleValue;
    const double y = std::trunc(anno.rect.y()) * m_scaleValue;
    // Only the origin matters: the size is practically unlimited, so it sets no edge for the text.
    // The y is not flipped, since paintTool draws texts top-down. The origin loses its fraction
    // before scaling: 10.7 at scale 2 gives 20.
    return QRectF(x, y, double(FLT_MAX), double(FLT_MAX));
}

QRectF CustomDrawingView::textRectFormTextF(const VXAnnoTextF &anno) const
{
    // The fraction is kept here, unlike in textRectFormText: 10.5 at scale 2 gives 21.
    const float x = float(anno.rect.x()) * m_scaleValue;
    const float y = float(anno.rect.y()) * m_scaleValue;
    return QRectF(x, y, double(FLT_MAX), double(FLT_MAX));
}

// Builds and files the text's tool and leaves it in m_currentTool without painting; the caller
// must run updateDrawCacheImage to bake it.
void CustomDrawingView::drawAnnoText(const VXAnnoPtr &anno)
{
    if (!anno || anno->type != VXAnnoType::Text)
        return;
    const auto &m = static_cast<const VXAnnoText &>(*anno);
    auto tool = std::make_shared<DrawingWordTool>();
    tool->setDrawRect(textRectFormText(m));
    tool->setDrawStr(m.text);
    tool->setLineColor(GetrgbColor(uint32_t(m.color)));
    tool->setFont(textFont(m_scaleValue * m.fontSize));
    tool->setFonSize(m_scaleValue * m.fontSize);
    resetToolArray(QString::number(m.annoId), tool);
    m_currentTool = tool;
}

// Works as drawAnnoText does, but takes its origin from textRectFormTextF; besides received texts
// it also serves those just typed, through addTextAnotation.
void CustomDrawingView::drawAnnoTextF(const VXAnnoPtr &anno)
{
    if (!anno || anno->type != VXAnnoType::TextF)
        return;
    const auto &m = static_cast<const VXAnnoTextF &>(*anno);
    auto tool = std::make_shared<DrawingWordTool>();
    tool->setDrawRect(textRectFormTextF(m));
    tool->setDrawStr(m.text);
    tool->setLineColor(GetrgbColor(uint32_t(m.color)));
    tool->setFont(textFont(m_scaleValue * m.fontSize));
    tool->setFonSize(m_scaleValue * m.fontSize);
    resetToolArray(QString::number(m.annoId), tool);
    m_currentTool = tool;
}

// Brings the filed tools in line with the page's annotations at the current scale, reusing a tool
// of the right kind and making one where it is missing. Nothing is painted, so
// resetMoreDrawingAnno has to follow.
void CustomDrawingView::resetAnnotionTool(const NotePage &page)
{
    const float s = m_scaleValue;
    // A stroke's elements share its entries; its tool is refilled from the whole stroke once.
    QSet<int64_t> refilledStrokes;
    for (const NotePage::Element &group : page.annosArray()) {
        for (const NoteAnnoPtr &entry : page.entries(group)) {
            const VXAnnoPtr &m = entry->vxAnnoBase();
            if (!m || !drawable(*m))
                continue;
            const QString k = QString::number(m->annoId);
            ToolPtr tool = getToolFromToolArray(k);
            switch (m->type) {
            case VXAnnoType::Text:
            case VXAnnoType::TextF: {
                const bool isFloat = m->type == VXAnnoType::TextF;
                const double size = isFloat ? static_cast<const VXAnnoTextF &>(*m).fontSize
                                            : static_cast<const VXAnnoText &>(*m).fontSize;
                // The cast gives null both for a missing tool and for one of another kind; either
                // way a new text tool takes over the key.
                auto word = std::dynamic_pointer_cast<DrawingWordTool>(tool);
                if (!word) {
                    word = std::make_shared<DrawingWordTool>();
                    word->setDrawStr(isFloat ? static_cast<const VXAnnoTextF &>(*m).text
                                             : static_cast<const VXAnnoText &>(*m).text);
                    word->setLineColor(
                        GetrgbColor(uint32_t(isFloat ? static_cast<const VXAnnoTextF &>(*m).color
                                                     : static_cast<const VXAnnoText &>(*m).color)));
                }
                // Position and font depend on the scale and are set again on each run, while
                // wording and colour are set only when the tool is made.
                word->setDrawRect(isFloat ? textRectFormTextF(static_cast<const VXAnnoTextF &>(*m))
                                          : textRectFormText(static_cast<const VXAnnoText &>(*m)));
                word->setFont(textFont(s * size));
                word->setFonSize(s * size);
                resetToolArray(k, word);
                break;
            }
            case VXAnnoType::Circle:
            case VXAnnoType::Rect:
            case VXAnnoType::RectF: {
                const auto &r = static_cast<const VXAnnoRect &>(*m);
                // The ellipse tool derives from the rectangle tool, so this cast accepts both and
                // an existing ellipse stays an ellipse.
                auto shape = std::dynamic_pointer_cast<DrawingRectangleTool>(tool);
                if (!shape) {
                    if (m->type == VXAnnoType::Circle)
                        shape = std::make_shared<DrawingEllipseInRectangleTool>();
                    else
                        shape = std::make_shared<DrawingRectangleTool>();
                    shape->setLineColor(GetrgbColor(uint32_t(r.color)));
                    shape->setLineWidth(r.lineSize * s);
                }
                const QPointF v = m->type == VXAnnoType::RectF ? floatPoint(r.rect.topLeft())
                                                               : intPoint(r.rect.topLeft());
                const double w = r.rect.width(), h = r.rect.height();
                shape->setRectangle(QRectF(v.x(), v.y() - h * s, w * s, h * s));
                resetToolArray(k, shape);
                break;
            }
            case VXAnnoType::Line:
            case VXAnnoType::LineF: {
                const auto &l = static_cast<const VXAnnoLine &>(*m);
                if (!tool) {
                    // Passing true guarantees a tool for any line type, which the next lines need
                    // because they dereference it at once.
                    tool = lineToolFor(l.lineType, true);
                    tool->setLineColor(GetrgbColor(uint32_t(l.color)));
                    tool->setLineWidth(l.lineSize * s);
                }
                const bool isFloat = m->type == VXAnnoType::LineF;
                tool->setInitialPoint(isFloat ? floatPoint(l.startPoint) : intPoint(l.startPoint));
                tool->moveFromPoint(QPointF(0, 0),
                                    isFloat ? floatPoint(l.endPoint) : intPoint(l.endPoint));
                resetToolArray(k, tool);
                break;
            }
            case VXAnnoType::FreepenEx:
            case VXAnnoType::FreepenF: {
                if (refilledStrokes.contains(m->annoId))
                    break;
                refilledStrokes.insert(m->annoId);
                auto pen = std::dynamic_pointer_cast<DrawingPenTools>(tool);
                // A reused pen is emptied first; otherwise drawPenAnno would append the stroke to
                // its points at the old scale.
                if (pen)
                    pen->removeAllPoints();
                else
                    pen = penToolFor(static_cast<const VXAnnoFreepen &>(*m));
                drawPenAnno(m, pen);
                break;
            }
            case VXAnnoType::Pic: {
                const auto &pic = static_cast<const VXAnnoPic &>(*m);
                // The cached file may carry any of three endings. png and jpg are used only if the
                // file exists; jpeg is the last choice and is taken without that test.
                QString path = PictureCache::fileForAddress(pic.url, QStringLiteral("png"));
                if (path.isEmpty() || !QFileInfo::exists(path)) {
                    path = PictureCache::fileForAddress(pic.url, QStringLiteral("jpg"));
                    if (path.isEmpty() || !QFileInfo::exists(path))
                        path = PictureCache::fileForAddress(pic.url, QStringLiteral("jpeg"));
                }
                auto image = std::dynamic_pointer_cast<DrawingImageTool>(tool);
                if (!image)
                    image = std::make_shared<DrawingImageTool>();
                image->setImage(PictureCache::readImage(path));
                const QPointF v = floatPoint(pic.rect.topLeft());
                const double w = pic.rect.width() * s;
                // The height is limited to the view and the lower edge is kept at 0 or above. In a
                // view 300 high, a scaled height of 400 becomes 300, and with the top at 250 the
                // lower edge would be -50 and is set to 0.
                const double h = std::min(pic.rect.height() * s, double(height()));
                image->setRectangle(QRectF(v.x(), std::max(0.0, v.y() - h), w, h));
                resetToolArray(k, image);
                break;
            }
            default:
                break;
            }
        }
    }
}

// Repaints the page after a change. Both named modes refit the tools before the final repaint,
// which bakes them as they are; any other mode repaints with the tools unchanged. Without a page
// the view is left blank.
void CustomDrawingView::resetDrawingAnno(const QString &mode)
{
    removePointerView();
    resetDrawingViewFrame();
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    if (mode == QLatin1String("change")) {
        update();
        resetAnnotionTool(*page);
    } else if (mode == QLatin1String("scale")) {
        // Setting the same tool again removes sent pointers, clears an open text box and renews
        // the cursor before the tools are refitted.
        changeAnnotionStatus(m_selectTag);
        resetAnnotionTool(*page);
    }
    resetMoreDrawingAnno();
}

// Rebuilds the cache image from the filed tools without changing them. They must already fit the
// current scale, which is the work of resetAnnotionTool.
void CustomDrawingView::resetMoreDrawingAnno()
{
    removePointerView();
    resetDrawingViewFrame();
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    // Each annotation is painted once, in store order, by the tool filed under its id: the
    // elements of one stroke all name the same tool.
    const std::vector<NotePage::Element> groups = page->annosArray();
    QSet<int64_t> painted;
    for (const NotePage::Element &group : groups) {
        const auto entries = page->entries(group);
        if (entries.empty())
            continue;
        const VXAnnoPtr last = entries.back()->vxAnnoBase();
        // If the last entry has no model, the element's own key serves as the id.
        const int64_t id = last ? last->annoId : page->keyId(group);
        if (painted.contains(id))
            continue;
        painted.insert(id);
        // An annotation without a filed tool gives null, which bake ignores.
        bake(getToolFromToolArray(QString::number(id)));
    }
    update();
    // These strokes are not in the tool array and are painted after the others, so they lie on
    // top.
    if (!page->lodAnnosDic().isEmpty())
        resetLodAnnos(page);
}

void CustomDrawingView::resetLodAnnos(const NotePagePtr &page)
{
    if (!page)
        return;
    for (auto it = page->lodAnnosDic().cbegin(); it != page->lodAnnosDic().cend(); ++it) {
        for (const NoteAnnoPtr &entry : it.value()) {
            const VXAnnoPtr &model = entry->vxAnnoBase();
            if (!model || !drawable(*model))
                continue;
            // The cast is not checked against the type, so this collection may hold only pen
            // strokes.
            const auto &m = static_cast<const VXAnnoFreepen &>(*model);
            const auto tool = penToolFor(m);
            for (qsizetype i = 0; i < m.points.size(); ++i) {
                if (i == 0)
                    tool->setInitialPoint(floatPoint(m.points[i]));
                else
                    tool->moveFromPoint(floatPoint(m.points[i - 1]), floatPoint(m.points[i]));
            }
            // The tool is baked and then dropped; the next repaint makes it anew from the page.
            bake(tool);
        }
    }
    update();
}

void CustomDrawingView::removePointerView()
{
    DrawingInput::removePointerMarker(m_pointerView);
}

void CustomDrawingView::removepointerAnno()
{
    const NotePagePtr page = pageOfNote();
    // m_annofPointer is set when the pointer tool sends a position, so without it this view has no
    // pointer to take back.
    if (!m_annofPointer || !page || !m_host)
        return;
    DrawingInput::removePointerRecords(*m_host, *page, libraryDocId(), m_scaleValue, viewFrame());
}

QWidget *CustomDrawingView::viewWithIdentifier(const QString &identifier) const
{
    // Looks only at direct children and returns the first match. Unnamed widgets are skipped, so
    // an empty identifier finds nothing.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty() && child->objectName() == identifier)
            return child;
    }
    return nullptr;
}

void CustomDrawingView::removeFreePenView()
{
    // The pen markers carry the id of their stroke: the markers of the strokes the page stores go.
    if (!m_currentPage)
        return;
    for (const NotePage::Element &element : m_currentPage->annosArray()) {
        const auto entries = m_currentPage->entries(element);
        if (entries.empty())
            continue;
        const VXAnnoPtr &model = entries.front()->vxAnnoBase();
        const int64_t id = model ? model->annoId : m_currentPage->keyId(element);
        if (auto *marker = qobject_cast<FreePenView *>(viewWithIdentifier(QString::number(id))))
            delete marker;
    }
}

// Paints from bottom to top: the baked image, the tool in work, the user's own unfinished drawing,
// then the eraser's highlights.
void CustomDrawingView::paintView(QPainter &painter) const
{
    // The image is stretched to the widget, so after a resize the old content is shown scaled
    // until the cache is rebuilt.
    if (!m_cacheImage.isNull())
        painter.drawImage(QRectF(0, 0, width(), height()), m_cacheImage);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ToolPtr &tool : {m_currentTool, m_initiativeTool}) {
        if (tool)
            paintTool(painter, *tool);
    }
    if (m_tempToolDic) {
        for (const auto &entry : *m_tempToolDic) {
            if (entry.second)
                paintTool(painter, *entry.second);
        }
    }
}

void CustomDrawingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintView(painter);
}

// --- tools and cursors ------------------------------------------------------------------------

CustomDrawingView::ToolPtr CustomDrawingView::toolWithCurrentSettings() const
{
    // Maps the selected tag to a new tool without width or colour, which mouseDown sets. The
    // eraser, tag 7, shares the rectangle tool with tag 5, since it drags an area. Tags that draw
    // nothing give null.
    switch (m_selectTag) {
    case 2:
    case 3:
        return std::make_shared<DrawingPenTools>();
    case 4:
        return std::make_shared<DrawingLineTool>();
    case 5:
    case 7:
        return std::make_shared<DrawingRectangleTool>();
    case 8:
        return std::make_shared<DrawingLinedashTool>();
    case 10:
        return std::make_shared<DrawingEllipseInRectangleTool>();
    case 11:
        return std::make_shared<DrawingArrowLineTool>();
    default:
        return nullptr;
    }
}

// Switches the active tool. The tag must be stored before resetCursorRects runs, because that
// reads it to choose the cursor and, for tags other than -1 and 12, also deselects the pictures.
void CustomDrawingView::changeAnnotionStatus(int32_t tag)
{
    removepointerAnno();
    m_selectTag = tag;
    clearInputView();
    // Mouse moves reach the view only for the tools that follow the mouse.
    static const QSet<int32_t> tracked{1, 2, 3, 4, 5, 7, 8, 10, 11, 12};
    setMouseTracking(tracked.contains(tag));
    resetCursorRects();
}

void CustomDrawingView::setCursorNamed(const QString &name, QPoint hotSpot)
{
    m_currentCursor = DrawingInput::namedCursor(name, hotSpot);
    m_cursorSet = true;
    setCursor(m_currentCursor);
}

void CustomDrawingView::resetCursorRects()
{
    if (m_systemVersion == QLatin1String("10.15"))
        return;
    // While the pen writes, the arrow is shown and the method ends before syncPictures, so no
    // picture loses its selection then.
    if (DrawingInput::penIsWriting(m_pointTouchState)) {
        m_currentCursor = QCursor(Qt::ArrowCursor);
        m_cursorSet = true;
        setCursor(m_currentCursor);
        return;
    }
    // Tags -1 and 12 keep a selected picture; choosing another tool deselects it.
    if (m_selectTag != -1 && m_selectTag != 12)
        syncPictures();
    switch (m_selectTag) {
    case 1:
        if (!(m_host && m_host->isInSetView()))
            setCursorNamed(QStringLiteral("userCursor"), {16, 16});
        break;
    case 2:
        setCursorNamed(QStringLiteral("anno_pen_solid"), {0, 22});
        break;
    case 3:
        setCursorNamed(QStringLiteral("lightCurSor"), {10, 22});
        break;
    case 7:
        setCursorNamed(QStringLiteral("anno_eraser"), {16, 16});
        break;
    case 4:
    case 5:
    case 8:
    case 10:
    case 11:
    case -1:
        m_currentCursor = QCursor(Qt::ArrowCursor);
        m_cursorSet = true;
        setCursor(m_currentCursor);
        break;
    default:
        m_cursorSet = false;
        // unsetCursor lets the view show the cursor of its parent again.
        unsetCursor();
        break;
    }
}

void CustomDrawingView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The cursor is chosen again on entry, because the state it depends on may have changed while
    // the mouse was elsewhere.
    resetCursorRects();
}

// --- mouse input ------------------------------------------------------------------------------

void CustomDrawingView::mousePressEvent(QMouseEvent *event)
{
    // An unhandled press goes to QWidget, whose default ignores the event and so passes it on to
    // the parent.
    if (!DrawingInput::handlePress(*this, *event))
        QWidget::mousePressEvent(event);
}

void CustomDrawingView::mouseMoveEvent(QMouseEvent *event)
{
    DrawingInput::handleMove(*this, *event);
}

void CustomDrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!DrawingInput::handleRelease(*this, *event))
        QWidget::mouseReleaseEvent(event);
}

// Works in two stages. With tag -1, 0 or 12 it first looks for a picture to grab or select; then,
// if drawing is enabled, it prepares the live tool and the record that the drag and release will
// complete.
void CustomDrawingView::mouseDown(QPointF p)
{
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    m_isDrag = false;
    if (m_selectTag == -1 || m_selectTag == 0 || m_selectTag == 12) {
        // The page binding is tested before the loop below dereferences libraryPage(), and a
        // failure ends the whole press.
        if (!DrawingInput::mayAnnotate() || !DrawingInput::pageBound(m_noteInfo))
            return;
        m_downPoint = p;
        RtAnnoPicF *selected = nullptr;
        for (RtAnnoBase *record : libraryPage()->m_annos) {
            if (record && record->GetType() == AnnoType::PicF && record->m_selected) {
                selected = static_cast<RtAnnoPicF *>(record);
                break;
            }
        }
        if (selected) {
            m_currentTool = getToolFromToolArray(QString::number(selected->m_annoId));
            const QRectF r = toolRectangle(m_currentTool);
            // A press inside the selected picture grabs one of its zones. A press outside
            // deselects it and searches for another picture at that point.
            if (holds(r, p)) {
                getCurrentAnnoRect(selected, r, p);
                m_ishasSelect = true;
            } else {
                selected->m_selected = 0;
                resetGetSelectPicAnno(p);
            }
        } else {
            resetGetSelectPicAnno(p);
        }
    }
    if (!m_enableDraw)
        return;
    switch (m_selectTag) {
    case 1:
    case 6:
        return;
    case 9:
        openTextBox(p);
        return;
    default:
        break;
    }
    // The record stores the width in one byte, so it is clamped and cut to a whole number: 300
    // becomes 255 and 2.5 becomes 2. The live tool below keeps the exact width, scaled.
    const uint8_t width = uint8_t(std::clamp(m_lineWidth, 0.0, 255.0));
    m_lineColor = DrawingInput::rgbColor(m_colorData);
    m_initiativeTool = toolWithCurrentSettings();
    // For shapes and the eraser this stays the fixed corner until release; for pens it moves along
    // with each accepted point.
    m_previousPoint = p;
    if (m_initiativeTool) {
        m_initiativeTool->setLineWidth(m_lineWidth * m_scaleValue);
        m_initiativeTool->setLineColor(m_lineColor);
        m_initiativeTool->setInitialPoint(p);
    }
    m_annofLine = std::make_shared<RtAnnoLineF>();
    m_annofLine->m_width = width;
    m_annofLine->m_color = m_colorData;
    switch (m_selectTag) {
    case 2:
    case 3:
        if (m_initiativeTool)
            m_initiativeTool->setLineAlpha(m_selectTag == 3 ? 0.5 : 1.0);
        // The begin step goes out at the press, before any movement. The live tool must exist by
        // now, because posting also files it under the stroke's id.
        postPenAnnoF(QStringLiteral("begin"), pagePointF(p));
        m_annofbase = std::make_shared<RtAnnoFreepenF>();
        m_annofbase->m_width = width;
        m_annofbase->m_color = m_colorData;
        // Counts accepted moves from here; at release, zero means a click and not a stroke.
        m_tempPointsCount = 0;
        break;
    case 4:
    case 8:
    case 11:
        // The same codes that lineToolFor reads: tag 4 gives 0, tag 8 gives 1 and tag 11 gives 2.
        m_annofLine->m_lineType = m_selectTag == 4 ? 0 : m_selectTag == 8 ? 1 : 2;
        break;
    case 5:
        m_annofRect = std::make_shared<RtAnnoRectF>();
        m_annofRect->m_width = width;
        m_annofRect->m_color = m_colorData;
        break;
    case 10:
        // Circles use the integer record, unlike the rectangle above, so addCircleAnnos later
        // converts the corners to whole page units.
        m_annoCircle = std::make_shared<RtAnnoCircle>();
        m_annoCircle->m_width = width;
        m_annoCircle->m_color = m_colorData;
        break;
    case 7:
        // Kept for a click without a drag, when erase searches near this point.
        m_downPoint = p;
        break;
    default:
        break;
    }
}

void CustomDrawingView::mouseDragged(QPointF p)
{
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    // Set before anything else uses it: getLineRect, getCircleRect and the eraser take it as the
    // second corner.
    m_currentPoint = p;
    if ((m_selectTag == -1 || m_selectTag == 0 || m_selectTag == 12) && m_zones.any())
        continueMovingAtPoint(p);
    m_isDrag = true;
    switch (m_selectTag) {
    case 2:
    case 3:
        // Only a move that changes both coordinates adds a point.
        if (p.x() != m_previousPoint.x() && p.y() != m_previousPoint.y()) {
            // A move from (10, 10) to (15, 10) is skipped and leaves m_previousPoint alone, so a
            // later (15, 11) is joined straight from (10, 10).
            ++m_tempPointsCount;
            if (m_initiativeTool)
                m_initiativeTool->moveFromPoint(m_previousPoint, p);
            update();
            postPenAnnoF(QStringLiteral("add"), pagePointF(p));
            m_previousPoint = p;
        }
        break;
    case 4:
    case 8:
    case 11:
        // The line keeps the start set at the press, so each drag only moves its end.
        if (m_initiativeTool)
            m_initiativeTool->moveFromPoint(QPointF(0, 0), p);
        update();
        break;
    case 5:
    case 10:
        // The rectangle is rebuilt from the press point each time, so it may be dragged in any
        // direction.
        if (auto *shape = dynamic_cast<DrawingRectangleTool *>(m_initiativeTool.get()))
            shape->setRectangle(setRectangleRect(m_previousPoint, p));
        update();
        break;
    case 7:
        eraserDragStep(p);
        break;
    default:
        break;
    }
}

void CustomDrawingView::mouseUp(QPointF p)
{
    if (m_zones.any() && m_isDrag) {
        bake(m_initiativeTool);
        m_initiativeTool.reset();
        update();
    }
    // The grab ends here, ahead of the pen test, so a picture cannot stay grabbed after the
    // release.
    m_zones = GrabZones();
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    if (!m_isClean) {
        switch (m_selectTag) {
        case 2:
        case 3:
            m_currentPoint = p;
            // At least one accepted move makes a real stroke: the end step is posted first, since
            // finishPenStroke takes the stroke's id from that record.
            if (m_tempPointsCount > 0) {
                postPenAnnoF(QStringLiteral("end"), pagePointF(p));
                if (!pageOfNote() || !m_annofbase)
                    return;
                finishPenStroke(p);
            } else {
                // A click leaves a dot in the form of a short diagonal. At width 3, a click at
                // (100, 100) draws to (102, 98); width 6 uses an offset of 4. That second point is
                // sent as both the add and the end step.
                const double d = m_lineWidth == 6 ? 4 : 2;
                const QPointF q(p.x() + d, p.y() - d);
                if (m_initiativeTool) {
                    m_initiativeTool->moveFromPoint(p, q);
                    update();
                    bake(m_initiativeTool);
                }
                postPenAnnoF(QStringLiteral("add"), pagePointF(q));
                postPenAnnoF(QStringLiteral("end"), pagePointF(q));
                m_initiativeTool.reset();
                update();
            }
            break;
        case 4:
        case 8:
        case 11:
            AddLineOrRectAnnos(true);
            break;
        case 5:
            AddLineOrRectAnnos(false);
            break;
        case 10:
            addCircleAnnos();
            break;
        case 7:
            if (!pageOfNote() || !erase())
                return;
            break;
        default:
            break;
        }
    }
    static const QSet<int32_t> shapes{2, 3, 4, 5, 8, 10, 11};
    // Baking comes after the switch, because finishPenStroke may have refilled the tool with the
    // final points. The eraser's tag is missing from the set, since its rectangle must not stay in
    // the picture.
    if (shapes.contains(m_selectTag) && m_isDrag) {
        bake(m_initiativeTool);
        m_initiativeTool.reset();
        update();
    }
    m_tempPointsCount = 0;
    m_isDrag = false;
}

void CustomDrawingView::finishPenStroke(QPointF)
{
    // The stroke as the room holds it, found by the stroke's own id, replaces the steps stored
    // for it: the page then keeps one entry with all its points.
    const NotePagePtr page = pageOfNote();
    if (!page || !page->page() || !m_pointFAnnobase)
        return;
    // The record of the last posted step carries the stroke's id.
    const int64_t strokeId = m_pointFAnnobase->m_annoId;
    RtAnnoFreepenF *found = nullptr;
    for (RtAnnoBase *record : page->page()->m_annos) {
        if (record && record->m_annoId == strokeId && record->GetType() == AnnoType::FreepenF) {
            found = static_cast<RtAnnoFreepenF *>(record);
            break;
        }
    }
    if (!found)
        return;
    // The stored steps go before the full stroke is added under the same id; the other way round,
    // this removal would hit the new entry.
    page->removeAnnotation(strokeId);
    // The same tool object was filed under the id while posting, so refilling it also corrects
    // what later repaints draw.
    if (auto *pen = dynamic_cast<DrawingPenTools *>(m_initiativeTool.get())) {
        pen->removeAllPoints();
        QPointF previous;
        for (size_t i = 0; i < found->m_points.size(); ++i) {
            const QPointF v = floatPoint(QPointF(found->m_points[i].x, found->m_points[i].y));
            if (i == 0)
                pen->setInitialPoint(v);
            else
                pen->moveFromPoint(previous, v);
            previous = v;
        }
    }
    // The page gets a copy of its own; wrapping the found record itself in a shared pointer would
    // give it a second owner beside the library page.
    DrawingInput::storeRecord(*page, std::shared_ptr<RtAnnoBase>(found->Clone()));
}

// Runs while no button is held: it updates the cursor over a selected picture and, with the
// pointer tool, sends the position. The returned record is kept so that removepointerAnno knows a
// pointer was sent.
void CustomDrawingView::mouseMoved(QPointF p)
{
    if (m_systemVersion == QLatin1String("10.15"))
        return;
    if (DrawingInput::penIsWriting(m_pointTouchState))
        return;
    m_penImageView->hide();
    cornerCursor(p);
    if (m_selectTag == 1)
        m_annofPointer = DrawingInput::sendPointer(m_host, HandOffRule, pagePointF(p));
}

void CustomDrawingView::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (DrawingInput::pressKey(event->key(), m_host) == DrawingInput::KeyAction::DeleteSelection)
        deleteSelectPicture();
}

// --- records ----------------------------------------------------------------------------------

void CustomDrawingView::sendRecord(RtAnnoBase *record)
{
    DrawingInput::sendRecord(m_host, record, HandOffRule);
}

// One pen step of either coordinate kind: the record is built, kept as the pen's current record,
// stored on the page at the end of the stroke, sent, and its model added to the page.
template<typename Record, typename Point, typename Convert>
void CustomDrawingView::postPenStep(const QString &step,
                                    Point point,
                                    std::shared_ptr<Record> &current,
                                    Convert convert)
{
    auto record = std::make_shared<Record>();
    record->m_points = {point};
    record->m_width = uint8_t(std::clamp(m_lineWidth, 0.0, 255.0));
    record->m_color = m_colorData;
    // Stored before the early returns below, so the caller finds the latest step here even if it
    // was not sent.
    current = record;
    // Text other than begin or add counts as the end step.
    record->m_step = step == QLatin1String("begin") ? 1 : step == QLatin1String("add") ? 2 : 3;
    const NotePagePtr page = pageOfNote();
    if (record->m_step == 3) {
        record->m_annoId = m_annoId;
        if (!page)
            return;
        // Only the end step enters the page as the user's own annotation, which makes a stroke a
        // single entry there.
        page->addOwnerAnnotion(std::make_shared<NoteAnno>(std::shared_ptr<RtAnnoBase>(record)));
    }
    record->m_highlight = m_selectTag == 3 ? 1 : 0;
    // When the host is not reachable the step ends here, without a model on the page or a filed
    // tool.
    if (!DrawingInput::reachesHost(m_host, HandOffRule))
        return;
    record->m_annoId = m_annoId;
    sendRecord(record.get());
    // The id is read back after sending, so if sending changed it, the following steps, the model
    // and the tool's key all use the new one.
    m_annoId = record->m_annoId;
    if (!page)
        return;
    if (VXAnnoPtr model = VXAnnoPtr(convert(record.get()))) {
        page->addVxAnnotation(std::make_shared<NoteAnno>(model));
        if (m_initiativeTool)
            resetToolArray(QString::number(m_annoId), m_initiativeTool);
    }
}

// Posts a float step and leaves its record in m_pointFAnnobase, where finishPenStroke reads the
// id.
void CustomDrawingView::postPenAnnoF(const QString &step, POINT_F point)
{
    postPenStep(step, point, m_pointFAnnobase, [](const RtAnnoFreepenF *record) {
        return AnnoConvert::infoWithAnnoFreePenF(record);
    });
}

// The same procedure with whole page units, kept apart in m_pointAnnobase.
void CustomDrawingView::postPenAnno(const QString &step, tagPOINT point)
{
    postPenStep(step, point, m_pointAnnobase, [](const RtAnnoFreepenEx *record) {
        return AnnoConvert::infoWithAnnoFreePenEx(record);
    });
}

QRectF CustomDrawingView::setRectangleRect(QPointF start, QPointF end)
{
    return DrawingInput::rectangleBetween(start, end);
}

// The corners stay in drawing order, press point first, because a line's start and end are read
// from them; for rectangles AnnoConvert sorts them.
RtRectF CustomDrawingView::getLineRect() const
{
    const POINT_F a = pagePointF(m_previousPoint);
    const POINT_F b = pagePointF(m_currentPoint);
    return RtRectF{a.x, a.y, b.x, b.y};
}

tagRECT CustomDrawingView::getCircleRect() const
{
    const tagPOINT a = pagePoint(m_previousPoint);
    const tagPOINT b = pagePoint(m_currentPoint);
    return tagRECT{a.x, a.y, b.x, b.y};
}

void CustomDrawingView::AddLineOrRectAnnos(bool line)
{
    const NotePagePtr page = pageOfNote();
    // A click without a drag creates no shape, except when m_pointTouchState is 3.
    if (!(m_isDrag || m_pointTouchState == 3) || !page)
        return;
    std::shared_ptr<RtAnnoBase> record;
    if (line) {
        if (!m_annofLine)
            return;
        m_annofLine->m_rect = getLineRect();
        record = m_annofLine;
    } else {
        if (!m_annofRect)
            return;
        m_annofRect->m_rect = getLineRect();
        record = m_annofRect;
    }
    // Sending comes before storing and filing, so both use the id the record has afterwards.
    sendRecord(record.get());
    DrawingInput::storeRecord(*page, record);
    if (m_initiativeTool)
        resetToolArray(QString::number(record->m_annoId), m_initiativeTool);
}

void CustomDrawingView::addCircleAnnos()
{
    const NotePagePtr page = pageOfNote();
    if (!(m_isDrag || m_pointTouchState == 3) || !page || !m_annoCircle)
        return;
    // Set before sending, and in whole units, as this record kind has integer corners.
    m_annoCircle->m_rect = getCircleRect();
    sendRecord(m_annoCircle.get());
    DrawingInput::storeRecord(*page, m_annoCircle);
    if (m_initiativeTool)
        resetToolArray(QString::number(m_annoCircle->m_annoId), m_initiativeTool);
}

// --- text -------------------------------------------------------------------------------------

void CustomDrawingView::openTextBox(QPointF p)
{
    // A click while the box holds text finishes that text and opens no new box; the next click
    // does. A box without text is simply opened again at the new point.
    if (m_textBox.hasText()) {
        commitText();
        return;
    }
    m_textBox.open(this, p, m_scaleValue, QFont(), m_fontSize, GetrgbColor(m_colorData));
    // The record starts empty and is filled from the box only when the text is committed.
    m_annofText = std::make_shared<RtAnnoTextF>();
}

void CustomDrawingView::clearInputView()
{
    m_textBox.clear();
}

void CustomDrawingView::commitText()
{
    // Line sizes are measured in single precision here.
    if (m_textBox.layOutLines(width(), true))
        addTextAnotation();
}

QString CustomDrawingView::getBreaklineString() const
{
    return m_textBox.breaklineString();
}

// Fills the record from the text box, sends it, stores it and bakes the resulting model. The box
// is cleared last, because its content is still needed to fill the record.
void CustomDrawingView::addTextAnotation()
{
    if (!m_annofText
        || !m_textBox.fillRecord(*m_annofText, m_colorData, m_fontSize, m_scaleValue, viewFrame()))
        return;
    sendRecord(m_annofText.get());
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    drawAnnoTextF(DrawingInput::storeRecord(*page, m_annofText));
    updateDrawCacheImage();
    clearInputView();
}

// --- pictures ---------------------------------------------------------------------------------

RtAnnoPicF *CustomDrawingView::annoPic() const
{
    // m_annoPic is a plain pointer to a record the library may have dropped. It is compared by
    // address with the records still on the page and returned only on a match, so an outdated
    // pointer is never followed.
    RtPage *library = libraryPage();
    if (!library || !m_annoPic)
        return nullptr;
    for (RtAnnoBase *record : library->m_annos) {
        if (record == m_annoPic && record->GetType() == AnnoType::PicF)
            return m_annoPic;
    }
    return nullptr;
}

void CustomDrawingView::redrawPicture(RtAnnoPicF *pic)
{
    if (m_host && pic)
        m_host->addImgaeToDoument(
            pic, m_currentPage ? m_currentPage->pageid() : 0, m_noteInfo.get());
}

// Marks the picture as selected and decides which part was grabbed. The rectangle at the time of
// the grab is kept in m_selectRect as the reference for the corner that stays in place.
void CustomDrawingView::getCurrentAnnoRect(RtAnnoPicF *pic, const QRectF &r, QPointF p)
{
    if (!pic)
        return;
    m_annoPic = pic;
    m_imageAnnoId = pic->m_annoId;
    m_lastLocation = p;
    m_selectRect = r;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The order of the tests matters, as the bands overlap, and y points up. For a picture at (0,
    // 0) of size 100 by 80, (50, 75) grabs leftT, (5, 40) leftB, (95, 40) rightT, (50, 5) rightB
    // and (50, 40) the content.
    if (p.x() < x + w - 10 && p.y() > y + h - 10)
        m_zones.leftT = true;
    else if (p.x() < x + 10 && p.y() < y + h - 5)
        m_zones.leftB = true;
    else if (p.x() > x + w - 10 && p.y() > y + 10)
        m_zones.rightT = true;
    else if (p.x() > x + 5 && p.y() < y + 10)
        m_zones.rightB = true;
    else
        m_zones.content = true;
    pic->m_selected = 1;
}

void CustomDrawingView::resetGetSelectPicAnno(QPointF p)
{
    RtPage *library = libraryPage();
    if (!library)
        return;
    const auto &records = library->m_annos;
    // Runs from the last record to the first, so a picture added later is tried before those
    // beneath it.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!*it || (*it)->GetType() != AnnoType::PicF)
            continue;
        auto *pic = static_cast<RtAnnoPicF *>(*it);
        m_currentTool = getToolFromToolArray(QString::number(pic->m_annoId));
        const QRectF r = toolRectangle(m_currentTool);
        bool redraw = m_ishasSelect;
        // Once a picture has been grabbed by its content, the others under the same point are
        // deselected.
        if (holds(r, p) && m_zones.content) {
            pic->m_selected = 0;
        } else if (holds(r, p)) {
            pic->m_selected = 1;
            getCurrentAnnoRect(pic, r, p);
            // With tag 12 the cursor update leaves out syncPictures, so the selection just made
            // survives the switch.
            changeAnnotionStatus(12);
            m_ishasSelect = true;
            redraw = true;
        } else {
            pic->m_selected = 0;
            if (m_selectTag == 12)
                redrawPicture(pic);
        }
        if (redraw) {
            redrawPicture(pic);
            m_ishasSelect = false;
        }
    }
}

// Applies one mouse move to the grabbed picture: the shown rectangle is moved or resized,
// converted to page units in the record, and passed on through the host.
void CustomDrawingView::continueMovingAtPoint(QPointF p)
{
    RtAnnoPicF *pic = annoPic();
    if (!pic)
        return;
    m_currentTool = getToolFromToolArray(QString::number(m_imageAnnoId));
    const QRectF r = toolRectangle(m_currentTool);
    // A picture whose tool is missing has an empty rectangle and cannot be dragged.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // One zone is grabbed at a time, but two overlapping pictures may each have left theirs: a
    // move comes first, then a resize by the right edge, then by the left; the corners kept in
    // place follow the order left top, left bottom, right top, right bottom.
    using DrawingInput::GrabZone;
    using DrawingInput::PictureSizing;
    const PictureSizing sizing = m_zones.content                    ? PictureSizing::Move
                                 : m_zones.rightB || m_zones.rightT ? PictureSizing::ByRightEdge
                                 : m_zones.leftT || m_zones.leftB   ? PictureSizing::ByLeftEdge
                                                                    : PictureSizing::Move;
    const GrabZone zone = m_zones.leftT    ? GrabZone::LeftTop
                          : m_zones.leftB  ? GrabZone::LeftBottom
                          : m_zones.rightT ? GrabZone::RightTop
                          : m_zones.rightB ? GrabZone::RightBottom
                                           : GrabZone::Content;
    const QRectF dragged = DrawingInput::draggedPicture(sizing, r, m_lastLocation, p, viewFrame());
    pic->m_rect
        = DrawingInput::draggedPictureRect(zone, dragged, m_selectRect, m_scaleValue, viewFrame());
    DrawingInput::sendPictureChange(
        m_host, pic, libraryDocId(), m_currentPage ? m_currentPage->pageid() : 0, m_noteInfo.get());
    // The next move is measured from this point, so each step applies only its own distance.
    m_lastLocation = p;
}

RtAnnoBase *CustomDrawingView::libraryRecord(int64_t id) const
{
    return DrawingInput::libraryRecord(pageOfNote(), id);
}

void CustomDrawingView::removeFromRoom(RtAnnoBase *record)
{
    const NotePagePtr page = pageOfNote();
    if (!record || !page)
        return;
    // removeRecord returns the id, so the record is not read again after its removal.
    removeToolArray(
        QString::number(DrawingInput::removeRecord(m_host, *page, libraryDocId(), record)));
}

void CustomDrawingView::deleteSelectPicture()
{
    RtPage *library = libraryPage();
    if (!library)
        return;
    for (RtAnnoBase *record : library->m_annos) {
        if (record && record->GetType() == AnnoType::PicF && record->m_selected) {
            // Done before the removal, while the record's id can still be read.
            if (m_imageAnnoId == record->m_annoId)
                m_annoPic = nullptr;
            removeFromRoom(record);
            resetDrawingAnno(QStringLiteral("change"));
            // Leaves the loop at once, because the removal may have changed the list being walked;
            // only the first selected picture is deleted.
            return;
        }
    }
}

// Deselects the selected pictures and has the host redraw them. It needs a bound page, because
// libraryPage() is dereferenced without a test.
void CustomDrawingView::syncPictures()
{
    if (!DrawingInput::pageBound(m_noteInfo) || !m_enableDraw)
        return;
    const auto &records = libraryPage()->m_annos;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!*it || (*it)->GetType() != AnnoType::PicF || !(*it)->m_selected)
            continue;
        (*it)->m_selected = 0;
        m_currentTool = getToolFromToolArray(QString::number((*it)->m_annoId));
        redrawPicture(static_cast<RtAnnoPicF *>(*it));
    }
}

void CustomDrawingView::cornerCursor(QPointF p)
{
    RtAnnoPicF *pic = annoPic();
    if (!pic || !pic->m_selected)
        return;
    m_currentTool = getToolFromToolArray(QString::number(pic->m_annoId));
    const QRectF r = toolRectangle(m_currentTool);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Outside the picture the arrow returns, so the resize cursor does not stick after the mouse
    // has left a corner.
    if (!holds(r, p)) {
        m_currentCursor = QCursor(Qt::ArrowCursor);
        // The two cursors serve the two diagonals. For a picture at (0, 0) of size 100 by 80, (5,
        // 75) and (95, 5) get the first, (95, 75) and (5, 2) the second, and the middle keeps the
        // arrow.
        setCursor(m_currentCursor);
    } else if ((p.x() < x + 10 && p.y() > y + h - 10) || (p.x() > x + w - 10 && p.y() < y + 10)) {
        setCursorNamed(QStringLiteral("缩放"), {16, 16});
    } else if ((p.x() < x + 10 && p.y() < y + 5) || (p.x() > x + w - 10 && p.y() > y + h - 10)) {
        setCursorNamed(QStringLiteral("缩放2"), {16, 16});
    } else {
        m_currentCursor = QCursor(Qt::ArrowCursor);
        setCursor(m_currentCursor);
    }
}

// --- erasing ----------------------------------------------------------------------------------

QColor CustomDrawingView::eraserColor() const
{
    return DrawingInput::eraserColor();
}

// Tag 7 only selects the eraser, tag 6 takes back the last annotation, and any other tag clears
// the page.
void CustomDrawingView::cleanOrEraserAnno(int tag)
{
    m_currentTool.reset();
    const NotePagePtr page = pageOfNote();
    if (!page)
        return;
    if (tag == 7) {
        m_selectTag = 7;
        return;
    }
    if (tag == 6) {
        if (page->annotations().isEmpty())
            return;
        // This copy of the shared pointer keeps the entry alive after the page has dropped it,
        // since its record is still needed below.
        const NoteAnnoPtr last = page->annotations().last();
        page->removeLastAnnotation();
        if (RtAnnoBase *record = last->anno())
            removeFromRoom(record);
        return;
    }
    DrawingInput::clearPage(m_host, *page, libraryDocId());
    // The list and its index are emptied together; a leftover index entry would point past the end
    // of the list.
    m_toolDic.clear();
    m_toolIndex.clear();
    resetDrawingAnno(QStringLiteral("change"));
}

// Returns the ids of the records that lie completely inside the area between two view points, and
// their boxes if asked. The float kinds are collected first, with a strict test, then the integer
// kinds, with an inclusive one. Kinds named in neither switch, such as pointers, are not
// collected.
std::vector<int64_t> CustomDrawingView::collectInArea(
    QPointF a, QPointF b, std::vector<std::pair<int64_t, QRectF>> *boxes) const
{
    std::vector<int64_t> ids;
    RtPage *library = libraryPage();
    if (!library)
        return ids;
    const POINT_F pa = pagePointF(a), pb = pagePointF(b);
    // The drag may run in any direction, so the area's sides are sorted first.
    const float left = std::min(pa.x, pb.x), right = std::max(pa.x, pb.x);
    const float top = std::min(pa.y, pb.y), bottom = std::max(pa.y, pb.y);
    const auto take = [&](const RtAnnoBase *record, const QRectF &box) {
        ids.push_back(record->m_annoId);
        if (boxes)
            boxes->emplace_back(record->m_annoId, box);
    };
    for (const RtAnnoBase *record : library->m_annos) {
        if (!record)
            continue;
        QRectF box;
        switch (record->GetType()) {
        case AnnoType::FreepenF:
            if (!pointBox(static_cast<const RtAnnoFreepenF *>(record)->m_points, box))
                continue;
            break;
        case AnnoType::TextF:
            box = corners(static_cast<const RtAnnoTextF *>(record)->m_rect);
            break;
        case AnnoType::RectF:
            box = corners(static_cast<const RtAnnoRectF *>(record)->m_rect);
            break;
        case AnnoType::LineF:
            box = corners(static_cast<const RtAnnoLineF *>(record)->m_rect);
            break;
        case AnnoType::PicF:
            box = corners(static_cast<const RtAnnoPicF *>(record)->m_rect);
            break;
        default:
            continue;
        }
        // Strictly inside: every side more than 1e-6 inside the area's, in single precision.
        constexpr float Margin = 1e-6f;
        // A box that touches the area's edge is not inside: with both left sides at 10 the
        // difference is 0, which is not above the margin.
        if (float(box.left()) - left > Margin && right - float(box.right()) > Margin
            && float(box.top()) - top > Margin && bottom - float(box.bottom()) > Margin)
            take(record, box);
    }
    // The integer kinds are compared in whole units, with the area's sides cut toward zero: an
    // area from 10.7 to 50.9 becomes 10 to 50.
    const int32_t il = truncated(left), ir = truncated(right);
    const int32_t it = truncated(top), ib = truncated(bottom);
    for (const RtAnnoBase *record : library->m_annos) {
        if (!record)
            continue;
        QRectF box;
        switch (record->GetType()) {
        case AnnoType::Freepen:
            if (!pointBox(static_cast<const RtAnnoFreepen *>(record)->m_points, box))
                continue;
            break;
        case AnnoType::FreepenEx:
            if (!pointBox(static_cast<const RtAnnoFreepenEx *>(record)->m_points, box))
                continue;
            break;
        case AnnoType::Text:
            box = corners(static_cast<const RtAnnoText *>(record)->m_rect);
            break;
        case AnnoType::Circle:
            box = corners(static_cast<const RtAnnoCircle *>(record)->m_rect);
            break;
        case AnnoType::Rect:
            box = corners(static_cast<const RtAnnoRect *>(record)->m_rect);
            break;
        case AnnoType::Line:
        case AnnoType::LineEx:
            box = corners(static_cast<const RtAnnoLineEx *>(record)->m_rect);
            break;
        default:
            continue;
        }
        // Touching counts as inside here, so a box from 10 to 50 fits an area from 10 to 50.
        if (box.left() >= il && box.right() <= ir && box.top() >= it && box.bottom() <= ib)
            take(record, box);
    }
    return ids;
}

// Redraws the eraser's area and outlines what a release would remove, using the same collectInArea
// that erase calls, so the preview and the result agree.
void CustomDrawingView::eraserDragStep(QPointF p)
{
    if (!pageOfNote())
        return;
    ++m_tempPointsCount;
    if (auto *eraser = dynamic_cast<DrawingRectangleTool *>(m_initiativeTool.get())) {
        eraser->setLineColor(eraserColor());
        eraser->setRectangle(setRectangleRect(m_previousPoint, p));
    }
    update();
    // The list starts afresh with each move, so a record that has left the area loses its outline.
    m_tempToolDic = ToolArray();
    std::vector<std::pair<int64_t, QRectF>> boxes;
    collectInArea(m_previousPoint, m_currentPoint, &boxes);
    RtPage *library = libraryPage();
    for (const auto &[id, box] : boxes) {
        QPointF c1 = intPoint(box.topLeft());
        QPointF c2 = intPoint(box.bottomRight());
        const RtAnnoBase *record = library ? libraryRecord(id) : nullptr;
        if (record && record->GetType() == AnnoType::TextF) {
            // A text hangs below its first corner.
            const double h = std::abs(c2.y() - c1.y());
            // Corners at (20, 200) and (60, 230) give a height of 30 and become (20, 170) and (60,
            // 200), so the outline covers y 170 to 200.
            c2 = QPointF(c2.x(), c1.y());
            c1 = QPointF(c1.x(), c1.y() - h);
        }
        auto highlight = std::make_shared<DrawingRectangleTool>();
        highlight->setLineWidth(2);
        highlight->setLineColor(highlightColor());
        highlight->setLineAlpha(1.0);
        highlight->setInitialPoint(c1);
        highlight->setRectangle(setRectangleRect(c1, c2));
        resetTempToolArray(QString::number(id), highlight);
    }
    update();
}

// After a drag it removes what lies in the area; after a click it removes at most one record near
// the point. It answers false when there is no page or the click hits nothing.
bool CustomDrawingView::erase()
{
    const NotePagePtr page = pageOfNote();
    if (!page)
        return false;
    if (m_tempPointsCount > 0) {
        // The ids are gathered before anything is removed, and each record is looked up again, so
        // changes to the page's list do no harm. An id that is no longer found gives null, which
        // removeFromRoom ignores.
        for (const int64_t id : collectInArea(m_previousPoint, m_currentPoint))
            removeFromRoom(libraryRecord(id));
        if (m_tempToolDic)
            m_tempToolDic->clear();
        m_initiativeTool.reset();
        return true;
    }
    // The point eraser tests 12 units left of and below the click.
    m_downPoint -= QPointF(12, 12);
    RtAnnoBase *hit = PageHitTest::annoAtPointF(page->page(), pagePointF(m_downPoint));
    // Integer records are tried only when the float test found nothing, so a float record wins
    // where both lie under the point.
    if (!hit)
        hit = PageHitTest::annoAtPoint(page->page(), pagePoint(m_downPoint));
    if (!hit)
        return false;
    removeFromRoom(hit);
    m_initiativeTool.reset();
    return true;
}
