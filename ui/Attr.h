#pragma once

#include <QColor>

class QTextEdit;

// Extension of every text view: one colour for all of its text.
namespace Attr {

// Every run takes the colour; highlight (background) colours are removed. One edit, one layout.
void changeTextColor(QTextEdit *view, const QColor &color);

} // namespace Attr
