#pragma once

#include <QColor>

class QAbstractButton;

// Extension of every button: recolours its title and keeps everything else of it.
namespace VxButton {

void setTitleColor(QAbstractButton *button, const QColor &color);

} // namespace VxButton
