#pragma once

#include <QLabel>
#include <QSize>

class CustomButton;
class QBoxLayout;

// What the two tip windows share: their size, their text and their confirm button's look.
namespace TipWindowStyle {

inline constexpr QSize WindowSize(360, 150);
inline constexpr QSize ButtonSize(96, 30);

// A wrapping, centred, plain-text label in the light text colour.
QLabel *makeTextLabel(QWidget *parent);
// No border, centred title, white/grey text and blue/grey fill, enabled.
void styleConfirmButton(CustomButton *button);
// A button of ButtonSize named objectName with this text, alone and centred in a row added to
// layout.
CustomButton *addCentredButton(QWidget *parent,
                               QBoxLayout *layout,
                               const QString &objectName,
                               const QString &text);

} // namespace TipWindowStyle
