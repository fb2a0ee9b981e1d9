/*
 * Turns annotation records into model objects, one conversion per record kind. infoWithAnno reads
 * the record's type code, casts the record to the matching class and hands it on; the conversions
 * share make for the common ids and copyPoints for pen strokes. Rectangles pass through one of
 * three helpers that differ in which corner becomes the origin and whether it is truncated. No
 * state is kept between calls, and each result is a new object.
 */
#include "whiteboard/AnnoConvert.h"

#include <QStringDecoder>
#include <QtGlobal>

#include <cmath>

namespace {

// Creates the model and fills the fields that the record kinds have in common. The type is passed
// in because it is the model's own code, not the value of GetType. The record is dereferenced
// unchecked, so it must not be null; infoWithAnno tests that before it dispatches.
template<typename Model>
std::shared_ptr<Model> make(const RtAnnoBase *anno, int32_t type)
{
    auto model = std::make_shared<Model>();
    model->type = type;
    model->annoId = anno->m_annoId;
    model->pageId = anno->m_pageId;
    model->docId = anno->m_docId;
    return model;
}

// Works for any record with width, colour, highlight and points, whether the points hold integers
// or floats; their order is kept, since the strokes are drawn from point to point.
template<typename Model, typename Record>
void copyPoints(Model &model, const Record &anno)
{
    model.lineSize = anno.m_width;
    // The colour becomes a signed number here; CustomDrawingView casts it back to uint32_t before
    // it reads the channels.
    model.color = static_cast<int32_t>(anno.m_color);
    model.isHighLight = anno.m_highlight;
    model.points.reserve(qsizetype(anno.m_points.size()));
    for (const auto &p : anno.m_points)
        model.points.append(QPointF(double(p.x), double(p.y)));
}

// Origin at the smaller corner, size the absolute differences.
template<typename Rect>
QRectF spanned(const Rect &r)
{
    // Widening to double before subtracting keeps integer corners that lie far apart from
    // overflowing.
    const double left = double(r.left), right = double(r.right);
    const double top = double(r.top), bottom = double(r.bottom);
    return QRectF(std::min(left, right),
                  std::min(top, bottom),
                  std::abs(right - left),
                  std::abs(top - bottom));
}

// As spanned, with the origin truncated toward zero to whole units.
QRectF spannedTruncated(const RtRectF &r)
{
    QRectF rect = spanned(r);
    // moveTopLeft keeps the size, so only the position loses its fraction: corners 10.7 and 20.2
    // give x 10 with width 9.5, and an origin of -3.6 becomes -3.
    rect.moveTopLeft(QPointF(std::trunc(rect.x()), std::trunc(rect.y())));
    return rect;
}

// The first corner as it stands, with a positive size.
template<typename Rect>
QRectF fromFirstCorner(const Rect &r)
{
    // Unlike spanned, the origin is not moved when the corners are swapped: left 50 and right 20
    // give x 50 and width 30, where spanned gives x 20.
    return QRectF(double(r.left),
                  double(r.top),
                  std::abs(double(r.right) - double(r.left)),
                  std::abs(double(r.top) - double(r.bottom)));
}

} // namespace

QString AnnoConvert::textFromUtf8(const std::string &bytes)
{
    // Stateless makes an unfinished sequence at the end of the bytes an error instead of keeping
    // it for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode works lazily; storing its result in a QString runs it, so hasError has to be asked
    // after this line.
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return {};
    return text;
}

std::shared_ptr<VXAnnoBase> AnnoConvert::infoWithAnnoBase(const RtAnnoBase *anno)
{
    return make<VXAnnoBase>(anno, VXAnnoType::Base);
}

std::shared_ptr<VXAnnoPoint> AnnoConvert::infoWithAnnoPoint(const RtAnnoPointerEx *anno)
{
    auto model = make<VXAnnoPoint>(anno, VXAnnoType::Point);
    model->point = QPointF(double(anno->m_point.x), double(anno->m_point.y));
    return model;
}

std::shared_ptr<VXAnnoFreepen> AnnoConvert::infoWithAnnoFreePen(const RtAnnoFreepen *anno)
{
    auto model = make<VXAnnoFreepen>(anno, VXAnnoType::Freepen);
    copyPoints(*model, *anno);
    return model;
}

