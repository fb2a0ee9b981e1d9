/*
 * Keeps a separate tool window for web pages aligned with an anchor widget in the room window.
 * Everything goes through place(), which follows the anchor's current top-level window, copies its
 * global frame, cuts the covers out of the shape and then shows or hides the window. Events on the
 * anchor and on its top-level window call it again with the remembered m_hasPages, as does
 * coversChanged().
 */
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
    // The window may already be gone with its parent, the anchor's top-level window; the QPointer
    // is then null and the delete does nothing.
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
        m_window->installEventFilter(this);
        place(m_hasPages);
    }
    return m_window;
}

void CollaborativePageWindow::setCovers(CoverQuery covers)
{
    m_covers = std::move(covers);
}

QRegion CollaborativePageWindow::visibleRegion(const QRect &frame, const QRegion &covers)
{
    // A frame at (100, 50) of 400 by 300 with a cover over its right 50 columns leaves (0, 0, 350,
    // 300) in window coordinates.
    return (QRegion(frame) - covers).translated(-frame.topLeft());
}

void CollaborativePageWindow::applyShape(const QRegion &visible)
{
    // The whole window shows: no shape at all (an empty mask means none).
    if (visible == QRegion(m_window->rect())) {
        if (!m_window->mask().isEmpty())
            m_window->clearMask();
        return;
    }
    // An empty region must not become the mask, as it would uncover the whole window; place()
    // hides the window instead.
    if (!visible.isEmpty() && m_window->mask() != visible)
        m_window->setMask(visible);
}

void CollaborativePageWindow::place(bool hasPages)
{
    m_hasPages = hasPages;
    if (!m_window || !m_anchor)
        return;
    QWidget *anchorWindow = m_anchor->window();
    // The anchor can move to another top-level window. The filter moves along with it, but the
    // anchor keeps its own filter when it is itself the top-level window.
    if (anchorWindow != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = anchorWindow;
        if (m_watchedWindow && m_watchedWindow != m_anchor)
            m_watchedWindow->installEventFilter(this);
    }
    // setParent() hides the window, so the visibility check further down shows it again if it
    // should show.
    if (m_window->parentWidget() != m_watchedWindow)
        m_window->setParent(m_watchedWindow, m_window->windowFlags());
    if (hasPages && m_watchedWindow && m_watchedWindow->windowHandle()) {
        // winId() forces the native window to exist; without it windowHandle() could be null on
        // the next line.
        m_window->winId();
        m_window->windowHandle()->setTransientParent(m_watchedWindow->windowHandle());
    }
    const QRect frame(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    m_window->setGeometry(frame);
    for (QWidget *page : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        page->setGeometry(m_window->rect());
    const QRegion visible = visibleRegion(frame, m_covers ? m_covers() : QRegion());
    applyShape(visible);
    const bool shown = m_anchor->isVisible() && hasPages && !visible.isEmpty();
    if (shown && !m_window->isVisible())
        m_window->show();
    else if (!shown && m_window->isVisible())
        m_window->hide();
    if (shown)
        m_window->raise();
}

bool CollaborativePageWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Moving the room window sends no Move event to the anchor inside it, so both widgets have to
    // be watched.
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
    } else if (watched == m_window && event->type() == QEvent::WinIdChange) {
        // A native window made anew (the engine's first page asks for OpenGL) starts unshaped.
        const QRegion shape = m_window->mask();
        if (!shape.isEmpty() && m_window->windowHandle())
            m_window->windowHandle()->setMask(shape);
    }
    return QObject::eventFilter(watched, event);
}
