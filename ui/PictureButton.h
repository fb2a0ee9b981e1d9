#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button that shows a picture, an alternate picture for its pressed or hovered look, and an
// optional title over it; the base of the picture buttons. The title colour is the palette's
// button text.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    QPixmap alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QPixmap &image);

    // A number the owner gives the button to tell its buttons apart.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    QPixmap m_alternateImage;
    qint64 m_tag = 0;
};
