#pragma once

#include <QColor>

// The colours of the dialogs' dark title style.
namespace TitleBarColors {

// Window background and the title label's background: 56/256, 59/256, 66/256.
inline QColor windowBackground()
{
    return QColor::fromRgbF(56 / 256.0f, 59 / 256.0f, 66 / 256.0f);
}

// Background of the title bar's accessory (the window buttons): 51/256, 53/256, 60/256.
inline QColor accessoryBackground()
{
    return QColor::fromRgbF(51 / 256.0f, 53 / 256.0f, 60 / 256.0f);
}

} // namespace TitleBarColors
