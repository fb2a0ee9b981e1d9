#include "ui/CustomPopOver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

CustomPopOver::CustomPopOver(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("CustomPopOver");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if ((m_behavior == SemiTransient || m_behavior == Transient)
            && state != Qt::ApplicationActive && isVisible())
            close();
    });
}

void CustomPopOver::setBehavior(int behavior)
{
    m_behavior = behavior;
    applyBehavior();
}

void CustomPopOver::applyBehavior()
{
    const bool visible = isVisible();
    // A transient popover is a floating window like the others, not a pop-up that holds the
    // pointer: a pop-up would take the click that closes it, so the user's first press after a
    // notice came up (the recording notice at 上课) would do nothing.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating, m_behavior == Transient);
    if (visible)
        show();
}

void CustomPopOver::setContentViewController(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        resize(content->sizeHint().expandedTo(content->size()));
    }
}

void CustomPopOver::setContentViewColor(const QColor &color)
{
    if (!m_content)
        return;
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void CustomPopOver::showRelativeToRect(const QRect &rect, QWidget *view, Qt::Edge preferredEdge)
{
    if (!view)
        return;
    adjustSize();
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    QPoint origin;
    switch (preferredEdge) {
    case Qt::TopEdge:
        origin = QPoint(anchor.center().x() - width() / 2, anchor.top() - height());
        break;
    case Qt::LeftEdge:
        origin = QPoint(anchor.left() - width(), anchor.center().y() - height() / 2);
        break;
    case Qt::RightEdge:
        origin = QPoint(anchor.right() + 1, anchor.center().y() - height() / 2);
        break;
    case Qt::BottomEdge:
        origin = QPoint(anchor.center().x() - width() / 2, anchor.bottom() + 1);
        break;
    }
    // Stay on the screen that holds the anchor.
    if (QScreen *screen = view->screen()) {
        const QRect area = screen->availableGeometry();
        origin.setX(qBound(area.left(), origin.x(), qMax(area.left(), area.right() - width())));
        origin.setY(qBound(area.top(), origin.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(origin);
    show();
    raise();
}

void CustomPopOver::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_behavior == Transient)
        qApp->installEventFilter(this);
}

void CustomPopOver::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
    emit popoverDidClose();
}

bool CustomPopOver::eventFilter(QObject *watched, QEvent *event)
{
    // A press on any widget outside closes a transient popover; the press goes on to its widget.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != this && !isAncestorOf(widget))
            close();
    }
    return false;
}
