/*
 * Stores the pad's measurements once and exchanges width and height on request, so equality
 * between pads never depends on how they are turned.
 */
#include "frameworks/pensdk/PenDevice.h"

#include <utility>

PenDevice::PenDevice(QString identifier, int modelCode, float width, float height)
    : m_identifier(std::move(identifier))
    , m_modelCode(modelCode)
    , m_width(width)
    , m_height(height)
{}

QSizeF PenDevice::size(bool isHorizontal) const
{
    return isHorizontal ? QSizeF(m_width, m_height) : QSizeF(m_height, m_width);
}
