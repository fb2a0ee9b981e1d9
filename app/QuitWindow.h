#pragma once

#include <QWidget>

// One of the room window's small quit windows: frameless, floating above the program's windows,
// in the dark dialog colour, and moved by dragging its background.
class QuitWindow : public QWidget
{
    Q_OBJECT
public:
    QuitWindow(const QString &name, const QSize &size);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
