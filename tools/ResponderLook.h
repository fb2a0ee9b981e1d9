#pragma once

#include "tools/MedalView.h"

#include <QLabel>
#include <QRect>
#include <QString>

// What the teacher's and the students' buzzer panels draw alike.
namespace ResponderLook {

// The winner's name: shortened to six units by whole characters, "..." when cut.
inline QString winnerName(const QString &name)
{
    const QString cut = MedalView::VxSubstringToIndex(6, name);
    return cut == name ? name : cut + QStringLiteral("...");
}

// A hidden white label, centred, of plain text (names are outside text).
inline QLabel *label(QWidget *parent, const char *name, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white;");
    label->setGeometry(frame);
    label->hide();
    return label;
}

} // namespace ResponderLook
