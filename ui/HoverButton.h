#pragma once

#include "ui/PictureButton.h"

#include <QPointer>

// Told of the presses and releases of a HoverButton, with the button's tag.
class HoverButtonDalegate
{
public:
    virtual ~HoverButtonDalegate() = default;
    virtual void hoverButtonmouseDown(qint64 tag) = 0;
    virtual void hoverButtonmouseUp(qint64 tag) = 0;
};

// A picture button that shows its alternate picture while pressed (and, with
// moveIsshowAltImage, while the mouse is over it) and reports press and release to its delegate.
// It sends no clicked() signal: the delegate is its only receiver. A disabled button is silent.
class HoverButton : public PictureButton
{
    Q_OBJECT
public:
    explicit HoverButton(QWidget *parent = nullptr);

    // Held weakly: a delegate that is a QObject is forgotten when it is destroyed; any other
    // delegate must outlive the button or be reset.
    HoverButtonDalegate *delegate() const;
    void setDelegate(HoverButtonDalegate *delegate);

    // The picture shown again after the press or the hover.
    QPixmap imageTmp() const { return m_imageTmp; }
    void setImageTmp(const QPixmap &image) { m_imageTmp = image; }
    bool moveIsshowAltImage() const { return m_moveIsshowAltImage; }
    void setMoveIsshowAltImage(bool show) { m_moveIsshowAltImage = show; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    HoverButtonDalegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QPixmap m_imageTmp;
    bool m_moveIsshowAltImage = false;
};
