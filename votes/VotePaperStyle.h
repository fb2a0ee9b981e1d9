#pragma once

#include "ui/CustomButton.h"

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

// The look the teacher's paper window shares between its pages: colours in 256ths, the buttons'
// fills, and the plain views and labels of its layout.
namespace VotePaperStyle {

inline QColor paperColour(int r, int g, int b)
{
    return QColor::fromRgbF(float(r / 256.0), float(g / 256.0), float(b / 256.0));
}

constexpr int PaperWindowWidth = 720;
constexpr int PaperWindowHeight = 600;
constexpr int TopBarHeight = 56;

inline void stylePaperButton(CustomButton *button, const QColor &fill, qreal radius, bool enabled)
{
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->setCornerRadius(radius);
    button->loadEnableBgColor(fill, paperColour(71, 75, 89));
    button->loadEnableTextColor(Qt::white, paperColour(120, 123, 128));
    button->setTextEnable(enabled);
}

inline void setButtonEnabled(CustomButton *button, bool enabled)
{
    button->setTextEnable(enabled);
    // The title takes the colour of the state at its next setting.
    button->setTextString(button->text());
    button->updateLayer();
}

inline QWidget *
paperView(QWidget *parent, const char *name, const QRect &frame, const QString &fill)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    view->setGeometry(frame);
    view->setAttribute(Qt::WA_StyledBackground);
    if (!fill.isEmpty())
        view->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, fill));
    return view;
}

inline QLabel *paperLabel(QWidget *parent, const char *name, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace VotePaperStyle
