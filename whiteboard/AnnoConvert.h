#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"
#include "notestore/VXAnnoBase.h"

#include <memory>
#include <string>

// Turns the library's annotation records into the annotation model; the only maker of model
// objects. The conversions copy every field unchanged (no validation); a text or address that is
// not valid UTF-8 becomes empty. The records are read, never kept.
class AnnoConvert
{
public:
    static std::shared_ptr<VXAnnoBase> infoWithAnnoBase(const RtAnnoBase *anno);
    static std::shared_ptr<VXAnnoPoint> infoWithAnnoPoint(const RtAnnoPointerEx *anno);
    static std::shared_ptr<VXAnnoFreepen> infoWithAnnoFreePen(const RtAnnoFreepen *anno);
    static std::shared_ptr<VXAnnoFreepenEx> infoWithAnnoFreePenEx(const RtAnnoFreepenEx *anno);
    static std::shared_ptr<VXAnnoLine> infoWithAnnoLine(const RtAnnoLineEx *anno);
    static std::shared_ptr<VXAnnoRect> infoWithAnnoRect(const RtAnnoRect *anno);
    static std::shared_ptr<VXAnnoText> infoWithAnnoText(const RtAnnoText *anno);
    static std::shared_ptr<VXAnnoCleaner> infoWithAnnoCleaner(const RtAnnoCleaner *anno);
    static std::shared_ptr<VXAnnoLineF> infoWithAnnoLineF(const RtAnnoLineF *anno);
    static std::shared_ptr<VXAnnoTextF> infoWithAnnoTextF(const RtAnnoTextF *anno);
    static std::shared_ptr<VXAnnoRectF> infoWithAnnoRectF(const RtAnnoRectF *anno);
    static std::shared_ptr<VXAnnoFreepenF> infoWithAnnoFreePenF(const RtAnnoFreepenF *anno);
    static std::shared_ptr<VXAnnoPointF> infoWithAnnoPointF(const RtAnnoPointerF *anno);
    static std::shared_ptr<VXAnnoCircle> infoWithAnnoCircle(const RtAnnoCircle *anno);
    static std::shared_ptr<VXAnnoCircleF> infoWithAnnoCircleF(const RtAnnoCircleF *anno);
    static std::shared_ptr<VXAnnoPic> infoWithAnnoPic(const RtAnnoPicF *anno);

    // The conversion the record's GetType code chooses; null for a code that has none (1, and any
    // code the library does not define) and for a null record.
    static VXAnnoPtr infoWithAnno(const RtAnnoBase *anno);

    // Font size in points to the pixel size text records carry: the whole points (low 8 bits)
    // times 96/72, rounded.
    static float multiFontSize(float pointSize);

    // UTF-8 bytes as text; empty when they are not valid UTF-8.
    static QString textFromUtf8(const std::string &bytes);
};
