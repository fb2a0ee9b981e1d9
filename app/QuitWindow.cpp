/*
 * Sets up a parentless tool window in one dark colour and turns a left press into a move run by
 * the window system.
 */
#include "app/QuitWindow.h"

#include <QMouseEvent>
#include <QPalette>
#include <QWindow>

QuitWindow::QuitWindow(const QString &name, const QSize &size)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(name);
    resize(size);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f, 1.0f));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

void QuitWindow::mousePressEvent(QMouseEvent *event)
{
    // The handle is null until the widget has a native window.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}
