/*
 * Builds the frameless room window and does by hand what a system frame would do. The constructor
 * makes the content view, the title strip, its buttons and menu, and eight invisible grips.
 * resetTitleViewBtn then places them all, and runs again after each resize and when a title view
 * arrives. Stacking matters: the strip is raised over the content view, and the grips over both,
 * or they would get no mouse presses. Closing and zooming go through the delegate when there is
 * one, while the menu's entries only emit signals.
 */
#include "app/CustomMainWindow.h"

#include "ui/MenuButtonAccessible.h"
#include "ui/StraightToScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int WindowButtonWidth = 40;

// A band along an edge or a corner of the frameless window: pressing it lets the window system
// resize the window from there.
class EdgeGrip : public QWidget
{
public:
    // The edges given here decide both the cursor and the direction of the resize: one edge makes
    // a side grip, two adjoining edges make a corner.
    EdgeGrip(Qt::Edges edges, QWidget *window)
        : QWidget(window)
        , m_edges(edges)
    {
        setObjectName("edgeGrip");
        // A grip takes the mouse and paints nothing: the title bar's clock beneath the top one
        // still goes straight to the screen.
        StraightToScreen::setDrawsNothing(this);
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            // The falling diagonal runs from top left to bottom right, so those two corners share
            // one cursor and the other two corners share the mirrored one.
            const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge)
                                 || edges == (Qt::BottomEdge | Qt::RightEdge);
            setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        } else {
            setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        }
    }

    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The native window exists only once the widget has been created on screen, so the handle
        // can still be null here.
        QWindow *handle = window()->windowHandle();
        if (event->button() == Qt::LeftButton && handle)
            handle->startSystemResize(m_edges);
        // Accepting the press, whatever the button, keeps it from travelling on to the parent
        // window.
        event->accept();
    }

private:
    Qt::Edges m_edges;
};

} // namespace

CustomMainWindow::CustomMainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("RoomWindow");
    setWindowTitle("Orvandale");
    setMinimumSize(640, 360);
    // The height is 720 + 30 = 750, which leaves 1280 by 720 visible below the strip.
    resize(1280, 720 + TitleStripHeight);

    m_contentView = new QWidget(this);
    m_contentView->setObjectName("contentView");
    m_contentView->setAutoFillBackground(true);

    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName("titleStrip");
    // Without the automatic fill, the palette colour set below would not be painted, as a plain
    // child widget draws no background of its own.
    m_titleStrip->setAutoFillBackground(true);
    QPalette strip = m_titleStrip->palette();
    strip.setColor(QPalette::Window, QColor(37, 42, 51));
    m_titleStrip->setPalette(strip);

    m_miniaturizeButton = makeWindowButton(
        "standardMiniaturizeButton", QStringLiteral("–"), QStringLiteral("最小化"));
    connect(m_miniaturizeButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    m_zoomButton
        = makeWindowButton("standardZoomButton", QStringLiteral("□"), QStringLiteral("最大化"));
    connect(m_zoomButton, &QToolButton::clicked, this, &CustomMainWindow::zoom);
    m_closeButton
        = makeWindowButton("standardCloseButton", QStringLiteral("×"), QStringLiteral("关闭"));
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    makeMenu();

    for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge),
                            Qt::Edges(Qt::RightEdge),
                            Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge),
                            Qt::TopEdge | Qt::LeftEdge,
                            Qt::TopEdge | Qt::RightEdge,
                            Qt::BottomEdge | Qt::LeftEdge,
                            Qt::BottomEdge | Qt::RightEdge})
        m_edges.append(new EdgeGrip(edges, this));
    // A window that is not shown yet gets its resize event only on showing, so the first layout is
    // done here, once every child exists.
    resetTitleViewBtn();
}

// The button becomes a child of the title strip, so the strip must exist before the first call. It
// gets no position here: resetTitleViewBtn gives it one.
QToolButton *CustomMainWindow::makeWindowButton(const QString &name,
                                                const QString &glyph,
                                                const QString &accessibleName)
{
    auto *button = new QToolButton(m_titleStrip);
    button->setObjectName(name);
    button->setText(glyph);
    // A screen reader says what the button does, not its glyph.
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    button->setStyleSheet("QToolButton { color: white; border: none; font-size: 16px; }"
                          "QToolButton:disabled { color: #5B5C63; }"
                          "QToolButton::menu-indicator { image: none; }");
    return button;
}