std::shared_ptr<VXAnnoFreepenEx> AnnoConvert::infoWithAnnoFreePenEx(const RtAnnoFreepenEx *anno)
{
    auto model = make<VXAnnoFreepenEx>(anno, VXAnnoType::FreepenEx);
    copyPoints(*model, *anno);
    // Only the low 8 bits fit the model's field; the steps 1, 2 and 3 used for begin, add and end
    // pass unchanged.
    model->stepType = static_cast<uint8_t>(anno->m_step & 0xFF);
    return model;
}

std::shared_ptr<VXAnnoFreepenF> AnnoConvert::infoWithAnnoFreePenF(const RtAnnoFreepenF *anno)
{
    auto model = make<VXAnnoFreepenF>(anno, VXAnnoType::FreepenF);
    copyPoints(*model, *anno);
    model->stepType = static_cast<uint8_t>(anno->m_step & 0xFF);
    model->delay = static_cast<int32_t>(anno->m_delay);
    return model;
}

std::shared_ptr<VXAnnoLine> AnnoConvert::infoWithAnnoLine(const RtAnnoLineEx *anno)
{
    auto model = make<VXAnnoLine>(anno, VXAnnoType::Line);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    // The corners are taken in the order stored, without sorting, because start and end give the
    // line its direction, which an arrow shows.
    model->startPoint = QPointF(anno->m_rect.left, anno->m_rect.top);
    model->endPoint = QPointF(anno->m_rect.right, anno->m_rect.bottom);
    model->lineType = anno->m_lineType;
    return model;
}

std::shared_ptr<VXAnnoLineF> AnnoConvert::infoWithAnnoLineF(const RtAnnoLineF *anno)
{
    auto model = make<VXAnnoLineF>(anno, VXAnnoType::LineF);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    model->startPoint = QPointF(double(anno->m_rect.left), double(anno->m_rect.top));
    model->endPoint = QPointF(double(anno->m_rect.right), double(anno->m_rect.bottom));
    model->lineType = anno->m_lineType;
    return model;
}

std::shared_ptr<VXAnnoRect> AnnoConvert::infoWithAnnoRect(const RtAnnoRect *anno)
{
    auto model = make<VXAnnoRect>(anno, VXAnnoType::Rect);
    // A rectangle dragged from right to left arrives with swapped corners; spanned puts them in
    // order, so the drawing code gets a positive size.
    model->rect = spanned(anno->m_rect);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    return model;
}

std::shared_ptr<VXAnnoRectF> AnnoConvert::infoWithAnnoRectF(const RtAnnoRectF *anno)
{
    auto model = make<VXAnnoRectF>(anno, VXAnnoType::RectF);
    model->rect = spanned(anno->m_rect);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    return model;
}

std::shared_ptr<VXAnnoCircle> AnnoConvert::infoWithAnnoCircle(const RtAnnoCircle *anno)
{
    auto model = make<VXAnnoCircle>(anno, VXAnnoType::Circle);
    model->rect = spanned(anno->m_rect);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    return model;
}

std::shared_ptr<VXAnnoCircleF> AnnoConvert::infoWithAnnoCircleF(const RtAnnoCircleF *anno)
{
    auto model = make<VXAnnoCircleF>(anno, VXAnnoType::CircleF);
    // The float circle loses the fraction of its origin here, while the float rectangle above
    // keeps it.
    model->rect = spannedTruncated(anno->m_rect);
    model->color = static_cast<int32_t>(anno->m_color);
    model->lineSize = anno->m_width;
    return model;
}

std::shared_ptr<VXAnnoPic> AnnoConvert::infoWithAnnoPic(const RtAnnoPicF *anno)
{
    auto model = make<VXAnnoPic>(anno, VXAnnoType::Pic);
    model->rect = spannedTruncated(anno->m_rect);
    // An address that is not valid UTF-8 becomes empty, and the picture is still converted with
    // its rectangle and selection.
    model->url = textFromUtf8(anno->m_url);
    model->isSelect = anno->m_selected;
    return model;
}

std::shared_ptr<VXAnnoText> AnnoConvert::infoWithAnnoText(const RtAnnoText *anno)
{
    auto model = make<VXAnnoText>(anno, VXAnnoType::Text);
    model->text = textFromUtf8(anno->m_text);
    model->color = static_cast<int32_t>(anno->m_color);
    model->fontSize = anno->m_fontSize;
    // Text stays anchored at its first corner, so swapped corners do not shift where it starts.
    model->rect = fromFirstCorner(anno->m_rect);
    return model;
}

