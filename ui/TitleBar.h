#pragma once

#include "ui/AttributedString.h"

#include <QString>
#include <QVariant>

class CommonTitleView;
class QWidget;

// The dark title style of the program's dialogs, applied by a window when it loads: the system
// frame goes, a 30-point strip with a centred white title lies across the top (it moves the
// window), the window's own buttons sit at its right end, and the window comes to the front as
// the active window. The strip follows the window's width; the content below it keeps its size.
namespace TitleBar {

// The title may be a QString or an AttributedString; anything else leaves the title empty.
// Applying the style again replaces the earlier strip. Returns the strip.
CommonTitleView *resetTitleBarWithString(QWidget *window, const QVariant &title);
CommonTitleView *resetTitleBarWithTitle(QWidget *window, const QString &title);
void resetTitleBarWithAttributeTitle(QWidget *window, const AttributedString &title);

// The strip's height. A window styled for the first time grows by it and its content moves down
// by it, so that the content keeps its size.
constexpr int StripHeight = 30;

} // namespace TitleBar
