#pragma once

#include <QAction>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <QWidget>

// What the room window asks of its delegate (the application delegate, once the room is built).
class CustomMainWindowDelegate
{
public:
    virtual ~CustomMainWindowDelegate() = default;
    // The user closes the window: true lets it close.
    virtual bool windowShouldClose() { return true; }
    // The window has closed.
    virtual void windowDidClose() {}
    // The zoom button proposes a frame; the delegate places the window itself.
    virtual void windowShouldZoom(const QRect & /*proposed*/) {}
};

// The room window: the room under a 30-point title strip that carries the program's title view,
// a menu (fault report, version, quit with Ctrl+Q) and the window's own close, zoom and minimise
// buttons. Its frame is drawn by the program; its edges resize it through the window system.
class CustomMainWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TitleStripHeight = 30;
    // The width of the band along each edge that resizes the window.
    static constexpr int EdgeWidth = 5;

    explicit CustomMainWindow(QWidget *parent = nullptr);

    // The content view: the whole window, under the strip.
    QWidget *contentView() const { return m_contentView; }
    QWidget *barTitleView() const { return m_barTitleView; }
    // Puts the title view into the title strip.
    void createTitleBarView(QWidget *titleView);
    // Lays out the content view, the title strip and the window buttons.
    void resetTitleViewBtn();
    // Proposes the screen's available area, or the frame before the last zoom; the delegate
    // places the window (without one, the window takes the proposal).
    void zoom();

    CustomMainWindowDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomMainWindowDelegate *delegate) { m_delegate = delegate; }

    QToolButton *closeButton() const { return m_closeButton; }
    QToolButton *zoomButton() const { return m_zoomButton; }
    QToolButton *miniaturizeButton() const { return m_miniaturizeButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    QAction *bugReportAction() const { return m_bugReportAction; }
    QAction *versionAction() const { return m_versionAction; }
    // Ctrl+Q, from any window of the program.
    QAction *quitAction() const { return m_quitAction; }

signals:
    void windowDidResize();
    void windowDidMove();
    void bugReportRequested();
    void versionUpdateRequested();
    void quitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *
    makeWindowButton(const QString &name, const QString &glyph, const QString &accessibleName);
    void makeMenu();
    void placeEdges();

    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_titleStrip;
    QPointer<QWidget> m_barTitleView;
    QPointer<QToolButton> m_closeButton;
    QPointer<QToolButton> m_zoomButton;
    QPointer<QToolButton> m_miniaturizeButton;
    QPointer<QToolButton> m_menuButton;
    QPointer<QAction> m_bugReportAction;
    QPointer<QAction> m_versionAction;
    QPointer<QAction> m_quitAction;
    QList<QWidget *> m_edges;
    CustomMainWindowDelegate *m_delegate = nullptr;
    QRect m_unzoomedFrame;
};
