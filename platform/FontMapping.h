#pragma once

#include <QFont>
#include <QString>

// The program's font names mapped to the fonts a Debian desktop has: "PingFang SC" becomes
// Noto Sans CJK SC, "SimSun" Noto Serif CJK SC; other names pass through.
namespace FontMapping {

QString family(const QString &givenFamily);
QFont font(const QString &givenFamily, qreal pointSize, int weight = QFont::Normal);

} // namespace FontMapping
