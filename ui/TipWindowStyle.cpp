/*
 * Gives the tip windows a common look through free functions that keep no state. New widgets are
 * created under the given parent, which owns them; the label is left for the caller to put in a
 * layout.
 */
#include "ui/TipWindowStyle.h"

#include "ui/CustomButton.h"
#include "ui/SystemFont.h"

#include <QBoxLayout>

namespace TipWindowStyle {

QLabel *makeTextLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName("textLabel");
    // The tip may quote outside text: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SystemFont::systemFontOfSize(14));
    // Only the text colour role changes, in a copy of the label's palette; the other roles stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(242, 242, 242));
    label->setPalette(palette);
    return label;
}

void styleConfirmButton(CustomButton *button)
{
    if (!button)
        return;
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableTextColor(Qt::white,
                                QColor::fromRgbF(120 / 256.0f, 123 / 256.0f, 128 / 256.0f));
    button->loadEnableBgColor(QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f),
                              QColor::fromRgbF(71 / 256.0f, 75 / 256.0f, 89 / 256.0f));
    button->setTextEnable(true);
}

CustomButton *addCentredButton(QWidget *parent,
                               QBoxLayout *layout,
                               const QString &objectName,
                               const QString &text)
{
    auto *button = new CustomButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(ButtonSize);
    button->setTextString(text);
    // The equal stretches on both sides keep the button in the middle, and addLayout hands the
    // parentless row over to the outer layout.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
    return button;
}

} // namespace TipWindowStyle
