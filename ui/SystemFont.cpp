/*
 * Builds fonts from the application's font or a mapped family, setting pixel size and weight in
 * one shared helper.
 */
#include "ui/SystemFont.h"

#include "platform/FontMapping.h"

#include <QApplication>

namespace SystemFont {
namespace {

QFont sized(QFont font, qreal size, int weight)
{
    // A size of 0 or less keeps the font's own size; 0.3 becomes 1.
    if (size > 0)
        font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    return font;
}

} // namespace

QFont systemFontOfSize(qreal size, int weight)
{
    return sized(QApplication::font(), size, weight);
}

QFont fontNamed(const QString &family, qreal size, int weight)
{
    return sized(FontMapping::font(family, 0, weight), size, weight);
}

} // namespace SystemFont