std::shared_ptr<VXAnnoTextF> AnnoConvert::infoWithAnnoTextF(const RtAnnoTextF *anno)
{
    auto model = make<VXAnnoTextF>(anno, VXAnnoType::TextF);
    model->text = textFromUtf8(anno->m_text);
    model->color = static_cast<int32_t>(anno->m_color);
    model->fontSize = anno->m_fontSize;
    model->rect = fromFirstCorner(anno->m_rect);
    return model;
}

std::shared_ptr<VXAnnoCleaner> AnnoConvert::infoWithAnnoCleaner(const RtAnnoCleaner *anno)
{
    return make<VXAnnoCleaner>(anno, VXAnnoType::Cleaner);
}

std::shared_ptr<VXAnnoPointF> AnnoConvert::infoWithAnnoPointF(const RtAnnoPointerF *anno)
{
    auto model = make<VXAnnoPointF>(anno, VXAnnoType::PointF);
    model->point = QPointF(double(anno->m_point.x), double(anno->m_point.y));
    return model;
}

VXAnnoPtr AnnoConvert::infoWithAnno(const RtAnnoBase *anno)
{
    if (!anno)
        return nullptr;
    // The static_casts below rest on GetType alone: a record whose code does not match its class
    // would be read through the wrong type.
    switch (anno->GetType()) {
    case AnnoType::Base:
        return infoWithAnnoBase(anno);
    case AnnoType::Freepen:
        return infoWithAnnoFreePen(static_cast<const RtAnnoFreepen *>(anno));
    case AnnoType::Cleaner:
        return infoWithAnnoCleaner(static_cast<const RtAnnoCleaner *>(anno));
    case AnnoType::Text:
        return infoWithAnnoText(static_cast<const RtAnnoText *>(anno));
    case AnnoType::Circle:
        return infoWithAnnoCircle(static_cast<const RtAnnoCircle *>(anno));
    case AnnoType::Rect:
        return infoWithAnnoRect(static_cast<const RtAnnoRect *>(anno));
    // Both line codes are read as RtAnnoLineEx and give the same model type.
    case AnnoType::Line:
    case AnnoType::LineEx:
        return infoWithAnnoLine(static_cast<const RtAnnoLineEx *>(anno));
    case AnnoType::PointerEx:
        return infoWithAnnoPoint(static_cast<const RtAnnoPointerEx *>(anno));
    case AnnoType::FreepenEx:
        return infoWithAnnoFreePenEx(static_cast<const RtAnnoFreepenEx *>(anno));
    case AnnoType::FreepenF:
        return infoWithAnnoFreePenF(static_cast<const RtAnnoFreepenF *>(anno));
    case AnnoType::TextF:
        return infoWithAnnoTextF(static_cast<const RtAnnoTextF *>(anno));
    case AnnoType::LineF:
        return infoWithAnnoLineF(static_cast<const RtAnnoLineF *>(anno));
    case AnnoType::RectF:
        return infoWithAnnoRectF(static_cast<const RtAnnoRectF *>(anno));
    case AnnoType::PointerF:
        return infoWithAnnoPointF(static_cast<const RtAnnoPointerF *>(anno));
    case AnnoType::CircleF:
        return infoWithAnnoCircleF(static_cast<const RtAnnoCircleF *>(anno));
    case AnnoType::PicF:
        return infoWithAnnoPic(static_cast<const RtAnnoPicF *>(anno));
    default:
        return nullptr;
    }
}

float AnnoConvert::multiFontSize(float pointSize)
{
    // Whole points in their low 8 bits; a value no integer holds counts as 0.
    const float whole = std::trunc(pointSize);
    // The range test comes before the integer cast, which is undefined for values that do not fit.
    // A size of 300.9 becomes 300, whose low 8 bits are 44; a negative size wraps, so -1 gives
    // 255.
    const int n = std::isfinite(whole) && std::abs(whole) < 2147483648.0f
                      ? static_cast<int>(static_cast<int64_t>(whole) & 0xFF)
                      : 0;
    // Adding 0.5 before the cast rounds to the nearest pixel: 14 points give 18.67 and so 19, and
    // 10 points give 13.33 and so 13.
    const int r = static_cast<int>(double(n) * 96.0 / 72.0 + 0.5);
    qInfo("convertFontSize muti before %d after %d", n, r);
    return float(r);
}
