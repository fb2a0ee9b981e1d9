#include "app/CustomMainWindow.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace {

constexpr int WindowButtonWidth = 40;

} // namespace

CustomMainWindow::CustomMainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("RoomWindow");
    setWindowTitle("Orvandale");
    setMinimumSize(640, 360 + TitleStripHeight);
    resize(1280, 720 + TitleStripHeight);

    m_contentView = new QWidget(this);
    m_contentView->setObjectName("contentView");
    m_contentView->setAutoFillBackground(true);

    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName("titleStrip");
    m_titleStrip->setAutoFillBackground(true);
    QPalette strip = m_titleStrip->palette();
    strip.setColor(QPalette::Window, QColor(37, 42, 51));
    m_titleStrip->setPalette(strip);

    m_miniaturizeButton = makeWindowButton("standardMiniaturizeButton", QStringLiteral("–"));
    connect(m_miniaturizeButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    m_zoomButton = makeWindowButton("standardZoomButton", QStringLiteral("□"));
    connect(m_zoomButton, &QToolButton::clicked, this, &CustomMainWindow::zoom);
    m_closeButton = makeWindowButton("standardCloseButton", QStringLiteral("×"));
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    resetTitleViewBtn();
}

QToolButton *CustomMainWindow::makeWindowButton(const QString &name, const QString &glyph)
{
    auto *button = new QToolButton(m_titleStrip);
    button->setObjectName(name);
    button->setText(glyph);
    button->setAutoRaise(true);
    button->setStyleSheet("QToolButton { color: white; border: none; font-size: 16px; }"
                          "QToolButton:disabled { color: #5B5C63; }");
    return button;
}

void CustomMainWindow::createTitleBarView(QWidget *titleView)
{
    if (!titleView)
        return;
    titleView->setParent(m_titleStrip);
    m_barTitleView = titleView;
    titleView->show();
    resetTitleViewBtn();
}

void CustomMainWindow::resetTitleViewBtn()
{
    m_contentView->setGeometry(rect());
    m_titleStrip->setGeometry(0, 0, width(), TitleStripHeight);
    m_titleStrip->raise();
    int x = width();
    for (QToolButton *button :
         {m_closeButton.data(), m_zoomButton.data(), m_miniaturizeButton.data()}) {
        x -= WindowButtonWidth;
        button->setGeometry(x, 0, WindowButtonWidth, TitleStripHeight);
    }
    if (m_barTitleView)
        m_barTitleView->setGeometry(0, 0, x, TitleStripHeight);
}

void CustomMainWindow::zoom()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (geometry() == available && m_unzoomedFrame.isValid()) {
        setGeometry(m_unzoomedFrame);
        return;
    }
    m_unzoomedFrame = geometry();
    setGeometry(available);
}

void CustomMainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resetTitleViewBtn();
    emit windowDidResize();
}

void CustomMainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit windowDidMove();
}
