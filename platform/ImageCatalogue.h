#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures by their given names ("关闭-默认", "tool_pen-选中" …). Pictograms come
// from the Breeze icon theme through a mapping table, the rest is drawn by our own code or our own
// SVG files. A name with no entry gives a visible placeholder and one log line, never a crash.
namespace ImageCatalogue {

QPixmap imageNamed(const QString &name, const QSize &size = QSize());
QIcon iconNamed(const QString &name);
// Whether the catalogue knows the name (with or without a state suffix).
bool hasImage(const QString &name);

} // namespace ImageCatalogue
