/*
 * Shows one message at a time in a frameless window that takes no focus: showText places it and
 * starts the timer, whose timeout runs finish, which fades the window and then hides it. The
 * window is kept for the next text.
 */
#include "ui/Toast.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

Toast *Toast::shared()
{
    // The pointer clears itself if the toast is destroyed, so the next call makes a new one.
    static QPointer<Toast> toast;
    if (!toast)
        toast = new Toast;
    return toast;
}

Toast::Toast(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                  | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("Toast");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText); // outside text never renders as markup
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet("QLabel { color: white; background-color: rgba(20, 22, 26, 204);"
                           " border-radius: 6px; padding: 8px 12px; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    setMaximumWidth(MaximumWidth);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(DisplayMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, &Toast::finish);
}

void Toast::showText(const QString &text, QWidget *over)
{
    m_label->setText(text);
    // A finished fade leaves the opacity at 0.
    setWindowOpacity(1.0);
    // The size must fit the new text before the centre is worked out below: 200 by 40 over a 1000
    // by 600 area at 0,0 goes to 400,280.
    adjustSize();
    QRect area;
    if (over && over->window())
        area = over->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.center() - rect().center());
    show();
    raise();
    m_hideTimer.start();
}

void Toast::finish()
{
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(200);
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
