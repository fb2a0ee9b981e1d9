#pragma once

#include <QFont>
#include <QString>

// Font sizes in this program are given in points of a 72-per-inch screen, the same unit as its
// geometry; Qt's point sizes would grow them with the screen's DPI, so sizes become pixel sizes.
namespace SystemFont {

// The interface font at the given size.
QFont systemFontOfSize(qreal size, int weight = QFont::Normal);
// A named face ("PingFang SC") at the given size, through the font mapping.
QFont fontNamed(const QString &family, qreal size, int weight = QFont::Normal);

} // namespace SystemFont
