#include "sharing/AsAnnoWindow.h"

#include "sharing/AsAnnoDrawView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

AsAnnoWindow::AsAnnoWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("AsAnnoWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    m_drawView = new AsAnnoDrawView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_drawView);
    connect(m_drawView,
            &AsAnnoDrawView::cacheImageChanged,
            this,
            &AsAnnoWindow::annotationCacheChanged);
}

void AsAnnoWindow::showOverScreen(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
}

void AsAnnoWindow::changeCursorStatus(int64_t code)
{
    m_drawView->changeCursorStatus(code);
    applyInputTransparency();
}

void AsAnnoWindow::changeAnnoColor(const QColor &color)
{
    m_drawView->setLineColor(color);
}

void AsAnnoWindow::changeAnnoColor(const QColor &color, double lineWidth)
{
    m_drawView->setLineColor(color);
    m_drawView->setLineWidth(lineWidth);
    m_drawView->initialCacheImage();
}

void AsAnnoWindow::changeFontSize(double size)
{
    m_drawView->setFontSize(size);
}

void AsAnnoWindow::removeAllAnno()
{
    m_drawView->removeAll();
}

void AsAnnoWindow::resetAnnoColorAndType(int64_t code, const QColor &color)
{
    changeCursorStatus(code);
    changeAnnoColor(color);
    m_drawView->initialCacheImage();
}

int64_t AsAnnoWindow::cursorStatus() const
{
    return m_drawView->selectTag();
}

int AsAnnoWindow::annoCount() const
{
    return int(m_drawView->asAnnos().size());
}

QImage AsAnnoWindow::annotationCache() const
{
    return m_drawView->tempCacheImage();
}

void AsAnnoWindow::applyInputTransparency()
{
    const bool transparent = m_drawView->selectTag() == AsAnnoCode::Off;
    if (testAttribute(Qt::WA_TransparentForMouseEvents) == transparent)
        return;
    setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowTransparentForInput, transparent);
    if (wasVisible)
        show();
}
