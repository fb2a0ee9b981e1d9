#pragma once

#include "ui/TitleBarColors.h"
#include "votes/VoteEditRules.h"

#include <QScrollArea>

// The question tables of the vote windows: a frameless vertical list on the dialogs' dark
// background, whose rows (the widget it scrolls) the window places itself.
namespace VoteTableView {

// The part of a paper's title the vote windows show: a paper from the service may carry a title
// of any length; the cut keeps whole characters.
inline constexpr int ShownTitleUnits = 1000;
inline QString shownTitle(const QString &title)
{
    return VoteEditRules::cutToUnits(title, ShownTitleUnits);
}

inline QScrollArea *make(QWidget *parent)
{
    auto *table = new QScrollArea(parent);
    table->setObjectName(QStringLiteral("tableView"));
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWidgetResizable(false);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("rows"));
    for (QWidget *widget : {static_cast<QWidget *>(table->viewport()), rows}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, TitleBarColors::windowBackground());
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    table->setWidget(rows);
    return table;
}

} // namespace VoteTableView
