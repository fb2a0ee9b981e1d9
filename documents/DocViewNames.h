#pragma once

#include <QString>

// Names the document view's parts share: the room data's kinds of open file, the service path
// files download from, the annotation tools as the toolbar and the pen menu know them, and the
// toolbar's image entries by index.
namespace DocViewNames {

inline const QString BlackBoard = QStringLiteral("blackBoard");
inline const QString Document = QStringLiteral("document");
inline constexpr const char *DownloadPath = "/info/download/doc";

inline const QString AnnoPen = QStringLiteral("annoPen");
inline const QString LightPen = QStringLiteral("lightPen");
inline const QString AnnoLine = QStringLiteral("annoLine");
inline const QString AnnoRectangle = QStringLiteral("annoRectangle");

enum ToolbarEntry {
    PointerEntry = 0,
    PenEntry = 1,
    TextEntry = 2,
    PictureEntry = 3,
    EraserEntry = 4,
    CleanEntry = 5,
    ZoomEntry = 11,
    LockEntry = 12,
};

} // namespace DocViewNames
