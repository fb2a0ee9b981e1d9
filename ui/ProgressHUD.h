#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

class QVariantAnimation;

// The progress overlay: a dimmed layer over a whole view with a turning loading picture, a
// message line, a reminder line and an optional red banner (the offline icon and a title). While it is
// shown no click or hover reaches the views under it. It does not follow its parent's size by
// itself: the owner calls updateFrame() after a resize.
class ProgressHUD : public QWidget
{
    Q_OBJECT
public:
    // Where the parts go in an overlay of the given size (Qt coordinates; the banner's icon and
    // label inside the banner).
    struct Layout
    {
        QRect imageView;
        QRect textLabel;
        QRect remindLabel;
        QRect topView;
        QRect topIcon;
        QRect topLabel;
    };
    static Layout layoutFor(const QSize &size);

    // Only the turning picture.
    static ProgressHUD *HUDWithParentView(QWidget *parentView);
    // The message line and, when topTitle is not empty, the banner saying topTitle.
    static ProgressHUD *HUDWithParentViewMessageTopTitle(QWidget *parentView,
                                                         const QString &message,
                                                         const QString &topTitle);
    // The message line and the reminder line.
    static ProgressHUD *HUDWithParentViewMessageRemindMessage(QWidget *parentView,
                                                              const QString &message,
                                                              const QString &remindMessage);

    // Empty texts for the parts not wanted. The overlay is added over the parent at once; the
    // parent owns it. The banner shows the top title, as given, when it is not empty.
    ProgressHUD(QWidget *parentView,
                const QString &message,
                const QString &remindMsg,
                const QString &topTitle);

    // Stops the turning and removes the overlay; it is deleted once control returns to the
    // event loop.
    void hideProgressHUD();
    // Covers the parent's current bounds, lays the parts out again (freezing the backdrop again
    // when it was frozen) and restarts the turning.
    void updateFrame();
    // For an overlay over views that are costly to draw (live video): the turning picture takes a
    // picture of what lies under its square now and from then on draws it itself, covering its
    // square, and turns in steps of QuietStepDegrees. Turning then repaints nothing but that
    // square: no view under the overlay is drawn again for it. On xcb a step goes straight to the
    // screen where nothing lies over the square (on by default), without a repaint.
    void freezeBackdrop();
    bool isBackdropFrozen() const;
    void setStepsStraightToScreen(bool straight);
    // The steps that went straight to the screen.
    int64_t straightSteps() const;
    static constexpr qreal QuietStepDegrees = 30;

    QWidget *imageView() const { return m_imageView; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *remindLabel() const { return m_remindLabel; }
    QWidget *topView() const { return m_topView; }
    QLabel *topLabel() const { return m_topLabel; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutParts();
    void startTurning();
    void stopTurning();

    QPointer<QWidget> m_parentView;
    QWidget *m_imageView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_remindLabel = nullptr;
    QWidget *m_topView = nullptr;
    QLabel *m_topIcon = nullptr;
    QLabel *m_topLabel = nullptr;
    QVariantAnimation *m_rotateAnimation = nullptr;
};
