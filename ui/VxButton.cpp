#include "ui/VxButton.h"

#include <QAbstractButton>

namespace VxButton {

void setTitleColor(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    // The title colour lives in the button's palette; font and alignment stay as they are.
    QPalette palette = button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ButtonText, color);
        palette.setColor(group, QPalette::WindowText, color);
    }
    button->setPalette(palette);
    button->update();
}

} // namespace VxButton
