#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures by their given names ("关闭-默认", "tool_pen-选中" …). Pictograms come
// from the Breeze icon theme through a mapping table, the rest is drawn by our own code or our own
// SVG files. A name with no entry gives a visible placeholder and one log line, never a crash.
//
// The table is resources/images/catalogue.json: picture name → entry. A name may carry a state
// suffix: "-默认" (normal), "-选中" (selected, drawn in the highlight colour) or "-禁用" (disabled,
// greyed); a name that has its own entry is taken as it stands. Main thread only.
namespace ImageCatalogue {

// The picture at size (device-independent pixels); the entry's own size when size is empty.
QPixmap imageNamed(const QString &name, const QSize &size = QSize());
// A scalable icon of the picture; its disabled mode is greyed.
QIcon iconNamed(const QString &name);
// Whether the catalogue knows the name (with or without a state suffix).
bool hasImage(const QString &name);

// The names of the table (without state suffixes).
QStringList names();
// What a picture with no entry, or one that cannot be drawn, looks like: a magenta crossed box.
QPixmap placeholder(const QSize &size);
// Loads the table and the SVG files from another folder (tests); an empty folder returns to the
// default.
void setImagesFolder(const QString &folder);

} // namespace ImageCatalogue
