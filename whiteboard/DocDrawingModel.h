#pragma once

#include "whiteboard/DocDrawingLayer.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

// One annotation layer of the live drawing view with what the view knows of it: its box in view
// coordinates (a stroke's running bounding box), the tool type that made it, and its annotation
// id as text once known.
class DocDrawingModel
{
public:
    QPointF startPoint;
    QPointF endPoint;
    uint64_t type = 0;
    QPointF previousPoint;
    QString identifier;
    DocDrawingLayer drawLayer;

    // Origin the start point, size end − start on each axis (negative when the end comes first).
    QRectF getLayerRect() const;
    QRectF getSelectRect() const;
    // 10 × 10 squares centred on the corners of the layer rectangle (y upwards: top is y + h).
    QRectF getLayerTopLeftRect() const;
    QRectF getLayerTopRightRect() const;
    QRectF getLayerBottomLeftRect() const;
    QRectF getLayerBottomRightRect() const;
};
