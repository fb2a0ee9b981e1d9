#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events a widget receives, and with its children those of the widgets it holds
// now.
class PaintWatch : public QObject
{
public:
    enum class Children {
        Left,
        Counted
    };
    explicit PaintWatch(QWidget *watched, Children children = Children::Left)
    {
        watched->installEventFilter(this);
        if (children == Children::Counted) {
            for (QWidget *inside : watched->findChildren<QWidget *>())
                inside->installEventFilter(this);
        }
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};