void CustomMainWindow::makeMenu()
{
    m_menuButton = makeWindowButton("menuButton", QStringLiteral("≡"), QStringLiteral("菜单"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_menuButton);
    menu->setObjectName("titleMenu");
    m_bugReportAction = menu->addAction(QStringLiteral("故障报告"));
    connect(m_bugReportAction, &QAction::triggered, this, &CustomMainWindow::bugReportRequested);
    m_versionAction = menu->addAction(QStringLiteral("版本信息"));
    connect(m_versionAction, &QAction::triggered, this, &CustomMainWindow::versionUpdateRequested);
    menu->addSeparator();
    m_quitAction = menu->addAction(QStringLiteral("退出"));
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // With the default context the shortcut would work only while this window is the active one.
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_quitAction, &QAction::triggered, this, &CustomMainWindow::quitRequested);
    // The shortcut works while the menu is closed, too.
    addAction(m_quitAction);
    m_menuButton->setMenu(menu);
    MenuButtonAccessible::follow(m_menuButton);
}

// The strip takes ownership of the view through the parent link. A null view is ignored and leaves
// the strip as it was.
void CustomMainWindow::createTitleBarView(QWidget *titleView)
{
    if (!titleView)
        return;
    titleView->setParent(m_titleStrip);
    m_barTitleView = titleView;
    // Changing the parent hides a widget, so it has to be shown again.
    titleView->show();
    resetTitleViewBtn();
}

// Buttons are placed from the right edge inwards and the title view gets what is left. At a width
// of 1280 the close, zoom, minimise and menu buttons start at 1240, 1200, 1160 and 1120, and the
// title view spans 0 to 1120.
void CustomMainWindow::resetTitleViewBtn()
{
    m_contentView->setGeometry(rect());
    m_titleStrip->setGeometry(0, 0, width(), TitleStripHeight);
    m_titleStrip->raise();
    int x = width();
    for (QToolButton *button : {m_closeButton.data(),
                                m_zoomButton.data(),
                                m_miniaturizeButton.data(),
                                m_menuButton.data()}) {
        x -= WindowButtonWidth;
        button->setGeometry(x, 0, WindowButtonWidth, TitleStripHeight);
    }
    if (m_barTitleView)
        m_barTitleView->setGeometry(0, 0, x, TitleStripHeight);
    // This stays last: the grips must be raised after the strip, or the strip would cover the top
    // ones.
    placeEdges();
}

// Sides stop short of the corners, so no two grips overlap. For a window of 1280 by 750 with
// 5-point bands, the top left corner is 5 by 5 at (0, 0), the left side 5 by 740 at (0, 5) and the
// bottom side 1270 by 5 at (5, 745).
void CustomMainWindow::placeEdges()
{
    const int w = width();
    const int h = height();
    const int e = EdgeWidth;
    for (QWidget *grip : m_edges) {
        // The cast holds because the constructor fills m_edges with EdgeGrip objects alone.
        const Qt::Edges edges = static_cast<EdgeGrip *>(grip)->edges();
        const int left = edges & Qt::LeftEdge ? 0 : edges & Qt::RightEdge ? w - e : e;
        const int top = edges & Qt::TopEdge ? 0 : edges & Qt::BottomEdge ? h - e : e;
        const int width = edges & (Qt::LeftEdge | Qt::RightEdge) ? e : w - 2 * e;
        const int height = edges & (Qt::TopEdge | Qt::BottomEdge) ? e : h - 2 * e;
        grip->setGeometry(left, top, width, height);
        grip->raise();
    }
}

void CustomMainWindow::zoom()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect proposed = available;
    // The window counts as zoomed only while its frame equals the available area exactly. A frame
    // of 1280 by 750 at (100, 100) is saved by the first call and proposed again by the second; if
    // the user moves the window in between, the moved frame is saved instead and the available
    // area is proposed once more.
    if (geometry() == available && m_unzoomedFrame.isValid())
        proposed = m_unzoomedFrame;
    else
        m_unzoomedFrame = geometry();
    if (m_delegate)
        m_delegate->windowShouldZoom(proposed);
    else
        setGeometry(proposed);
}

void CustomMainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout comes before the signal, so that receivers find the children already in their new
    // places.
    resetTitleViewBtn();
    emit windowDidResize();
}

void CustomMainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit windowDidMove();
}

void CustomMainWindow::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open, and windowDidClose is then not called. With
    // no delegate the window closes without asking. The delegate is a plain pointer that the
    // window does not own, so it must outlive the window or be reset.
    if (m_delegate && !m_delegate->windowShouldClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (m_delegate)
        m_delegate->windowDidClose();
}
