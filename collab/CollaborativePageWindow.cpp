#include "collab/CollaborativePageWindow.h"

#include <QEvent>
#include <QWindow>

CollaborativePageWindow::CollaborativePageWindow(QWidget *anchor, const QString &name)
    : QObject(anchor)
    , m_anchor(anchor)
    , m_name(name)
{
    anchor->installEventFilter(this);
}

CollaborativePageWindow::~CollaborativePageWindow()
{
    delete m_window;
}

QWidget *CollaborativePageWindow::window()
{
    if (!m_window) {
        // A child window of the anchor's window: Qt keeps it transient for that window also when
        // the engine's first page makes Qt create its native window anew (for OpenGL), which
        // drops a transient parent set on the window by hand.
        m_window = new QWidget(m_anchor ? m_anchor->window() : nullptr,
                               Qt::Tool | Qt::FramelessWindowHint);
        m_window->setObjectName(m_name);
        m_window->setWindowTitle(QStringLiteral("协同浏览器"));
        place(m_hasPages);
    }
    return m_window;
}

void CollaborativePageWindow::place(bool hasPages)
{
    m_hasPages = hasPages;
    if (!m_window || !m_anchor)
        return;
    QWidget *anchorWindow = m_anchor->window();
    if (anchorWindow != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = anchorWindow;
        if (m_watchedWindow && m_watchedWindow != m_anchor)
            m_watchedWindow->installEventFilter(this);
    }
    if (m_window->parentWidget() != m_watchedWindow)
        m_window->setParent(m_watchedWindow, m_window->windowFlags());
    if (hasPages && m_watchedWindow && m_watchedWindow->windowHandle()) {
        m_window->winId();
        m_window->windowHandle()->setTransientParent(m_watchedWindow->windowHandle());
    }
    m_window->setGeometry(QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()));
    for (QWidget *page : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        page->setGeometry(m_window->rect());
    const bool shown = m_anchor->isVisible() && hasPages;
    if (shown && !m_window->isVisible())
        m_window->show();
    else if (!shown && m_window->isVisible())
        m_window->hide();
    if (shown)
        m_window->raise();
}

bool CollaborativePageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor || watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place(m_hasPages);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
