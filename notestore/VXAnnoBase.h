#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>

// The annotation model: what the program keeps and draws of an annotation, made from the library's
// records by AnnoConvert only. Coordinates are page units (origin top-left, y downwards); colours
// 0x00BBGGRR. Plain values shared by the page store and the views that draw them.
//
// Model type codes (the `type` field): 0 base, 2 free pen, 3 eraser, 4 text, 5 ellipse, 6 rectangle,
// 7 line, 9 pointer, 10 stepped free pen, 11 float free pen, 12 float text, 13 float line,
// 14 float rectangle, 15 float pointer, 16 float ellipse, 17 picture.
namespace VXAnnoType {
constexpr int32_t Base = 0;
constexpr int32_t Freepen = 2;
constexpr int32_t Cleaner = 3;
constexpr int32_t Text = 4;
constexpr int32_t Circle = 5;
constexpr int32_t Rect = 6;
constexpr int32_t Line = 7;
constexpr int32_t Point = 9;
constexpr int32_t FreepenEx = 10;
constexpr int32_t FreepenF = 11;
constexpr int32_t TextF = 12;
constexpr int32_t LineF = 13;
constexpr int32_t RectF = 14;
constexpr int32_t PointF = 15;
constexpr int32_t CircleF = 16;
constexpr int32_t Pic = 17;
} // namespace VXAnnoType

class VXAnnoBase
{
public:
    virtual ~VXAnnoBase() = default;

    int32_t type = VXAnnoType::Base;
    int64_t annoId = 0;
    uint32_t pageId = 0;
    uint32_t docId = 0;
    int64_t ownerId = 0; // no conversion sets it
    int32_t delay = 0;   // float free pen only
};

using VXAnnoPtr = std::shared_ptr<VXAnnoBase>;

class VXAnnoFreepen : public VXAnnoBase
{
public:
    QList<QPointF> points;
    int32_t lineSize = 0;
    int32_t color = 0;
    int8_t isHighLight = 0;
};

class VXAnnoFreepenEx : public VXAnnoFreepen
{
public:
    uint8_t stepType = 0; // 1 begin, 2 add, 3 end
};

class VXAnnoFreepenF : public VXAnnoFreepen
{
public:
    uint8_t stepType = 0; // 1 begin, 2 add, 3 end
};

class VXAnnoPoint : public VXAnnoBase
{
public:
    QPointF point;
};

class VXAnnoPointF : public VXAnnoPoint
{};

class VXAnnoLine : public VXAnnoBase
{
public:
    QPointF startPoint;
    QPointF endPoint;
    int32_t lineSize = 0;
    int32_t color = 0;
    uint8_t lineType = 0; // 0 solid, 1 dashed, 2 arrow
};

class VXAnnoLineF : public VXAnnoLine
{};

// Rectangle, ellipse and their float forms: `rect` holds origin and a size that is never negative.
class VXAnnoRect : public VXAnnoBase
{
public:
    int32_t lineSize = 0;
    int32_t color = 0;
    QRectF rect;
};

class VXAnnoRectF : public VXAnnoRect
{};

class VXAnnoCircle : public VXAnnoRect
{};

class VXAnnoCircleF : public VXAnnoRect
{};

class VXAnnoText : public VXAnnoBase
{
public:
    int32_t color = 0;
    int32_t fontSize = 0; // pixels
    QString text;
    QRectF rect;
};

class VXAnnoTextF : public VXAnnoBase
{
public:
    int32_t color = 0;
    double fontSize = 0; // pixels
    QString text;
    QRectF rect;
};

class VXAnnoCleaner : public VXAnnoBase
{};

class VXAnnoPic : public VXAnnoBase
{
public:
    QRectF rect;
    QString url;
    int8_t isSelect = 0;
};
