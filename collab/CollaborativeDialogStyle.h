#pragma once

#include "ui/DataConver.h"
#include "ui/VxButton.h"

#include <QPushButton>

// The buttons of the collaborative mode's dialogs: white titles on a flat coloured face.
namespace CollaborativeDialogStyle {

inline void styleButton(QPushButton *button, const char *colour)
{
    VxButton::setTitleColor(button, Qt::white);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 2px; color: white; "
                       "background: #%1; padding: 4px 18px; }")
            .arg(QLatin1String(colour)));
}

} // namespace CollaborativeDialogStyle
