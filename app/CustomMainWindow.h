#pragma once

#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <QWidget>

// The room window: the room under a 30-point title strip that carries the program's title view
// and the window's own close, zoom and minimise buttons.
class CustomMainWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TitleStripHeight = 30;

    explicit CustomMainWindow(QWidget *parent = nullptr);

    // The content view: the whole window, under the strip.
    QWidget *contentView() const { return m_contentView; }
    QWidget *barTitleView() const { return m_barTitleView; }
    // Puts the title view into the title strip.
    void createTitleBarView(QWidget *titleView);
    // Lays out the content view, the title strip and the window buttons.
    void resetTitleViewBtn();
    // Fills the screen's available area, or returns to the frame before.
    void zoom();

    QToolButton *closeButton() const { return m_closeButton; }
    QToolButton *zoomButton() const { return m_zoomButton; }
    QToolButton *miniaturizeButton() const { return m_miniaturizeButton; }

signals:
    void windowDidResize();
    void windowDidMove();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QToolButton *makeWindowButton(const QString &name, const QString &glyph);

    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_titleStrip;
    QPointer<QWidget> m_barTitleView;
    QPointer<QToolButton> m_closeButton;
    QPointer<QToolButton> m_zoomButton;
    QPointer<QToolButton> m_miniaturizeButton;
    QRect m_unzoomedFrame;
};
